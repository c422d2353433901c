// What the interface's layout costs at step 7: Engine::Frame of a scene that
// holds only a screen canvas with panels of rows of rectangles (range(0)
// panels of a holder and eight dots laid out by a horizontal layout, and a
// corner badge each). A quiet frame (0), in which nothing changed; a frame in
// which an image moved by other code is placed on its own (1); and a frame in
// which a panel's pivot slides, so that the whole tree is laid out (2).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace gr;

constexpr double kFrame = 1.0 / 60;

RectTransform* AddRect(Engine& engine, const std::string& name, Transform* parent, vec2 anchor, vec2 size) {
    auto* r = engine.CreateObject(name, parent)->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->sizeDelta = size;
    return r;
}

void BM_CanvasFrame(benchmark::State& state) {
    EngineConfig config;
    config.screenSize = vec2(1080, 1920);
    Engine engine(config);
    engine.store().OpenInMemory();
    engine.NewScene("canvas");
    SceneObject* canvasObject = engine.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    Transform* root = &canvasObject->transform();
    std::vector<RectTransform*> panels;
    for (int p = 0; p < state.range(0); ++p) {
        RectTransform* panel =
            AddRect(engine, "Panel", root, vec2(0.5f, 0.1f * static_cast<float>(p % 10)), vec2(900, 150));
        panels.push_back(panel);
        AddRect(engine, "Badge", &panel->transform(), vec2(1), vec2(40, 40));
        RectTransform* holder = AddRect(engine, "Dots", &panel->transform(), vec2(0.5f), vec2(10, 40));
        holder->object().AddComponent<HorizontalLayout>()->spacing = 10;
        for (int d = 0; d < 8; ++d) AddRect(engine, "Dot", &holder->transform(), vec2(0.5f), vec2(40, 40));
    }
    RectTransform* image = AddRect(engine, "Image", root, vec2(0.5f), vec2(30, 30));
    for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
    const int kind = static_cast<int>(state.range(1));
    float t = 0;
    for (auto _ : state) {
        t += 0.001f;
        if (t > 1) t = 0;
        if (kind == 1) image->transform().SetPosition(vec3(540 + 300 * t, 960 - 500 * t, 0));
        if (kind == 2) panels[0]->SetPivot(vec2(0.5f, t));
        engine.Frame(kFrame);
    }
    state.counters["rectangles"] = static_cast<double>(panels.size() * 11 + 1);
}
BENCHMARK(BM_CanvasFrame)
    ->ArgsProduct({{1, 10}, {0, 1, 2}})
    ->ArgNames({"panels", "change"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
