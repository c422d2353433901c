// What a whole headless play costs, and what one scene switch costs beside
// the bare parse of the scene's file.
//
// BM_BotPlaythrough: the program's headless run with the bot, start-up
// included (registry, store in a fresh data folder, the loading scene), for
// kPlaySeconds game seconds; gameSecondsPerSecond is game time over wall time.
// BM_SceneSwitch: the meadow loaded again as every attempt loads it (the old
// scene destroyed, the new one built and started); BM_SceneFileParse: the
// JSON parse alone of the meadow's file, read once before timing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "app/Program.h"
#include "flow/GameClasses.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/JsonText.h"
#include "platform/core/Engine.h"

namespace {

using namespace gr;
namespace fs = std::filesystem;

constexpr double kPlaySeconds = 600;

void BM_BotPlaythrough(benchmark::State& state) {
    double wall = 0, game = 0;
    int run = 0;
    for (auto _ : state) {
        const fs::path data = fs::temp_directory_path() / ("gr-play-bench-" + std::to_string(::getpid()) + "-" +
                                                           std::to_string(run++));
        fs::remove_all(data);
        PlayOptions options;
        options.seed = 3;
        options.contentDir = Program::DefaultContentDir();
        options.dataDir = data.string();
        options.bot = true;
        options.maxSeconds = kPlaySeconds;
        std::ostringstream out, err;
        const auto t0 = std::chrono::steady_clock::now();
        const int code = HeadlessRunner::Run(options, out, err);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += kPlaySeconds;
        fs::remove_all(data);
        if (code != 0) state.SkipWithError(("the play failed: " + err.str()).c_str());
    }
    state.counters["gameSecondsPerSecond"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_BotPlaythrough)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The shipped game in this process, with the store in memory.
class Game {
public:
    Game() {
        RegisterGameClasses(registry_);
        AddContentTypes(registry_);
        engine_.log().SetKeepLines(false);
        engine_.store().OpenInMemory();
        loader_ = std::make_unique<ContentLoader>(engine_, registry_, Program::DefaultContentDir());
        engine_.SetRegistry(&registry_);
        engine_.SetSceneBuilder(loader_->Builder());
    }
    ~Game() {
        engine_.SetSceneBuilder({});
        engine_.NewScene("");  // objects go before the loader and registry
    }
    Engine& engine() { return engine_; }

private:
    Registry registry_;  // outlives the engine, which clones with it
    Engine engine_;
    std::unique_ptr<ContentLoader> loader_;
};

void BM_SceneSwitch(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        const std::string error = game.engine().LoadSceneNow("Meadow");
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_SceneSwitch)->Unit(benchmark::kMillisecond);

void BM_SceneFileParse(benchmark::State& state) {
    const std::string text = FileText(fs::path(Program::DefaultContentDir()) / "scenes" / "Meadow.json");
    if (text.empty()) state.SkipWithError("no scenes/Meadow.json");
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_SceneFileParse)->Unit(benchmark::kMillisecond);

}  // namespace
