#include "app/HeadlessRunner.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/InputScript.h"
#include "app/StoreCommand.h"
#include "app/Summary.h"
#include "flow/GameClasses.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/JsonText.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/services/LocalServices.h"
#include "platform/ui/UiInput.h"

namespace gr {

namespace fs = std::filesystem;

namespace {

// Clock values are sums of frame steps; allow for their rounding.
constexpr double kEpsilon = 1e-9;

bool Holds(const SceneObject& o, const char* typeName) {
    for (const auto& c : o.components())
        if (!c->destroyedFlag() && std::string_view(c->TypeName()) == typeName) return true;
    for (const Transform* child : o.transform().children())
        if (Holds(child->object(), typeName)) return true;
    return false;
}

}  // namespace

bool HeadlessRunner::FirstScene(const std::string& contentDir, std::string& name, std::string& error) {
    const fs::path file = fs::path(contentDir) / "game.json";
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        name = "Loading";
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json j;
    std::string why;
    if (!in || !ParseJson(text, j, why)) {
        error = file.string() + ": not valid JSON" + (why.empty() ? "" : ": " + why);
        return false;
    }
    auto it = j.is_object() ? j.find("firstScene") : j.end();
    if (!j.is_object() || it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        error = file.string() + ": expected {\"firstScene\": \"<scene name>\"}";
        return false;
    }
    name = it->get<std::string>();
    return true;
}

bool HeadlessRunner::SceneHolds(const Scene& scene, const char* typeName) {
    for (const SceneObject* root : scene.roots())
        if (Holds(*root, typeName)) return true;
    return false;
}

int HeadlessRunner::Run(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    // Everything that can be wrong with the request is told before the run starts.
    InputScript script;
    const bool scripted = !options.inputFile.empty();
    if (scripted) {
        std::string error = script.Load(options.inputFile);
        if (!error.empty()) {
            err << "gaterun: " << error << '\n';
            return 2;
        }
    }
    LogSinks logOut;
    if (!options.logDestination.empty()) {
        std::string error = logOut.Open(options.logDestination, options.logFormat);
        if (!error.empty()) {
            err << "gaterun: " << error << '\n';
            return 2;
        }
    }
    std::error_code ec;
    fs::create_directories(options.dataDir, ec);
    if (ec || !fs::is_directory(options.dataDir, ec)) {
        err << "gaterun: cannot create the data folder \"" << options.dataDir << "\"" << (ec ? ": " + ec.message() : "")
            << '\n';
        return 1;
    }
    std::string firstScene, error;
    if (!HeadlessRunner::FirstScene(options.contentDir, firstScene, error)) {
        err << "gaterun: " << error << '\n';
        return 1;
    }

    // Declared before the engine, which may still use them while it shuts down:
    // its log sinks, and the registry for clones.
    bool openingData = true;
    Registry registry;
    RegisterGameClasses(registry);
    EngineConfig config;
    config.seed = options.seed;
    Engine engine(config);
    // A long run would pile up every line; the sinks see them as they come.
    engine.log().SetKeepLines(false);
    if (!options.logDestination.empty()) logOut.Attach(engine.log());
    // What goes wrong with the data folder (a damaged store, an unwritable record) is told
    // on the error stream too.
    engine.log().AddSink([&](const LogLine& line) {
        if (openingData && line.kind == LogLine::Kind::Warning) err << "gaterun: warning: " << line.text << '\n';
    });

    const std::string storePath = StoreCommand::StorePath(options.dataDir);
    engine.store().Open(storePath);

    std::unique_ptr<LocalServices> services;
    if (options.services) {
        LocalServicesOptions so;
        so.rewardedEarned = options.rewardedEarned;
        so.samples = options.samples;
        so.adSeconds = options.adSeconds;
        services = std::make_unique<LocalServices>(engine, options.dataDir, so);
        engine.SetServices(services.get());
    }
    openingData = false;

    ContentLoader loader(engine, registry, options.contentDir);
    engine.SetRegistry(&registry);
    engine.SetSceneBuilder(loader.Builder());

    Summary summary;
    UntilWatch until(options.until);
    Bot bot;
    engine.onSceneLeaving = [&](Scene&) { summary.SceneLeaving(engine); };
    engine.onSceneLoaded = [&](const std::string& name) {
        summary.SceneLoaded(engine, name);
        until.SceneLoaded(SceneHolds(engine.activeScene(), "Gamemanager"), engine.journal());
        if (options.bot) bot.SceneLoaded(engine);
    };
    // What is declared after the engine goes before it: the engine lets go of it first.
    auto detach = [&] {
        engine.SetServices(nullptr);
        engine.SetSceneBuilder({});
        engine.onSceneLoaded = {};
        engine.onSceneLeaving = {};
    };

    error = engine.LoadSceneNow(firstScene);
    if (!error.empty()) {
        err << "gaterun: the first scene \"" << firstScene << "\" could not be loaded: " << error << '\n';
        detach();
        return 1;
    }

    const double dt = 1.0 / options.fps;
    UiInput ui;
    while (!until.hit()) {
        const double now = engine.clock().realtimeSinceStartup();
        if (now + kEpsilon >= options.maxSeconds) break;
        if (scripted) script.Apply(engine, now + dt);
        if (options.bot) bot.Step(engine);
        ui.Process(engine);
        engine.Frame(dt);
        until.Check(engine.journal());
    }
    summary.SetStoppedBy(until.hit() ? "until:" + until.hit()->text : "max-seconds", until.hitAtSceneLoad());

    // After the last save the store's keys are what the file holds.
    engine.store().Save();
    nlohmann::ordered_json result = summary.Build(engine, engine.store());
    out << result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out.flush();
    detach();
    return 0;
}

}  // namespace gr
