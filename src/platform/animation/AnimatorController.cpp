/*
 * Ties the controller's records to their field names in content, resolves names to list indices
 * and lists the faults that make parts of a controller ineffective. The Find functions scan their
 * list from the front, and ClipOf and DefaultStateIndex build on them. Problems uses the same
 * lookups, so what it reports as missing is what a lookup by name fails to find. WarnProblemsOnce
 * sends that list to the log.
 */
#include "platform/animation/AnimatorController.h"

#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace gr {

GR_ENUM(AnimatorParameterType, {{AnimatorParameterType::Bool, "Bool"},
                                {AnimatorParameterType::Float, "Float"},
                                {AnimatorParameterType::Int, "Int"},
                                {AnimatorParameterType::Trigger, "Trigger"}})

GR_ENUM(AnimatorConditionMode, {{AnimatorConditionMode::If, "If"},
                                {AnimatorConditionMode::IfNot, "IfNot"},
                                {AnimatorConditionMode::Greater, "Greater"},
                                {AnimatorConditionMode::Less, "Less"},
                                {AnimatorConditionMode::Equals, "Equals"},
                                {AnimatorConditionMode::NotEqual, "NotEqual"}})

void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& t) {
    // The key differs from the member here because "default" is a reserved word in C++.
    t.Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("default", &AnimatorParameter::defaultValue);
}

void AnimatorCondition::Describe(TypeBuilder<AnimatorCondition>& t) {
    t.Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
}

void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
    t.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("motion", &AnimatorState::motion)
        .Field("speed", &AnimatorState::speed)
        .Field("loop", &AnimatorState::loop);
}

void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& t) {
    t.Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration);
}

void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
    t.Field("parameters", &AnimatorController::parameters)
        .Field("clips", &AnimatorController::clips)
        .Field("states", &AnimatorController::states)
        .Field("transitions", &AnimatorController::transitions)
        .Field("defaultState", &AnimatorController::defaultState);
}

// The match is exact and case-sensitive, and the first of several equal names wins. An empty name
// can match a state without a name, so callers that give empty a meaning of its own test for it
// first.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// The result points into `clips` or into the `state` passed in, so it is valid only while that
// list is not resized and that state lives. Don't pass a temporary state.
const AnimationClip* AnimatorController::ClipOf(const AnimatorState& state) const {
    if (state.clip.empty()) return &state.motion;
    int c = FindClip(state.clip);
    return c < 0 ? nullptr : &clips[static_cast<size_t>(c)];
}

// An unknown default falls back to the first state just as an empty one does: with states Idle and
// Run, "Run" gives 1, while "" and "Jump" both give 0. Only a controller without states yields -1.
int AnimatorController::DefaultStateIndex() const {
    if (states.empty()) return -1;
    int s = defaultState.empty() ? 0 : FindState(defaultState);
    return s < 0 ? 0 : s;
}

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

void ClipProblems(const AnimationClip& clip, const std::string& what, std::vector<std::string>& out) {
    // Written as a negated "good" test so that NaN, for which every comparison is false, is
    // reported too. The return skips the event checks, which need a usable length to compare with.
    if (!(std::isfinite(clip.length) && clip.length >= 0)) {
        out.push_back(what + ": length " + FormatFloat(clip.length) + " is not a number of seconds >= 0");
        return;
    }
    for (const AnimEvent& e : clip.events) {
        if (e.op.empty()) out.push_back(what + ": an event at " + FormatFloat(e.time) + " names no operation");
        // Both ends count as inside: in a clip of length 2 an event at 0 or at 2 passes and one at
        // 2.5 is reported. The negation again catches a NaN time.
        if (!(e.time >= 0 && e.time <= clip.length))
            out.push_back(what + ": event " + Quoted(e.op) + " at " + FormatFloat(e.time) + " lies outside 0.." +
                          FormatFloat(clip.length) + " and never fires");
    }
}

// Splits the parameter types into switches and numbers. IsSwitchMode splits the condition modes
// the same way, so a condition fits its parameter when both give the same answer.
bool IsSwitch(AnimatorParameterType t) {
    return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
}
bool IsSwitchMode(AnimatorConditionMode m) {
    return m == AnimatorConditionMode::If || m == AnimatorConditionMode::IfNot;
}

}  // namespace

// Changes nothing and doesn't stop at the first fault, so one call gives the whole list, in the
// order parameters, clips, states, default state, transitions.
std::vector<std::string> AnimatorController::Problems() const {
    std::vector<std::string> out;
    if (states.empty()) out.push_back("has no states");
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name.empty()) out.push_back("parameter " + std::to_string(i) + " has no name");
        // Looking only at earlier entries tests each pair once, so two equal names give one line
        // and three give three. Unnamed parameters are left out because the check above has
        // already told of them.
        for (size_t j = 0; j < i; ++j)
            if (parameters[j].name == parameters[i].name && !parameters[i].name.empty())
                out.push_back("two parameters are named " + Quoted(parameters[i].name));
    }
    for (size_t i = 0; i < clips.size(); ++i) {
        for (size_t j = 0; j < i; ++j)
            if (clips[j].name == clips[i].name) out.push_back("two clips are named " + Quoted(clips[i].name));
        ClipProblems(clips[i], "clip " + Quoted(clips[i].name), out);
    }
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        const std::string what = "state " + Quoted(s.name);
        if (s.name.empty()) out.push_back("state " + std::to_string(i) + " has no name");
        for (size_t j = 0; j < i; ++j)
            if (states[j].name == s.name) out.push_back("two states are named " + Quoted(s.name));
        if (!s.clip.empty() && FindClip(s.clip) < 0)
            out.push_back(what + " plays clip " + Quoted(s.clip) + ", which the controller does not have");
        // A named clip was already checked in the loop over `clips`. Only the state's own motion
        // still needs it, and only when it is the one played.
        if (s.clip.empty()) ClipProblems(s.motion, what + " motion", out);
        if (!(std::isfinite(s.speed) && s.speed >= 0))
            out.push_back(what + ": speed " + FormatFloat(s.speed) + " is not a rate >= 0; it stands still");
    }
    if (!defaultState.empty() && FindState(defaultState) < 0)
        out.push_back("default state " + Quoted(defaultState) + " does not exist; the first state is used");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string what =
            "transition " + std::to_string(i) + " (" + Quoted(t.from) + " to " + Quoted(t.to) + ")";
        // "Any" is a reserved word for the source and needs no state of that name. The target has
        // no such exception: it must name a real state.
        if (t.from != "Any" && FindState(t.from) < 0)
            out.push_back(what + ": no state " + Quoted(t.from) + " to leave");
        if (FindState(t.to) < 0) out.push_back(what + ": no state " + Quoted(t.to) + " to enter");
        if (t.conditions.empty() && !t.hasExitTime)
            out.push_back(what + " has neither conditions nor an exit time and never fires");
        // The exit time matters only when it is switched on. Values above 1 are fine, as
        // normalized time keeps counting over loops: 2.5 means halfway through the third pass.
        if (t.hasExitTime && !(std::isfinite(t.exitTime) && t.exitTime >= 0))
            out.push_back(what + ": exit time " + FormatFloat(t.exitTime) + " is not a normalized time >= 0");
        for (const AnimatorCondition& c : t.conditions) {
            int p = FindParameter(c.parameter);
            if (p < 0) {
                out.push_back(what + ": no parameter " + Quoted(c.parameter) + "; the condition never holds");
                // Without a parameter there is no type to compare the mode with, and p is no valid
                // index.
                continue;
            }
            AnimatorParameterType type = parameters[static_cast<size_t>(p)].type;
            // A fault when exactly one side is a switch: Bool with Greater is reported, Trigger
            // with IfNot and Int with Equals pass.
            if (IsSwitch(type) != IsSwitchMode(c.mode))
                out.push_back(what + ": parameter " + Quoted(c.parameter) +
                              (IsSwitch(type) ? " is a bool or trigger and takes If or IfNot"
                                              : " is a number and takes Greater, Less, Equals or NotEqual"));
        }
    }
    return out;
}

// The flag belongs to the shared controller, not to an animator, so ten animators on one
// controller log its faults once. It is mutable because telling doesn't alter the controller's
// data. Faults that come from later edits are not logged by this call, but Problems still lists
// them.
void AnimatorController::WarnProblemsOnce(Log& log) const {
    if (problemsTold_) return;
    problemsTold_ = true;
    const std::string who =
        "AnimatorController " + Quoted(assetPath().empty() ? std::string("(made in code)") : assetPath()) + ": ";
    for (const std::string& p : Problems()) log.Warning(who + p);
}

}  // namespace gr
