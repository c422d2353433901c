#include "app/ValidateCommand.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "app/DrawableCheck.h"
#include "app/HeadlessRunner.h"
#include "flow/CharacterLevelUpData.h"
#include "flow/GameClasses.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace gr {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// game.json is the program's own file, checked below, not a content file.
constexpr const char* kGameFileLine = "game.json: not a scene, template or asset file";

void Collect(const SceneObject& o, const char* typeName, std::vector<const Component*>& out) {
    for (const auto& c : o.components())
        if (!c->destroyedFlag() && std::string_view(c->TypeName()) == typeName) out.push_back(c.get());
    for (const Transform* child : o.transform().children()) Collect(child->object(), typeName, out);
}

std::vector<const Component*> Collect(const Scene& scene, const char* typeName) {
    std::vector<const Component*> out;
    for (const SceneObject* root : scene.roots()) Collect(*root, typeName, out);
    return out;
}

// Every .json file below the content folder, as content paths, sorted.
std::vector<std::string> ContentFiles(const std::string& contentDir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(fs::relative(it->path(), contentDir, ec).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// Whether a file outside scenes/ holds a JSON object with this key (a data asset: "type",
// a template: "template").
bool FileHolds(const std::string& contentDir, const std::string& file, const char* key) {
    if (file.rfind("scenes/", 0) == 0 || file.rfind("sprites/", 0) == 0 || file == "game.json") return false;
    std::ifstream in(fs::path(contentDir) / file, std::ios::binary);
    const json j = json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), nullptr, false);
    return j.is_object() && j.contains(key);
}

// The scenes that load, by name, kept for the checks that look across scenes.
using Scenes = std::map<std::string, std::unique_ptr<Scene>>;

// What validate checks beyond loading: every class's check hook, the rules of a gameplay
// scene as a whole, and what the window can draw.
class GameDataCheck {
public:
    GameDataCheck(const Registry& registry, const ContentLoader& loader, const Scenes& scenes,
                  const std::string& contentDir, std::vector<std::string>& problems)
        : check_(registry, Content(loader, scenes), problems), drawn_(contentDir), problems_(problems) {}

    // The sprites' layout, then every template's drawing and every asset's checks.
    void Files(ContentLoader& loader, const std::string& contentDir) {
        drawn_.Layout(problems_);
        for (const std::string& file : ContentFiles(contentDir)) {
            std::string error;
            if (FileHolds(contentDir, file, "template")) {
                // What templates draw (they load again from the cache; their faults are told by ValidateAll).
                if (TemplateRef t = loader.LoadTemplate(file, error)) drawn_.Tree(t->root(), file, problems_);
                continue;
            }
            if (!FileHolds(contentDir, file, "type")) continue;
            std::shared_ptr<Asset> a = loader.LoadAnyAsset(file, error);
            if (!a) continue;
            check_.CheckAsset(*a, file);
            if (auto* c = dynamic_cast<const CharacterLevelUpData*>(a.get()))
                drawn_.Picture(c->icon, file, "", "CharacterLevelUpData.icon", problems_);
        }
    }

    // One scene that loaded.
    void SceneChecks(const std::string& name, const Scene& scene) {
        const std::string file = "scenes/" + name + ".json";
        check_.CheckScene(scene, file);
        for (const SceneObject* root : scene.roots()) drawn_.Tree(*root, file, problems_);
        // After a win the game hands over to the unlock bar when the scene has one, else to the
        // free claim: a scene with both would never show the claim.
        const size_t unlock = Collect(scene, "CharacterUnlockSystem").size();
        const size_t claim = Collect(scene, "CharacterFreeUnlockSystem").size();
        if (unlock + claim > 1)
            problems_.push_back(file + ": the scene holds " + std::to_string(unlock) + " CharacterUnlockSystem and " +
                                std::to_string(claim) +
                                " CharacterFreeUnlockSystem; a gameplay scene holds at most one of them");
    }

private:
    static ContentCheck::Content Content(const ContentLoader& loader, const Scenes& scenes) {
        ContentCheck::Content content;
        content.sceneNames = loader.SceneNames();
        content.sceneNamed = [&scenes](const std::string& name) -> const Scene* {
            auto it = scenes.find(name);
            return it == scenes.end() ? nullptr : it->second.get();
        };
        return content;
    }

    ContentCheck check_;
    const DrawableCheck drawn_;
    std::vector<std::string>& problems_;
};

// What the game needs of its first scene: a scene chooser and a loading screen.
void CheckFirstScene(const Scenes& scenes, const std::vector<std::string>& sceneNames,
                     const std::string& contentDir, std::vector<std::string>& problems) {
    std::string first, error;
    if (!HeadlessRunner::FirstScene(contentDir, first, error)) {
        problems.push_back(error);
        return;
    }
    const std::string file = "scenes/" + first + ".json";
    std::error_code ec;
    if (std::find(sceneNames.begin(), sceneNames.end(), first) == sceneNames.end()) {
        problems.push_back(file + ": the first scene \"" + first + "\" does not exist" +
                           (fs::exists(fs::path(contentDir) / "game.json", ec)
                                ? " (named by game.json)"
                                : " (without game.json the first scene is \"Loading\"; "
                                  "game.json's firstScene names another)"));
        return;
    }
    // A first scene that does not load is already told by ValidateAll.
    auto it = scenes.find(first);
    if (it == scenes.end()) return;
    const Scene& scene = *it->second;
    if (Collect(scene, "SceneLoader").empty()) {
        problems.push_back(file + ": the loading scene has no SceneLoader (the scene chooser)");
        return;
    }
    // The loading screen starts the load of the first gameplay scene; without one the game stays here.
    const std::vector<const Component*> screens = Collect(scene, "LoadingScene");
    if (std::none_of(screens.begin(), screens.end(),
                     [](const Component* c) { return c->enabled() && c->object().activeInHierarchy(); }))
        problems.push_back(file + ": the loading scene has no active LoadingScene (the loading screen); nothing "
                                  "would load the gameplay scene");
}

// What validate loads content with: an engine whose store is in memory and the game's classes.
struct Loaded {
    explicit Loaded(const std::string& contentDir) : loader(engine, registry, contentDir) {
        engine.store().OpenInMemory();
        RegisterGameClasses(registry);
    }
    Engine engine;
    Registry registry;
    ContentLoader loader;
};

}  // namespace

std::vector<std::string> ValidateCommand::Problems(const std::string& contentDir) {
    Loaded loaded(contentDir);
    Engine& engine = loaded.engine;
    ContentLoader& loader = loaded.loader;

    std::vector<std::string> problems;
    for (std::string& line : loader.ValidateAll())
        if (line != kGameFileLine) problems.push_back(std::move(line));
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) return problems;

    // Scenes that do not load are told by ValidateAll.
    Scenes scenes;
    const std::vector<std::string> sceneNames = loader.SceneNames();
    for (const std::string& name : sceneNames) {
        auto scene = std::make_unique<Scene>(engine, name);
        if (loader.BuildScene(name, *scene).empty()) scenes.emplace(name, std::move(scene));
    }
    GameDataCheck data(loaded.registry, loader, scenes, contentDir, problems);
    data.Files(loader, contentDir);
    for (const auto& [name, scene] : scenes) data.SceneChecks(name, *scene);
    CheckFirstScene(scenes, sceneNames, contentDir, problems);
    return problems;
}

std::vector<std::string> ValidateCommand::SceneProblems(const std::string& contentDir, const std::string& scene) {
    Loaded loaded(contentDir);
    std::vector<std::string> problems;
    Scenes scenes;
    auto built = std::make_unique<Scene>(loaded.engine, scene);
    if (std::string error = loaded.loader.BuildScene(scene, *built); !error.empty()) {
        problems.push_back(error);
        return problems;
    }
    const Scene& checked = *scenes.emplace(scene, std::move(built)).first->second;
    GameDataCheck(loaded.registry, loaded.loader, scenes, contentDir, problems).SceneChecks(scene, checked);
    return problems;
}

int ValidateCommand::Run(const std::string& contentDir, std::ostream& out) {
    const std::vector<std::string> problems = Problems(contentDir);
    // One line per problem, whatever the names in it hold.
    for (const std::string& line : problems) out << ContentError::EscapeControls(line) << '\n';
    if (!problems.empty()) return 1;
    out << "content ok\n";
    return 0;
}

}  // namespace gr
