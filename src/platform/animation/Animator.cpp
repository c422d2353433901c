/*
 * Runs a controller's state machine on one object: it picks transitions from parameters, moves
 * time on in the current state and calls the operations that its clip's events name. Bind first
 * copies the controller into flat arrays linked by index; the setters, Play and Step call it
 * themselves, so no set-up call is needed. Each step takes at most one transition, advances time,
 * then fires the events in the span just covered. An event may enter another state through Play,
 * and the entry count in entries_ then tells the running step to stop firing.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace gr {

namespace {

// A clip far shorter than a frame loops many times in one step; its events
// fire for this many loops at most.
constexpr double kMaxLoopsPerStep = 64;

const char* TypeText(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Bool: return "Bool";
        case AnimatorParameterType::Float: return "Float";
        case AnimatorParameterType::Int: return "Int";
        case AnimatorParameterType::Trigger: return "Trigger";
    }
    return "?";
}

}  // namespace

// A copy starts afresh from the controller's default state.
Animator::Animator(const Animator& other) : Component(other), controller(other.controller) {}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller)
        .Op("Play", &Animator::Play)
        .Op("SetTrigger", &Animator::SetTrigger)
        .Op("ResetTrigger", &Animator::ResetTrigger);
}

// Bools and triggers read as 1 or 0, so Holds can compare every parameter type as a double.
double Animator::Param::Number() const {
    switch (type) {
        case AnimatorParameterType::Float: return f;
        case AnimatorParameterType::Int: return i;
        default: return b ? 1 : 0;
    }
}

// ---------------------------------------------------------------- binding

bool Animator::Bind() {
    // An event must not pull the data it is read from away under it.
    if (firing_ || (bound_ && controller.get() == boundTo_)) return bound_ && !states_.empty();
    // Marked before the controller is looked at: without one, states_ stays empty and later calls
    // return false at the test above instead of rebuilding each time.
    bound_ = true;
    boundTo_ = controller.get();
    hold_ = controller;
    params_.clear();
    states_.clear();
    events_.clear();
    transitions_.clear();
    conditions_.clear();
    current_ = previous_ = -1;
    time_ = 0;
    entering_ = false;
    if (!controller) return false;
    const AnimatorController& c = *controller;
    if (hasEngine()) c.WarnProblemsOnce(log());

    for (const AnimatorParameter& p : c.parameters) {
        Param v;
        v.name = p.name;
        v.type = p.type;
        float d = std::isfinite(p.defaultValue) ? p.defaultValue : 0.f;
        v.f = d;
        // Casting an out-of-range float to int is undefined, and INT_MAX itself rounds up to
        // 2147483648 as a float, so the clamp uses the largest float below that. A default of 2.6
        // gives f 2.6 and i 3.
        v.i = static_cast<int>(std::clamp(std::round(d), -2147483520.f, 2147483520.f));
        v.b = d != 0;
        // A trigger starts unset whatever its default.
        if (p.type != AnimatorParameterType::Bool) v.b = false;
        params_.push_back(std::move(v));
    }
    for (const AnimatorState& s : c.states) {
        State b;
        b.name = s.name;
        // A zero, negative or non-finite speed becomes 0, which holds the state's time at 0, so
        // time never runs backwards through the event windows.
        b.speed = (std::isfinite(s.speed) && s.speed > 0) ? s.speed : 0;
        b.firstEvent = events_.size();
        if (const AnimationClip* clip = c.ClipOf(s)) {
            b.length = (std::isfinite(clip->length) && clip->length > 0) ? clip->length : 0;
            b.loop = s.loop && clip->loop;
            events_.insert(events_.end(), clip->events.begin(), clip->events.end());
        }
        // The state's events are the slice of events_ added since firstEvent. Only that slice is
        // sorted, which FireWindow relies on to stop early; events at equal times keep their
        // authored order.
        b.eventCount = events_.size() - b.firstEvent;
        auto first = events_.begin() + static_cast<long>(b.firstEvent);
        std::stable_sort(first, events_.end(), [](const AnimEvent& x, const AnimEvent& y) { return x.time < y.time; });
        states_.push_back(std::move(b));
    }
    for (const AnimatorTransition& t : c.transitions) {
        // Transitions the controller's problems name as broken are left out.
        Transition b;
        // -1 stands for any state, so a name that is not found, also negative, has to be told
        // apart by the text below.
        b.from = t.from == "Any" ? -1 : c.FindState(t.from);
        b.to = c.FindState(t.to);
        if ((t.from != "Any" && b.from < 0) || b.to < 0 || (t.conditions.empty() && !t.hasExitTime)) continue;
        b.hasExitTime = t.hasExitTime;
        b.exitTime = std::isfinite(t.exitTime) ? std::max(t.exitTime, 0.f) : 1.f;
        b.duration = std::isfinite(t.duration) ? std::max(t.duration, 0.f) : 0.f;
        b.firstCondition = conditions_.size();
        for (const AnimatorCondition& k : t.conditions) {
            Condition bc;
            // An unknown parameter stays in as a negative index: Holds then refuses the
            // transition, where dropping the condition would make it easier to take.
            bc.param = c.FindParameter(k.parameter);
            bc.mode = k.mode;
            bc.threshold = k.threshold;
            if (bc.param >= 0 && params_[static_cast<size_t>(bc.param)].type == AnimatorParameterType::Trigger)
                b.hasTrigger = true;
            conditions_.push_back(bc);
        }
        b.conditionCount = conditions_.size() - b.firstCondition;
        transitions_.push_back(b);
    }
    if (!states_.empty()) Enter(c.DefaultStateIndex(), 0);
    return !states_.empty();
}

// Needed after the controller's content is changed in place, as Bind compares only the pointer.
// The next Bind outside event firing rebuilds everything, which resets the parameters and returns
// to the default state.
void Animator::Rebind() { bound_ = false; }

// ---------------------------------------------------------------- parameters

Animator::Param* Animator::Lookup(const std::string& name, AnimatorParameterType want, bool triggerCounts) {
    // Binding here lets a parameter be set before OnStart: the value stays, since OnStart then
    // finds the same controller already bound.
    Bind();
    for (Param& p : params_) {
        if (p.name != name) continue;
        if (p.type == want || (triggerCounts && p.type == AnimatorParameterType::Trigger)) return &p;
        if (FirstWarning(Warn::WrongType, name))
            Warning("Animator: parameter \"" + name + "\" is a " + TypeText(p.type) + ", not a " + TypeText(want));
        return nullptr;
    }
    if (FirstWarning(Warn::NoParameter, name)) Warning("Animator: no parameter \"" + name + "\"");
    return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Param* p = Lookup(name, AnimatorParameterType::Bool)) p->b = value;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (Param* p = Lookup(name, AnimatorParameterType::Float)) p->f = value;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (Param* p = Lookup(name, AnimatorParameterType::Int)) p->i = value;
}

void Animator::SetTrigger(const std::string& name) {
    if (Param* p = Lookup(name, AnimatorParameterType::Trigger)) p->b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (Param* p = Lookup(name, AnimatorParameterType::Trigger)) p->b = false;
}

bool Animator::GetBool(const std::string& name) {
    Param* p = Lookup(name, AnimatorParameterType::Bool, true);
    return p && p->b;
}

float Animator::GetFloat(const std::string& name) {
    Param* p = Lookup(name, AnimatorParameterType::Float);
    return p ? p->f : 0.f;
}

int Animator::GetInteger(const std::string& name) {
    Param* p = Lookup(name, AnimatorParameterType::Int);
    return p ? p->i : 0;
}

// ---------------------------------------------------------------- states

void Animator::Play(const std::string& state) {
    Bind();
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == state) {
            // Entering with no blend restarts the state even when it is already current; its
            // events at time 0 wait for the next Step.
            Enter(static_cast<int>(i), 0);
            return;
        }
    if (FirstWarning(Warn::NoState, state)) Warning("Animator: no state \"" + state + "\"");
}

void Animator::Enter(int state, float blend) {
    previous_ = blend > 0 ? current_ : -1;
    blendDuration_ = blend > 0 ? blend : 0;
    blendElapsed_ = 0;
    current_ = state;
    time_ = 0;
    entering_ = true;
    // Counts entries, so that entering the same state again is noticed too; Interrupted compares
    // the count.
    ++entries_;
}

// Before binding, or once the controller has been swapped, the answer is the state the next Bind
// would enter.
std::string Animator::currentState() const {
    if (bound_ && boundTo_ == controller.get() && current_ >= 0) return states_[static_cast<size_t>(current_)].name;
    if (!controller) return {};
    int s = controller->DefaultStateIndex();
    return s < 0 ? std::string() : controller->states[static_cast<size_t>(s)].name;
}

float Animator::normalizedTime() const {
    if (!bound_ || current_ < 0) return 0;
    double length = states_[static_cast<size_t>(current_)].length;
    // Not wrapped for loops: 3 s into a 2 s clip is 1.5, so an exit time of 1.5 waits until
    // halfway through the second loop. A clip of length 0 counts as finished at once.
    return length > 0 ? static_cast<float>(time_ / length) : 1.f;
}

std::string Animator::previousState() const {
    if (previous_ < 0 || blendWeight() >= 1) return {};
    return states_[static_cast<size_t>(previous_)].name;
}

float Animator::blendWeight() const {
    return blendDuration_ > 0 ? std::min(1.f, blendElapsed_ / blendDuration_) : 1.f;
}

// ---------------------------------------------------------------- stepping

void Animator::OnStart() { Bind(); }

void Animator::OnUpdate() { Step(clock().deltaTime()); }

bool Animator::Holds(const Transition& t) const {
    if (t.from >= 0 && t.from != current_) return false;
    // From any state back into the current one only by a trigger, which the
    // transition uses up: a bool that stays true would restart it every frame.
    if (t.from < 0 && t.to == current_ && !t.hasTrigger) return false;
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    for (size_t k = t.firstCondition; k < t.firstCondition + t.conditionCount; ++k) {
        const Condition& c = conditions_[k];
        if (c.param < 0) return false;
        double x = params_[static_cast<size_t>(c.param)].Number();
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = x != 0; break;
            case AnimatorConditionMode::IfNot: holds = x == 0; break;
            case AnimatorConditionMode::Greater: holds = x > c.threshold; break;
            case AnimatorConditionMode::Less: holds = x < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = x == c.threshold; break;
            case AnimatorConditionMode::NotEqual: holds = x != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// The controller's order of transitions is their priority.
int Animator::FirstTransition() const {
    for (size_t i = 0; i < transitions_.size(); ++i)
        if (Holds(transitions_[i])) return static_cast<int>(i);
    return -1;
}

void Animator::Step(double dt) {
    if (!Bind() || current_ < 0) return;
    // Tested on the time left by the last step, before it advances, so a state entered here gets
    // the whole of this step's time.
    if (int t = FirstTransition(); t >= 0) {
        const Transition& tr = transitions_[static_cast<size_t>(t)];
        for (size_t k = tr.firstCondition; k < tr.firstCondition + tr.conditionCount; ++k) {
            // The index is valid, because Holds refuses a transition with an unknown parameter.
            // Only triggers of the transition taken are cleared; others stay set for later steps.
            Param& p = params_[static_cast<size_t>(conditions_[k].param)];
            if (p.type == AnimatorParameterType::Trigger) p.b = false;
        }
        Enter(tr.to, tr.duration);
    }
    const State& s = states_[static_cast<size_t>(current_)];
    const double gameDt = dt > 0 ? dt : 0;
    const double from = time_;
    time_ += gameDt * s.speed;
    if (blendDuration_ > 0) blendElapsed_ = std::min(blendDuration_, blendElapsed_ + static_cast<float>(gameDt));
    const bool entering = entering_;
    // Cleared before firing: if an event calls Play, the flag it sets must last until the next
    // step.
    entering_ = false;
    FireEvents(from, time_, entering);
}

void Animator::FireEvents(double from, double to, bool fromIncluded) {
    const int si = current_;
    const State& s = states_[static_cast<size_t>(si)];
    if (s.eventCount == 0) return;
    const unsigned entry = entries_;
    // While this is set, Bind leaves the arrays alone, so the references held here stay valid even
    // if an event swaps the controller.
    firing_ = true;
    const double length = s.length;
    if (length <= 0) {
        // Done at once: its events fire once, on entering.
        if (fromIncluded) FireWindow(si, 0, true, 0, entry);
    } else if (!s.loop) {
        double hi = std::min(to, length);
        // On entering, an event at time 0 fires even if no time has passed. Once time has reached
        // the length, hi no longer exceeds from and nothing fires again.
        if (hi > from || (fromIncluded && hi >= from)) FireWindow(si, from, fromIncluded, hi, entry);
    } else {
        // One window per loop crossed: the rest of this loop, whole loops, the start of the last.
        double k0 = std::floor(from / length), k1 = std::floor(to / length);
        double start = from;
        bool included = fromIncluded;
        if (k1 - k0 > kMaxLoopsPerStep) {
            // Only the latest loops are kept, and the first of them counts from its very start.
            k0 = k1 - kMaxLoopsPerStep;
            start = k0 * length;
            included = true;
        }
        for (double k = k0; k <= k1; k += 1) {
            double lo = k == k0 ? start - k * length : 0;
            double hi = k == k1 ? to - k * length : length;
            if (!FireWindow(si, std::clamp(lo, 0.0, length), k == k0 ? included : true, std::clamp(hi, 0.0, length),
                            entry))
                break;
        }
    }
    firing_ = false;
}

// The window leaves out lo unless loIncluded and takes in hi, so adjoining steps neither miss nor
// repeat an event. With windows 0.4 to 0.5 and 0.5 to 0.6, an event at 0.5 fires once, in the
// first.
bool Animator::FireWindow(int si, double lo, bool loIncluded, double hi, unsigned entry) {
    const State& s = states_[static_cast<size_t>(si)];
    for (size_t k = s.firstEvent; k < s.firstEvent + s.eventCount; ++k) {
        const AnimEvent& e = events_[k];
        const double t = e.time;
        if (t > hi) break;
        if (t < lo || (t == lo && !loIncluded)) continue;
        Fire(e);
        if (Interrupted(entry)) return false;
    }
    return true;
}

bool Animator::Interrupted(unsigned entry) const {
    return entries_ != entry || destroyedFlag() || !isActiveAndEnabled();
}

void Animator::Fire(const AnimEvent& e) {
    if (!hasEngine()) return;
    // The engine remaps clones through the class registry, which also names the operations.
    const auto* registry = dynamic_cast<const Registry*>(engine().registry());
    if (!registry) {
        if (FirstWarning(Warn::NoRegistry, {}))
            Warning("Animator: the engine has no class registry; animation events call nothing");
        return;
    }
    // Receivers are gathered before the first call, as a call may change the object's components;
    // one added by a call does not get this event.
    receivers_.clear();
    for (const auto& c : object().components()) {
        if (c->destroyedFlag() || !c->isActiveAndEnabled()) continue;
        const TypeInfo* info = registry->Of(*c);
        const OpInfo* op = info ? info->FindOp(e.op) : nullptr;
        if (!op) continue;
        if (op->arg != OpArg::None && op->arg != OpArg::Int) {
            if (FirstWarning(Warn::ArgumentKind, e.op))
                Warning("Animator: " + info->name + "." + e.op + " does not take an int; the animation event skips it");
            continue;
        }
        receivers_.push_back({c.get(), op});
    }
    if (receivers_.empty()) {
        if (FirstWarning(Warn::NoReceiver, e.op))
            Warning("Animator: no component of \"" + object().name() + "\" offers \"" + e.op + "\"");
        return;
    }
    const unsigned entry = entries_;
    for (size_t i = 0; i < receivers_.size(); ++i) {
        Receiver r = receivers_[i];
        // An earlier receiver may have switched a later one off.
        if (r.component->destroyedFlag() || !r.component->isActiveAndEnabled()) continue;
        r.op->call(*r.component, r.op->arg == OpArg::Int ? OpValue(std::in_place_type<int>, e.arg) : OpValue());
        if (Interrupted(entry)) return;
    }
}

// ---------------------------------------------------------------- warnings

bool Animator::FirstWarning(Warn kind, const std::string& name) {
    // Each pair of kind and name passes once, so a mistake repeated every frame logs one line.
    for (const Warned& w : warned_)
        if (w.kind == kind && w.name == name) return false;
    warned_.push_back({kind, name});
    return true;
}

void Animator::Warning(const std::string& text) const {
    if (hasEngine()) log().Warning(text);
}

}  // namespace gr
