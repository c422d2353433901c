#include "app/ValidateCommand.h"

#include <algorithm>
#include <filesystem>

#include "app/GameClasses.h"
#include "app/HeadlessRunner.h"
#include "platform/ContentLoader.h"
#include "platform/Engine.h"
#include "platform/EngineClasses.h"
#include "platform/FieldCodec.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace gr {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// game.json is the program's own file, checked below, not a content file.
constexpr const char* kGameFileLine = "game.json: not a scene, template or asset file";

void Collect(SceneObject& o, const char* typeName, std::vector<Component*>& out) {
    for (const auto& c : o.components())
        if (!c->destroyedFlag() && std::string_view(c->TypeName()) == typeName) out.push_back(c.get());
    for (Transform* child : o.transform().children()) Collect(child->object(), typeName, out);
}

// The scene table of one SceneLoader, as written in content.
void CheckSceneTable(const Component& loader, const Registry& registry, const Scene& scene,
                     const ContentLoader& content, const std::string& file, std::vector<std::string>& problems) {
    const std::string where = file + ": " + loader.object().path() + ": SceneLoader.loadingData";
    const TypeInfo* info = registry.Of(loader);
    const FieldInfo* field = info ? info->FindField("loadingData") : nullptr;
    if (!field) {
        problems.push_back(where + ": the SceneLoader class has no scene table field");
        return;
    }
    SaveContext ctx(&registry);
    ctx.SetSceneRoot(&scene);
    const json table = field->write(&loader, ctx);
    if (!table.is_array() || table.empty()) {
        problems.push_back(where + ": the scene table is empty; it needs at least one row (maxLevel, sceneName)");
        return;
    }
    const std::vector<std::string> scenes = content.SceneNames();
    long long previous = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const json& row = table[i];
        const std::string at = where + "[" + std::to_string(i) + "]";
        const json maxLevel = row.value("maxLevel", json());
        const std::string name = row.value("sceneName", std::string());
        if (maxLevel.is_number_integer()) {
            if (i > 0 && maxLevel.get<long long>() < previous)
                problems.push_back(at + ".maxLevel: " + std::to_string(maxLevel.get<long long>()) +
                                   " is below the row before (" + std::to_string(previous) +
                                   "); rows go in ascending maxLevel order");
            previous = maxLevel.get<long long>();
        }
        if (name.empty())
            problems.push_back(at + ".sceneName: no scene named");
        else if (std::find(scenes.begin(), scenes.end(), name) == scenes.end())
            problems.push_back(at + ".sceneName: no scene \"" + name + "\" (scenes/" + name + ".json)");
    }
}

}  // namespace

std::vector<std::string> ValidateCommand::Problems(const std::string& contentDir) {
    Engine engine;
    engine.store().OpenInMemory();
    Registry registry;
    RegisterGameClasses(registry);
    if (!registry.Find("Button")) RegisterEngineClasses(registry);
    AddContentTypes(registry);
    ContentLoader loader(engine, registry, contentDir);

    std::vector<std::string> problems;
    for (std::string& line : loader.ValidateAll())
        if (line != kGameFileLine) problems.push_back(std::move(line));
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) return problems;

    std::string first, error;
    if (!HeadlessRunner::FirstScene(contentDir, first, error)) {
        problems.push_back(error);
        return problems;
    }
    const std::vector<std::string> scenes = loader.SceneNames();
    const std::string file = "scenes/" + first + ".json";
    if (std::find(scenes.begin(), scenes.end(), first) == scenes.end()) {
        problems.push_back(file + ": the first scene \"" + first + "\" does not exist" +
                           (fs::exists(fs::path(contentDir) / "game.json", ec)
                                ? " (named by game.json)"
                                : " (without game.json the first scene is \"Loading\"; "
                                  "game.json's firstScene names another)"));
        return problems;
    }
    // A first scene that does not load is already told by ValidateAll.
    Scene scene(engine, first);
    if (!loader.BuildScene(first, scene).empty()) return problems;
    std::vector<Component*> loaders;
    for (SceneObject* root : scene.roots()) Collect(*root, "SceneLoader", loaders);
    if (loaders.empty()) {
        problems.push_back(file + ": the loading scene has no SceneLoader (the scene chooser)");
        return problems;
    }
    for (Component* c : loaders) CheckSceneTable(*c, registry, scene, loader, file, problems);
    return problems;
}

int ValidateCommand::Run(const std::string& contentDir, std::ostream& out) {
    const std::vector<std::string> problems = Problems(contentDir);
    for (const std::string& line : problems) out << line << '\n';
    if (!problems.empty()) return 1;
    out << "content ok\n";
    return 0;
}

}  // namespace gr
