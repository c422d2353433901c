/*
 * Loads one scene, applies the requested moves and path points through the scene's own placers and
 * paths, and writes the result as JSON. Add fills an EditRequest from the command line; Run
 * carries it out in a fixed order: look up the named objects, open an EditSession, move, reshape,
 * save. The session gathers placers and paths once and drives their callbacks by hand, so a change
 * needs a Frame before the results are read. Positions noted before each change show afterwards
 * which objects followed it. The scene file is replaced only by the final rename.
 */
#include "app/EditCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/Program.h"
#include "flow/GameClasses.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/paths/PathCreator.h"
#include "runner/SplineObjectPlacer.h"

namespace gr {

namespace fs = std::filesystem;

namespace {

// A whole finite decimal number ("-2.5", "1e3"); false for anything else.
bool ParseNumber(const std::string& text, float& out) {
    // from_chars stops at the first character that does not fit, so "1.5x" parses as 1.5 with `at`
    // on the x and fails the end test. It also accepts "inf" and "nan", which isfinite turns down.
    // Unlike strtof it ignores the locale, so the decimal sign is a point everywhere.
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && at == end && std::isfinite(out);
}

// Three numbers from args[first..first+2] as a point; throws a CLI error naming the option.
vec3 ParsePoint(const std::vector<std::string>& args, size_t first, const std::string& option) {
    // The caller has checked that args holds at least first + 3 entries; nothing here tests the
    // index.
    vec3 p{0};
    for (int axis = 0; axis < 3; ++axis) {
        const std::string& text = args[first + static_cast<size_t>(axis)];
        if (!ParseNumber(text, p[axis]))
            throw CLI::ValidationError(option, "\"" + text + "\" is not a finite number");
    }
    return p;
}

// A distance for the report, with two decimals as positions have.
std::string Fixed(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

// Every enabled placer and path of an object and its children, in hierarchy
// order, whether the objects are switched on or not (levels are saved
// switched off; the game switches on the one it plays).
void Collect(SceneObject& o, std::vector<SplineObjectPlacer*>& placers, std::vector<PathCreator*>& paths) {
    for (const auto& c : o.components()) {
        if (c->destroyedFlag() || !c->enabled()) continue;
        // Two separate tests rather than an else, each filling its own list. The parent's
        // components go in before its children's, which fixes the order of the report lines.
        if (auto* placer = dynamic_cast<SplineObjectPlacer*>(c.get())) placers.push_back(placer);
        if (auto* path = dynamic_cast<PathCreator*>(c.get())) paths.push_back(path);
    }
    for (Transform* child : o.transform().children()) Collect(child->object(), placers, paths);
}

// The editor's view of a scene: the authoring aids get their callbacks, the game's components none.
class EditSession {
public:
    // Every placer is enabled before the first one starts, and the lists are complete before any
    // callback runs. The lists hold plain pointers and are not gathered again, so the scene must
    // outlive the session and keep these components.
    explicit EditSession(Scene& scene) {
        for (SceneObject* root : scene.roots()) Collect(*root, placers_, paths_);
        for (SplineObjectPlacer* p : placers_) p->OnEnable();
        for (SplineObjectPlacer* p : placers_) p->OnStart();
        Frame();
    }
    // One editor frame: paths announce a change of shape, placers re-measure moved objects.
    void Frame() {
        // Paths go first so that a placer measuring in this frame already meets the changed shape.
        for (PathCreator* p : paths_) p->OnUpdate();
        for (SplineObjectPlacer* p : placers_) p->OnUpdate();
    }
    const std::vector<SplineObjectPlacer*>& placers() const { return placers_; }
    // The enabled placer on an object, or nullptr.
    SplineObjectPlacer* PlacerOf(const SceneObject& o) const {
        // Compares addresses, not names or paths, so objects with equal names are not confused.
        // With several placers on one object the first collected is returned.
        for (SplineObjectPlacer* p : placers_)
            if (&p->object() == &o) return p;
        return nullptr;
    }

private:
    std::vector<SplineObjectPlacer*> placers_;
    std::vector<PathCreator*> paths_;
};

// Where every placed object stands, to tell afterwards which ones the placers moved.
struct Placement {
    vec3 position;
    quat rotation;
};
// Entry i belongs to session.placers()[i]. ReportReplaced relies on this pairing, which holds
// because the session's list stays the same after its constructor.
std::vector<Placement> Placements(const EditSession& session) {
    std::vector<Placement> out;
    for (SplineObjectPlacer* p : session.placers())
        out.push_back({p->transform().position(), p->transform().rotation()});
    return out;
}
// Compares squared lengths, which saves the square root: a shift of 0.001 gives 1e-6, above the
// limit of 1e-8, and counts as moved. For unit quaternions the dot product is 1 or -1 when the
// rotations agree, since q and -q turn the same way, hence the abs. The rotation limit corresponds
// to a turn of about 1.6 degrees.
bool Moved(const Placement& before, const Transform& t) {
    constexpr float kTolerance = 1e-4f;
    const vec3 d = t.position() - before.position;
    return glm::dot(d, d) > kTolerance * kTolerance ||
           1.f - std::abs(glm::dot(t.rotation(), before.rotation)) > kTolerance;
}

// "re-placed" lines for the placed objects that moved since `before` (except those moved by hand).
void ReportReplaced(const EditSession& session, const std::vector<Placement>& before,
                    const std::vector<const SceneObject*>& byHand, std::ostream& out) {
    // `before` must come from Placements on this same session. Objects in `byHand` are left out
    // because Run has already printed a "moved" line for them.
    for (size_t i = 0; i < session.placers().size(); ++i) {
        const SplineObjectPlacer& p = *session.placers()[i];
        if (std::find(byHand.begin(), byHand.end(), &p.object()) != byHand.end()) continue;
        if (!Moved(before[i], p.transform())) continue;
        out << "re-placed " << p.object().path() << " at " << FormatVector(p.transform().position())
            << ": distance " << Fixed(p.distance) << "\n";
    }
}

// The scene file's text: objects indented, lists without objects (positions, points) on one line.
void WriteJson(const nlohmann::json& j, int indent, std::string& text) {
    // A lambda cannot call itself by name, so it receives itself as `self`. The search goes
    // through nested lists: [[0, 1], [2, 3]] holds no object and stays on one line, while [[{}]]
    // is spread out.
    const auto holdsObject = [](const nlohmann::json& v, const auto& self) -> bool {
        if (v.is_object()) return true;
        if (v.is_array())
            for (const nlohmann::json& e : v)
                if (self(e, self)) return true;
        return false;
    };
    // `indent` is the depth of the line the value starts on. Members stand two spaces deeper and
    // the closing bracket returns to `indent`; the opening bracket gets no padding because it
    // follows the key or the padding written by the caller.
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    if (j.is_object() && !j.empty()) {
        text += "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            // Dumping the key as a JSON string adds the quotes and escapes special characters in
            // it.
            text += pad + nlohmann::json(it.key()).dump() + ": ";
            WriteJson(it.value(), indent + 2, text);
            text += i + 1 < j.size() ? ",\n" : "\n";
        }
        text += std::string(static_cast<size_t>(indent), ' ') + "}";
    } else if (j.is_array() && holdsObject(j, holdsObject)) {
        text += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            text += pad;
            WriteJson(j[i], indent + 2, text);
            text += i + 1 < j.size() ? ",\n" : "\n";
        }
        text += std::string(static_cast<size_t>(indent), ' ') + "]";
    } else {
        // Takes plain values, lists without objects, and the empty object, which would otherwise
        // become a bracket pair over two lines.
        text += j.dump();
    }
}

}  // namespace

// The callbacks keep a reference to `request` and run while the command line is parsed, so the
// caller must keep the request alive until parsing is over. The returned subcommand belongs to
// `app`.
CLI::App* EditCommand::Add(CLI::App& app, EditRequest& request) {
    CLI::App* edit =
        app.add_subcommand("edit", "Move objects and reshape a path as the level editor does; save the scene");
    Program::AddContentOption(*edit, request.contentDir, "Content folder");
    edit->add_option("SCENE", request.scene, "The scene to edit (scenes/SCENE.json)")->required();
    edit->add_option_function<std::vector<std::vector<std::string>>>(
            "--move",
            [&request](const std::vector<std::vector<std::string>>& groups) {
                // Each --move on the command line arrives as a group of its own, so repeated
                // options become separate moves in the order given.
                for (const std::vector<std::string>& g : groups) {
                    if (g.size() != 4) throw CLI::ValidationError("--move", "needs OBJECT x y z");
                    request.moves.push_back({g[0], ParsePoint(g, 1, "--move")});
                }
            },
            "Move an object (its object path) to a world position (repeatable)")
        ->option_text("OBJECT x y z")
        ->expected(4)
        ->allow_extra_args(false);
    edit->add_option_function<std::vector<std::vector<std::string>>>(
            "--path-points",
            [&request](const std::vector<std::vector<std::string>>& given) {
                if (given.size() != 1) throw CLI::ValidationError("--path-points", "give it once");
                const std::vector<std::string>& args = given[0];
                // One name plus three numbers for each point: 7 arguments make two points and 10
                // make three, while 9 leave 8 numbers, which do not divide by three.
                if (args.size() < 7 || (args.size() - 1) % 3 != 0)
                    throw CLI::ValidationError("--path-points",
                                               "needs PATHOBJECT and at least two points, three numbers each");
                request.pathObject = args[0];
                request.pathPoints.clear();
                for (size_t i = 1; i < args.size(); i += 3)
                    request.pathPoints.push_back(ParsePoint(args, i, "--path-points"));
            },
            "Give the path object's PathCreator new control points, local to the path object")
        ->option_text("PATHOBJECT x1 y1 z1 x2 y2 z2 ...")
        ->expected(7, CLI::detail::expected_max_vector_size);
    edit->add_option("--out", request.outFile, "Save to this file instead of the scene file")->type_name("FILE");
    return edit;
}

// Each failure returns 1 with a message on `err`. Lines about moved objects go to `out` as the
// work proceeds, so they can appear even when saving fails later; only the "saved" line confirms
// the file.
int EditCommand::Run(const EditRequest& request, std::ostream& out, std::ostream& err) {
    EngineConfig config;
    config.editing = true;
    Engine engine(config);
    engine.store().OpenInMemory();
    Registry registry;
    RegisterGameClasses(registry);
    ContentLoader loader(engine, registry, request.contentDir);

    const std::string file = "scenes/" + request.scene + ".json";
    Scene& scene = engine.NewScene(request.scene, false);
    const std::string error = loader.BuildScene(request.scene, scene);
    if (!error.empty()) {
        err << "gaterun edit: " << error << "\n";
        return 1;
    }

    // Every object named must be there before anything changes.
    std::vector<SceneObject*> moved;
    // moved[i] stays paired with request.moves[i], which the loop that sets the positions relies
    // on. An object named twice is entered twice and ends at its last position.
    for (const EditMove& m : request.moves) {
        SceneObject* o = scene.Find(m.object);
        if (!o) {
            err << "gaterun edit: " << file << ": no object \"" << m.object << "\" to move\n";
            return 1;
        }
        moved.push_back(o);
    }
    PathCreator* reshaped = nullptr;
    if (!request.pathObject.empty()) {
        SceneObject* o = scene.Find(request.pathObject);
        // `o` is kept apart from the component so that the message can tell a missing object from
        // an object without a PathCreator.
        reshaped = o ? o->GetComponent<PathCreator>() : nullptr;
        if (!reshaped) {
            err << "gaterun edit: " << file << ": " << (o ? "no PathCreator on" : "no object") << " \""
                << request.pathObject << "\" to reshape\n";
            return 1;
        }
    }

    // 1. Open: the placers attach and measure.
    EditSession session(scene);

    // 2. The moves; the next frame measures the moved objects.
    if (!moved.empty()) {
        std::vector<Placement> before = Placements(session);
        for (size_t i = 0; i < moved.size(); ++i) moved[i]->transform().SetPosition(request.moves[i].position);
        // One frame serves all moves together, and it has to come before the report: the distance
        // and offset printed below are what the placers measured in it.
        session.Frame();
        std::vector<const SceneObject*> byHand(moved.begin(), moved.end());
        for (SceneObject* o : moved) {
            out << "moved " << o->path() << " to " << FormatVector(o->transform().position());
            if (const SplineObjectPlacer* p = session.PlacerOf(*o))
                out << ": distance " << Fixed(p->distance) << ", positionOffset "
                    << FormatVector(p->positionOffset);
            out << "\n";
        }
        ReportReplaced(session, before, byHand, out);  // placed beside a path object that was moved
    }

    // 3. The reshape; attached objects follow at once.
    if (reshaped) {
        // A fresh snapshot, taken after the moves, so that only the effect of the reshape is
        // reported. The by-hand list is empty this time: an object moved in step 2 is listed again
        // if the new path carries it along.
        std::vector<Placement> before = Placements(session);
        reshaped->points = request.pathPoints;
        reshaped->NotifyPathModified();
        session.Frame();
        ReportReplaced(session, before, {}, out);
    }

    // 4. Save, whole or not at all.
    std::vector<std::string> problems;
    // Problems are gathered rather than stopping at the first, so one run prints them all before
    // it gives up.
    const nlohmann::json written = loader.WriteScene(scene, &problems);
    if (!problems.empty()) {
        for (const std::string& p : problems) err << "gaterun edit: " << file << ": " << p << "\n";
        err << "gaterun edit: nothing saved\n";
        return 1;
    }
    // --out is used as given and is not placed under the content folder.
    const fs::path target = request.outFile.empty() ? fs::path(request.contentDir) / file : fs::path(request.outFile);
    // The temporary file lies beside the target, for example Level1.json.saving, so the rename
    // stays within one folder and never has to copy between file systems. Until then the old scene
    // is untouched.
    const fs::path temporary = target.string() + ".saving";
    {
        std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
        std::string text;
        WriteJson(written, 0, text);
        f << text << "\n";
        // Closing flushes the buffer, so a full disk shows in the stream's state before the test
        // below.
        f.close();
        if (!f) {
            std::error_code ec;
            fs::remove(temporary, ec);
            err << "gaterun edit: cannot write " << target.string() << "\n";
            return 1;
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        // `ec` has already been tested and may be overwritten here; passing it keeps a failed
        // removal from throwing.
        fs::remove(temporary, ec);
        err << "gaterun edit: cannot write " << target.string() << "\n";
        return 1;
    }
    out << "saved " << target.string() << "\n";
    return 0;
}

}  // namespace gr
