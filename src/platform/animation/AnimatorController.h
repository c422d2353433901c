#pragma once
// An animator controller (a data asset shared by every animator that names
// it): parameters, clips, states and the transitions between them. The
// records below are how content describes each part.
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Asset.h"

namespace gr {

template <class T>
class TypeBuilder;
class Log;

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

// How a condition tests its parameter: If / IfNot for bools and triggers
// (a trigger holds while set), Greater / Less / Equals / NotEqual compare a
// float or int with the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;                                   // name the setters and conditions use
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;                             // starting value ("default"); bools: 0 false, else true

    static void Describe(TypeBuilder<AnimatorParameter>& t);
};

struct AnimatorCondition {
    std::string parameter;                              // parameter name
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;                                // compared with float and int parameters

    static void Describe(TypeBuilder<AnimatorCondition>& t);
};

struct AnimatorState {
    std::string name;      // state name ("Idle", "Victory")
    std::string clip;      // name of one of the controller's clips; empty: play `motion`
    AnimationClip motion;  // the state's own clip, used when `clip` is empty
    float speed = 1;       // playback rate (game seconds times speed); negative counts as 0
    bool loop = true;      // the state loops when this and its clip's loop are both true

    static void Describe(TypeBuilder<AnimatorState>& t);
};

struct AnimatorTransition {
    std::string from;                           // state name, or "Any" for every state
    std::string to;                             // state name
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;                   // also wait for the normalized time to reach exitTime
    float exitTime = 1;                         // normalized time of the source state (1 = one clip length)
    float duration = 0;                         // blend seconds (drawing only; logic switches at once)

    static void Describe(TypeBuilder<AnimatorTransition>& t);
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;    // parameters with their starting values
    std::vector<AnimationClip> clips;             // clips states name
    std::vector<AnimatorState> states;            // states in order
    std::vector<AnimatorTransition> transitions;  // checked in order; the first that holds is taken
    std::string defaultState;                     // entered first; empty: the first state

    static void Describe(TypeBuilder<AnimatorController>& t);

    // Index of the state / parameter / clip of this name, or -1.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int FindClip(std::string_view name) const;
    // The clip a state plays: the named clip, its own `motion`, or nullptr
    // when it names a clip the controller lacks.
    const AnimationClip* ClipOf(const AnimatorState& state) const;
    // Index of the state entered first (-1 without states).
    int DefaultStateIndex() const;
    // Faults that make parts of the controller ineffective, one line each.
    std::vector<std::string> Problems() const;
    // Writes each problem as a log warning, the first time it is asked only
    // (every animator using the controller asks when it binds to it).
    void WarnProblemsOnce(Log& log) const;

private:
    mutable bool problemsTold_ = false;
};

}  // namespace gr
