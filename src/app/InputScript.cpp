/*
 * Turns a JSON list of timed actions into input for the engine, and writes actions back in the
 * same form. Load reads a file and hands it to Parse, which checks each action and sorts the list
 * by time. Apply is then called once per frame and runs the actions that have come due, with next_
 * marking the first one still waiting. Run handles tap and quit, which need state kept in the
 * script, and passes the rest to Perform.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/content/JsonText.h"
#include "platform/core/Engine.h"
#include "platform/services/LocalServices.h"
#include "platform/ui/Button.h"

namespace gr {

namespace {

// Frame times are sums of steps; allow for their rounding.
constexpr double kEpsilon = 1e-9;

// Parse looks up the kind by name and ToJson the name by kind, both in this one table, so a saved
// action reads back as the same kind. A new kind needs an entry here, a mention in kKindList and a
// case in the switches below.
struct KindName {
    InputAction::Kind kind;
    const char* name;
};
constexpr KindName kKinds[] = {
    {InputAction::Kind::Click, "click"}, {InputAction::Kind::Press, "press"},
    {InputAction::Kind::Move, "move"},   {InputAction::Kind::Release, "release"},
    {InputAction::Kind::Tap, "tap"},     {InputAction::Kind::Key, "key"},
    {InputAction::Kind::Ad, "ad"},       {InputAction::Kind::Screen, "screen"},
    {InputAction::Kind::Quit, "quit"},
};
constexpr const char* kKindList = "click, press, move, release, tap, key, ad, screen or quit";

// The outcomes an "ad" action names.
bool IsAdOutcome(const std::string& s) { return s == "closed" || s == "earned" || s == "declined"; }
// The largest screen side a script may ask for, in pixels.
constexpr double kMaxScreenSide = 16384;

// `out` is written only after both numbers have passed, so a refused value leaves it unchanged.
bool ReadPixel(const nlohmann::json& j, vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    double x = j[0].get<double>(), y = j[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    out = vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// An inactive object ends the search for its whole subtree. An object with the right name but no
// usable button does not: its children are still searched, and the first match in hierarchy order
// wins.
Button* FindIn(SceneObject& o, const std::string& name) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.name() == name) {
        std::vector<Button*> buttons;
        o.GetComponents(buttons);
        for (Button* b : buttons)
            if (b->isActiveAndEnabled()) return b;
    }
    for (Transform* child : o.transform().children())
        if (Button* b = FindIn(child->object(), name)) return b;
    return nullptr;
}

}  // namespace

// Returns an empty string on success and otherwise the error text, as Parse does; the path serves
// as the source name at the head of Parse's messages.
std::string InputScript::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot read the input script";
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

std::string InputScript::Parse(const std::string& text, const std::string& source) {
    actions_.clear();
    next_ = 0;
    releasePending_ = false;
    nlohmann::json doc;
    if (std::string error; !ParseJson(text, doc, error)) return source + ": not valid JSON: " + error;
    if (!doc.is_array()) return source + ": an input script is a JSON list of actions";
    double last = 0;
    for (size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& a = doc[i];
        const std::string where = source + ": action " + std::to_string(i + 1) + ": ";
        if (!a.is_object()) return where + "an action is an object such as {\"t\": 1.0, \"tap\": [540, 960]}";
        InputAction action;
        // An action without "t" happens at the time of the one written before it, or at 0 if it is
        // the first: a press at 1.5 followed by a move without a time puts both at 1.5.
        action.t = last;
        int kinds = 0;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const std::string& key = it.key();
            if (key == "t") {
                if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0)
                    return where + "\"t\" must be a number of seconds, 0 or more";
                action.t = it->get<double>();
                continue;
            }
            const KindName* kind = nullptr;
            for (const KindName& k : kKinds)
                if (key == k.name) kind = &k;
            if (!kind) return where + "unknown key \"" + key + "\" (expected t, " + kKindList + ")";
            // Keys other than "t" name an action, so {"tap": ..., "key": ...} is refused on its
            // second key. The two would have no defined order within one object.
            if (++kinds > 1) return where + "one action per object";
            action.kind = kind->kind;
            switch (action.kind) {
                case InputAction::Kind::Click:
                case InputAction::Kind::Key:
                    if (!it->is_string() || it->get<std::string>().empty())
                        return where + "\"" + key + "\" needs a name";
                    action.name = it->get<std::string>();
                    break;
                case InputAction::Kind::Ad:
                    if (!it->is_string() || !IsAdOutcome(it->get<std::string>()))
                        return where + "\"ad\" is \"closed\", \"earned\" or \"declined\"";
                    action.name = it->get<std::string>();
                    break;
                case InputAction::Kind::Screen:
                    // ReadPixel comes first in the chain, so the range tests see a position that
                    // was really read.
                    if (!ReadPixel(*it, action.pos) || action.pos.x < 1 || action.pos.y < 1 ||
                        action.pos.x > kMaxScreenSide || action.pos.y > kMaxScreenSide)
                        return where + "\"screen\" needs a size [width, height] in pixels, 1 to 16384 each";
                    break;
                case InputAction::Kind::Quit:
                    if (!it->is_boolean() || !it->get<bool>()) return where + "\"quit\" is true";
                    break;
                // Press, move, release and tap all take a pixel. No limit is set on it, so a
                // position off the screen is accepted.
                default:
                    if (!ReadPixel(*it, action.pos)) return where + "\"" + key + "\" needs a pixel [x, y]";
                    break;
            }
        }
        if (kinds == 0) return where + "no action (" + kKindList + ")";
        // Carried over in the order written, before the sort: if the times run 5, 2, none, the
        // third action takes 2.
        last = action.t;
        actions_.push_back(std::move(action));
    }
    // Stable, so that actions with equal times keep their written order; a press and a release
    // both at 1.0 must not change places.
    std::stable_sort(actions_.begin(), actions_.end(),
                     [](const InputAction& a, const InputAction& b) { return a.t < b.t; });
    return "";
}

// Meant to be called once per frame with rising times. The release of a tap comes at the start of
// the next call, before new actions, so the game has one frame in which the pointer is down: a tap
// run in frame 10 is released in frame 11.
void InputScript::Apply(Engine& engine, double frameTime) {
    if (releasePending_) {
        releasePending_ = false;
        engine.input().Release(releaseAt_);
    }
    // Sixty steps of 1/60 may add up to slightly less than 1.0; the small allowance lets an action
    // at 1.0 still run in that frame. Actions whose time fell between two frames run in the later
    // one.
    while (next_ < actions_.size() && actions_[next_].t <= frameTime + kEpsilon) {
        const InputAction& action = actions_[next_++];
        Run(engine, action);
        // Called after the action has run, and also for a tap or a quit.
        if (onApplied_) onApplied_(action);
        // Actions behind a quit are not run in this call, even when they are due at the same time.
        if (quitDue_) break;
    }
}

// Looks at the whole script, whether or not the actions have run yet, so the answer is available
// as soon as it is parsed.
bool InputScript::closesAds() const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [](const InputAction& a) { return a.kind == InputAction::Kind::Ad; });
}

// Relies on the sort: the search can stop at the first time above 0. The first screen action at
// time 0 gives the size; `size` is left alone when there is none. The action stays in the list and
// Apply still runs it.
bool InputScript::StartingScreen(vec2& size) const {
    for (const InputAction& a : actions_) {
        if (a.t > 0) break;
        if (a.kind == InputAction::Kind::Screen) {
            size = a.pos;
            return true;
        }
    }
    return false;
}

void InputScript::Run(Engine& engine, const InputAction& action) {
    switch (action.kind) {
        case InputAction::Kind::Tap:
            engine.input().Press(action.pos);
            releasePending_ = true;
            releaseAt_ = action.pos;
            break;
        case InputAction::Kind::Quit:
            quitDue_ = true;
            break;
        default:
            Perform(engine, services_, action);
            break;
    }
}

// Works without any state of the script, so an action can be carried out on its own. For a tap it
// only presses; the release is left to the caller, and a quit does nothing here. Requests that
// find no target log a warning and the play goes on.
void InputScript::Perform(Engine& engine, LocalServices* services, const InputAction& action) {
    Input& input = engine.input();
    switch (action.kind) {
        case InputAction::Kind::Click:
            if (Button* b = FindButton(engine, action.name)) {
                if (!b->Click())
                    engine.log().Warning("Input script: the button \"" + action.name + "\" does not take clicks");
            } else {
                engine.log().Warning("Input script: no active button \"" + action.name + "\" to click");
            }
            break;
        case InputAction::Kind::Press:
            input.Press(action.pos);
            break;
        case InputAction::Kind::Move:
            input.Move(action.pos);
            break;
        case InputAction::Kind::Release:
            input.Release(action.pos);
            break;
        case InputAction::Kind::Tap:
            input.Press(action.pos);
            break;
        case InputAction::Kind::Key:
            input.KeyDown(action.name);
            break;
        case InputAction::Kind::Ad:
            // Only "earned" passes true; "closed" and "declined" both pass false. Without services
            // the call is skipped and the same warning is given as when no advertisement could be
            // closed.
            if (!services || !services->CloseAd(action.name == "earned"))
                engine.log().Warning("Input script: no advertisement is shown to close");
            break;
        case InputAction::Kind::Screen:
            engine.SetScreenSize(action.pos);
            break;
        case InputAction::Kind::Quit:
            break;
    }
}

// The ordered JSON type keeps the keys as inserted, so "t" comes first and the action after it,
// for example {"t":1.5,"key":"Space"}. The value has the shape Parse expects for that kind: a
// name, true, or a pair of numbers.
nlohmann::ordered_json InputScript::ToJson(const InputAction& action) {
    nlohmann::ordered_json j;
    j["t"] = action.t;
    const char* key = "";
    for (const KindName& k : kKinds)
        if (k.kind == action.kind) key = k.name;
    switch (action.kind) {
        case InputAction::Kind::Click:
        case InputAction::Kind::Key:
        case InputAction::Kind::Ad:
            j[key] = action.name;
            break;
        case InputAction::Kind::Quit:
            j[key] = true;
            break;
        default:
            j[key] = {action.pos.x, action.pos.y};
            break;
    }
    return j;
}

// The active scene is searched before the survivors' scene, so its button wins when both hold one
// with this name.
Button* InputScript::FindButton(Engine& engine, const std::string& objectName) {
    for (Scene* scene : {&engine.activeScene(), &engine.survivorsScene()})
        for (SceneObject* root : scene->roots())
            if (Button* b = FindIn(*root, objectName)) return b;
    return nullptr;
}

// Writes one action per line with no comma after the last, so the result is valid JSON; an empty
// list gives a pair of brackets that Parse accepts as a script without actions.
std::string InputScript::Save(const std::string& path, const std::vector<InputAction>& actions) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return path + ": cannot write the recording";
    out << "[\n";
    for (size_t i = 0; i < actions.size(); ++i) out << "  " << ToJson(actions[i]).dump() << (i + 1 < actions.size() ? ",\n" : "\n");
    out << "]\n";
    // Sends the buffered text out now, so that a failed write shows in the stream before the
    // result is returned.
    out.flush();
    return out ? "" : path + ": cannot write the recording";
}

}  // namespace gr
