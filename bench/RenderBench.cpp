// What a drawn frame of a shipped level costs in the window: the meadow's
// first level running under the bot (bench/MeadowRun.h) in a 540x960 window
// with a GL ES 3 context, every frame drawn by the renderer at step 8 and
// waited for (glFinish). It needs a display: run it under Xvfb, where Mesa's
// software renderer draws, e.g.
//   tests/window/under-xvfb build/gaterun_bench --benchmark_filter=Rendered
// Reported per frame: the whole frame and the drawing alone (milliseconds),
// GL draw calls, mesh instances, interface quads and heap allocations (of the
// whole frame, and of the drawing alone). With
// 10 times the gates, pickups, obstacles and gems the draw calls stay the
// same: they follow the shapes in use, not the objects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "AllocationCount.h"
#include "MeadowRun.h"
#include "app/Program.h"
#include "app/Window.h"
#include "platform/core/Engine.h"
#include "render/FrameRenderer.h"


namespace {

using namespace gr;
using Clock = std::chrono::steady_clock;

void BM_RenderedFrame(benchmark::State& state) {
    Window window;
    if (std::string why = window.Open(vec2(540, 960), "gaterun bench"); !why.empty()) {
        state.SkipWithError(("no window (" + why + "): run under Xvfb").c_str());
        return;
    }
    FrameRenderer renderer;
    if (std::string why = renderer.Init(Program::DefaultContentDir()); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    bench::Meadow meadow(static_cast<int>(state.range(0)));
    Engine& engine = meadow.engine();
    engine.SetScreenSize(window.drawableSize());
    double drawSeconds = 0;
    long long drawAllocations = 0, drawsAllocating = 0, draws = 0;
    engine.draw = [&] {
        const long long before = AllocationCount();
        const auto t0 = Clock::now();
        renderer.Draw(engine, FrameContext{});
        FrameRenderer::Finish();
        drawSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        const long long made = AllocationCount() - before;
        drawAllocations += made;
        drawsAllocating += made > 0 ? 1 : 0;
        ++draws;
    };
    // A few frames first: the glyphs of the level's labels are rendered once, the lists grow.
    for (int i = 0; i < 30; ++i) {
        meadow.Steer();
        engine.Frame(bench::kFrame);
    }
    drawSeconds = 0;
    drawAllocations = drawsAllocating = draws = 0;
    long long allocations = 0, drawCalls = 0, instances = 0, quads = 0;
    for (auto _ : state) {
        meadow.Steer();
        const long long before = AllocationCount();
        const auto t0 = Clock::now();
        engine.Frame(bench::kFrame);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        allocations += AllocationCount() - before;
        drawCalls += renderer.stats().drawCalls;
        instances += renderer.stats().meshInstances;
        quads += renderer.stats().uiQuads;
    }
    engine.draw = {};
    const auto perFrame = [](long long n) {
        return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
    };
    state.counters["drawMs"] = benchmark::Counter(drawSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["drawCalls"] = perFrame(drawCalls);
    state.counters["meshInstances"] = perFrame(instances);
    state.counters["uiQuads"] = perFrame(quads);
    state.counters["allocsPerFrame"] = perFrame(allocations);
    state.counters["drawAllocsPerFrame"] = perFrame(drawAllocations);
    // The share of drawn frames that allocated at all (a label whose text changed is laid
    // out anew; a new scene's objects are met for the first time).
    state.counters["drawsAllocating"] = draws ? static_cast<double>(drawsAllocating) / static_cast<double>(draws) : 0.0;
    state.counters["trackObjects"] = static_cast<double>(meadow.trackObjects());
}
BENCHMARK(BM_RenderedFrame)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
