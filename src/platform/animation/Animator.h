#pragma once
// Plays an animator controller on its object: holds the parameter values,
// the current state and its time, takes transitions and fires the clips'
// animation events. Every frame (game time times the state's speed):
//   1. the first transition whose conditions (and exit time) hold is taken;
//      the triggers among its conditions are reset;
//   2. the state's time advances;
//   3. every event whose time was crossed fires, in time order: those at 0
//      on entering a state and again on each loop, those at the clip's
//      length when it is reached. An event calls its operation, with its int
//      when the operation takes one, on every enabled component of this
//      object that offers it (as the class registry describes them).
// The animator runs after the game's components in each frame (order 1000),
// like an engine's animation step after scripts. A disabled animator stands
// still and fires nothing; it keeps its state for when it is enabled again.
// Unknown parameter or state names are log warnings (once per name), never
// failures.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"

namespace gr {

template <class T>
class TypeBuilder;
struct OpInfo;

class Animator : public Component {
    GR_COMPONENT(Animator, 1000)
public:
    std::shared_ptr<AnimatorController> controller;  // the states, parameters and transitions played

    Animator() = default;
    // A copy (a clone) shares the controller and starts afresh in its default state.
    Animator(const Animator& other);

    static void Describe(TypeBuilder<Animator>& t);

    // Sets a bool parameter.
    void SetBool(const std::string& name, bool value);
    // Sets a float parameter.
    void SetFloat(const std::string& name, float value);
    // Sets an int parameter.
    void SetInteger(const std::string& name, int value);
    // Sets a trigger: it stays set until a transition uses it or ResetTrigger.
    void SetTrigger(const std::string& name);
    // Clears a trigger.
    void ResetTrigger(const std::string& name);
    // Value of a bool parameter (or whether a trigger is set); false when missing.
    bool GetBool(const std::string& name);
    // Value of a float parameter; 0 when missing.
    float GetFloat(const std::string& name);
    // Value of an int parameter; 0 when missing.
    int GetInteger(const std::string& name);

    // Jumps to a state, its time at 0 (its events at 0 fire on the next step).
    void Play(const std::string& state);
    // Name of the current state (the default state before the first step; "" without states).
    std::string currentState() const;
    // Time in the current state in clip lengths: 0.5 halfway through, 2 after two loops.
    float normalizedTime() const;
    // The state blended from after a transition with a duration, and the blend
    // weight of the current state (1 when no blend is running); drawing only.
    std::string previousState() const;
    float blendWeight() const;

    // Starts in the default state.
    void OnStart() override;
    // One step of the state machine on this frame's game time.
    void OnUpdate() override;

    // Forgets the bound controller data, so the next call binds afresh
    // (after the controller's lists were edited in place).
    void Rebind();

private:
    struct Param {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float f = 0;
        int i = 0;
        bool b = false;
        double Number() const;  // bools and triggers as 0 or 1
    };
    struct State {
        std::string name;
        double length = 0;  // seconds
        bool loop = false;
        double speed = 1;
        size_t firstEvent = 0, eventCount = 0;  // slice of events_, sorted by time
    };
    struct Condition {
        int param = -1;  // -1: never holds
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = -1;
        bool hasExitTime = false;
        float exitTime = 1;
        float duration = 0;
        bool hasTrigger = false;
        size_t firstCondition = 0, conditionCount = 0;
    };
    // The receivers of one event: a component and the operation it offers.
    struct Receiver {
        Component* component;
        const OpInfo* op;
    };

    enum class Warn { NoParameter, WrongType, NoState, NoRegistry, NoReceiver, ArgumentKind };

    // One step of `dt` game seconds.
    void Step(double dt);
    // Copies what playing needs out of the controller (when it changed); false without states.
    bool Bind();
    // The parameter of this name and type (a trigger also counts when `triggerCounts`),
    // or nullptr with a warning.
    Param* Lookup(const std::string& name, AnimatorParameterType want, bool triggerCounts = false);
    bool Holds(const Transition& t) const;
    // Index of the first transition that can be taken now, or -1.
    int FirstTransition() const;
    void Enter(int state, float blend);
    // Fires the events of the current state crossed while its time went from
    // `from` to `to` (state seconds; `from` itself counts when `fromIncluded`).
    void FireEvents(double from, double to, bool fromIncluded);
    // Fires the events of state `s` whose clip time lies in the window; false when firing must stop.
    bool FireWindow(int s, double lo, bool loIncluded, double hi, unsigned entry);
    // Calls one event's operation on the receivers on this object.
    void Fire(const AnimEvent& e);
    // Whether firing must stop: the animator was switched off, destroyed, or jumped to another state.
    bool Interrupted(unsigned entry) const;
    // True the first time a warning of this kind comes up for this name.
    bool FirstWarning(Warn kind, const std::string& name);
    void Warning(const std::string& text) const;

    const AnimatorController* boundTo_ = nullptr;
    std::shared_ptr<AnimatorController> hold_;  // keeps the bound controller while its data is in use
    bool bound_ = false;
    std::vector<Param> params_;
    std::vector<State> states_;
    std::vector<AnimEvent> events_;
    std::vector<Transition> transitions_;
    std::vector<Condition> conditions_;
    std::vector<Receiver> receivers_;  // scratch, reused
    struct Warned {
        Warn kind;
        std::string name;
    };
    std::vector<Warned> warned_;

    int current_ = -1;
    double time_ = 0;         // seconds in the current state (unwrapped: loops add up)
    bool entering_ = false;   // the current state was just entered: events at 0 are due
    unsigned entries_ = 0;    // counts state entries, to notice a jump made by an event
    int previous_ = -1;
    float blendDuration_ = 0, blendElapsed_ = 0;
    bool firing_ = false;
};

}  // namespace gr
