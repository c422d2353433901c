// What building a scene from its file costs as its objects nest deeper: 4,096
// objects, each with a label, as chains of 1, 8 and 64 objects (64 is the
// deepest the loader takes). The items rate is objects built per second; it
// stays level as the chains deepen when each object costs the same wherever it
// sits in the tree.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/EngineClasses.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace {

namespace fs = std::filesystem;
using namespace gr;

constexpr int kObjects = 4096;

// scenes/Nested.json: kObjects objects as chains `depth` long.
std::string NestedScene(int depth) {
    std::string text = "{\"objects\": [";
    for (int chain = 0; chain < kObjects / depth; ++chain) {
        if (chain > 0) text += ",";
        for (int i = 0; i < depth; ++i) {
            text += "{\"name\": \"Part" + std::to_string(i) + "\", \"components\": [{\"type\": \"Label\", \"text\": \"x\"}]";
            if (i + 1 < depth) text += ", \"children\": [";
        }
        for (int i = 0; i < depth; ++i) text += i == 0 ? "}" : "]}";
    }
    return text + "]}";
}

void BM_BuildNestedScene(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("gr-bench-nested-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Nested.json") << NestedScene(depth);
    {
        Registry registry;
        RegisterEngineClasses(registry);
        AddContentTypes(registry);
        Engine engine;
        engine.store().OpenInMemory();
        ContentLoader loader(engine, registry, dir.string());
        for (auto _ : state) {
            Scene scene(engine, "Nested");
            const std::string error = loader.BuildScene("Nested", scene);
            if (!error.empty()) throw std::runtime_error(error);
            benchmark::DoNotOptimize(scene.roots().data());
        }
        state.SetItemsProcessed(state.iterations() * kObjects);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_BuildNestedScene)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
