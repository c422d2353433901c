#include "render/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/camera/Camera.h"
#include "platform/components/Renderer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/services/LocalServices.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "render/CanvasPass.h"
#include "render/FighterBody.h"
#include "render/GlyphAtlas.h"
#include "render/Gl.h"
#include "render/MeshCatalogue.h"
#include "render/MeshPass.h"
#include "render/MeshShapes.h"
#include "render/Overlay.h"
#include "render/Shader.h"
#include "render/ShaderSources.h"
#include "render/SpriteAtlas.h"
#include "render/TextDrawer.h"
#include "render/UiBatch.h"

namespace gr {

namespace {

// The sky where a scene has no main camera.
constexpr Color kNoCameraSky{0.35f, 0.55f, 0.85f, 1};
// World units the labels in the world are drawn nearer the camera than they stand.
constexpr float kLabelPull = 0.7f;
// Toward the sun: high, from the front left.
const vec3 kLight = glm::normalize(vec3(-0.45f, 0.85f, -0.35f));

glm::mat4 Local(const Transform& t) {
    return glm::scale(glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()),
                      t.localScale());
}

}  // namespace

struct FrameRenderer::Parts {
    Shader lit, ui;
    MeshPass meshes;
    SpriteAtlas sprites;
    GlyphAtlas glyphs;
    UiBatch batch;
    FighterBody fighter;
    TextDrawer text{glyphs, sprites};
    CanvasPass canvases{sprites, text};
    Overlay overlay{canvases, text};
    int gem = MeshShapes::Find("gem"), cube = MeshShapes::Find("cube");

    // This frame's findings, kept from frame to frame.
    // A canvas or a label standing in the world.
    struct Placed {
        const Canvas* canvas;  // or
        const Label* label;
        glm::mat4 m;
        float depth;  // along the camera's view, for drawing far to near
    };
    std::vector<const Canvas*> screenCanvases;
    std::vector<Placed> world;
    std::vector<glm::vec4> shadows;  // feet and radius
    double time = 0;                 // real seconds, for what spins and falls
    int missingTold = 0;             // characters without a glyph, as told in the log

    void Walk(const SceneObject& o, const glm::mat4& parent);
    void AddRenderer(const Renderer& r, const SceneObject& o, const glm::mat4& m);
    void AddConfetti(const SceneObject& o, const glm::mat4& m);
    // When a confetti object was first drawn (real seconds).
    double Born(const SceneObject& o);
    static constexpr int kConfettiPieces = 70;
    struct Shower {
        const SceneObject* object = nullptr;
        std::shared_ptr<Life> life;
        double born = 0;
    };
    Shower showers[8];
};

FrameRenderer::FrameRenderer() = default;
FrameRenderer::~FrameRenderer() = default;

std::string FrameRenderer::Init(const std::string& contentDir) {
    auto parts = std::make_unique<Parts>();
    for (const ShaderSource& source : ShaderSources()) {
        Shader& s = std::string_view(source.name) == "lit" ? parts->lit : parts->ui;
        if (std::string e = s.Build(source); !e.empty()) return e;
    }
    if (std::string e = parts->meshes.Init(); !e.empty()) return e;
    if (std::string e = parts->sprites.Init(contentDir); !e.empty()) return e;
    if (std::string e = parts->glyphs.Init(GR_FONT_FILE); !e.empty()) return e;
    if (std::string e = parts->batch.Init(); !e.empty()) return e;
    // The library's shapes are wound counter-clockwise seen from outside in a
    // right-handed frame; the engine's camera looks down +z with +x to the
    // right (left-handed), which mirrors them on screen.
    glFrontFace(GL_CW);
    parts_ = std::move(parts);
    return gl::Errors("setting the renderer up");
}

void FrameRenderer::Finish() { glFinish(); }

Camera* FrameRenderer::MainCamera(Engine& engine) {
    Camera* cam = camera_.get();
    if (!cam || !cam->isActiveAndEnabled() || cameraScene_ != engine.sceneLoadCount()) {
        cam = Camera::Main(engine.activeScene());
        camera_ = Ref<Camera>(cam);
        cameraScene_ = engine.sceneLoadCount();
    }
    return cam;
}

void FrameRenderer::Parts::Walk(const SceneObject& o, const glm::mat4& parent) {
    if (!o.activeSelf() || o.destroyed()) return;
    const glm::mat4 m = parent * Local(o.transform());
    for (const auto& comp : o.components()) {
        if (!comp->enabled() || comp->destroyedFlag()) continue;
        // Told apart by name: the same name's text may stand at different addresses in
        // different parts of the program (a sanitizer build keeps every copy).
        const std::string_view type = comp->TypeName();
        if (type == Canvas::kTypeName) {
            // A root canvas: its tree is the interface's, drawn in its own pass.
            const auto* canvas = static_cast<const Canvas*>(comp.get());
            if (canvas->renderMode == Canvas::RenderMode::ScreenSpace)
                screenCanvases.push_back(canvas);
            else
                world.push_back({canvas, nullptr, m, 0});
            return;
        }
    }
    for (const auto& comp : o.components()) {
        if (!comp->enabled() || comp->destroyedFlag()) continue;
        const std::string_view type = comp->TypeName();
        if (type == Renderer::kTypeName)
            AddRenderer(*static_cast<const Renderer*>(comp.get()), o, m);
        else if (type == Label::kTypeName)
            world.push_back({nullptr, static_cast<const Label*>(comp.get()), m, 0});
    }
    for (const Transform* child : o.transform().children()) Walk(child->object(), m);
}

void FrameRenderer::Parts::AddRenderer(const Renderer& r, const SceneObject& o, const glm::mat4& m) {
    const Color color = r.drawColor();
    const MeshCatalogue::Composite composite = MeshCatalogue::CompositeOf(r.mesh);
    switch (composite) {
        case MeshCatalogue::Composite::None: {
            const int id = MeshShapes::Find(r.mesh);
            // Gems turn about their upright, half a turn a second, as they wait to be picked up.
            if (id == gem)
                meshes.Add(id, glm::rotate(m, static_cast<float>(std::fmod(time, 2.0) * 3.14159265), vec3(0, 1, 0)),
                           color);
            else
                meshes.Add(id, m, color);
            return;
        }
        case MeshCatalogue::Composite::Confetti:
            AddConfetti(o, m);
            return;
        default: {
            const vec3 feet = fighter.Add(o, m, color, composite, meshes);
            const float size = glm::length(vec3(m[0]));
            shadows.push_back(glm::vec4(feet, 0.62f * size));
            return;
        }
    }
}

double FrameRenderer::Parts::Born(const SceneObject& o) {
    // A few showers at a time are plenty; a gone object's slot is free again.
    Shower* free = nullptr;
    for (Shower& sh : showers) {
        if (sh.life && sh.life->alive && sh.object == &o) return sh.born;
        if (!sh.life || !sh.life->alive) free = free ? free : &sh;
    }
    Shower& sh = free ? *free : showers[0];
    sh.object = &o;
    sh.life = o.life();
    sh.born = time;
    return time;
}

void FrameRenderer::Parts::AddConfetti(const SceneObject& o, const glm::mat4& m) {
    // Paper bursts up from the object and flutters down over a few seconds after it
    // appeared, every piece on its own path, and stays where it lands.
    static constexpr Color kPaper[5] = {{0.96f, 0.3f, 0.35f, 1}, {0.3f, 0.75f, 0.98f, 1}, {1, 0.84f, 0.25f, 1},
                                        {0.45f, 0.9f, 0.4f, 1},  {0.85f, 0.45f, 0.95f, 1}};
    const float age = static_cast<float>(time - Born(o));
    const vec3 origin(m[3]);
    uint32_t seed = 0x9E3779B9u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kConfettiPieces; ++i) {
        const float angle = next() * 6.2831853f, speed = 1 + next() * 2.5f, spin = 4 + next() * 10;
        const float up = 4 + next() * 3;
        // Up fast, then down slowly: paper floats.
        const float t = std::min(age, 6.0f);
        vec3 p = origin + vec3(std::cos(angle) * speed, 0, std::sin(angle) * speed) * (1 - std::exp(-t));
        p.y += up * (1 - std::exp(-2 * t)) * 0.8f - 0.9f * t;
        const float ground = origin.y - 2.2f;
        const bool landed = p.y <= ground;
        p.y = std::max(p.y, ground);
        glm::mat4 piece = glm::translate(glm::mat4(1), p);
        const vec3 axis = glm::normalize(vec3(next() - 0.5f, 1, next() - 0.5f));
        if (!landed) piece = glm::rotate(piece, spin * t, axis);
        meshes.Add(cube, glm::scale(piece, vec3(0.16f, 0.02f, 0.1f)), kPaper[i % 5]);
    }
}

void FrameRenderer::Draw(Engine& engine, const FrameContext& context) {
    stats_ = FrameStats{};
    if (!parts_) return;
    Parts& p = *parts_;
    const vec2 screen = engine.screenSize();
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    Camera* cam = MainCamera(engine);
    const Color sky = cam ? cam->backgroundColor : kNoCameraSky;
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClearDepthf(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // What is there to draw.
    p.time = engine.clock().realtimeSinceStartup();
    p.meshes.Begin();
    p.screenCanvases.clear();
    p.world.clear();
    p.shadows.clear();
    for (Scene* scene : {&engine.activeScene(), &engine.survivorsScene()})
        for (const SceneObject* root : scene->roots()) p.Walk(*root, glm::mat4(1));

    // The world, as the main camera sees it.
    if (cam) {
        const glm::mat4 viewProjection = cam->ProjectionMatrix() * cam->ViewMatrix();
        const vec3 eye = cam->transform().position();
        const vec3 forward = cam->transform().forward();
        glUseProgram(p.lit.id());
        glUniformMatrix4fv(p.lit.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(p.lit.Uniform("uLightDirection"), 1, glm::value_ptr(kLight));
        glUniform3fv(p.lit.Uniform("uCameraPosition"), 1, glm::value_ptr(eye));
        const float far = std::max(cam->farClip, 1.0f);
        glUniform2f(p.lit.Uniform("uFog"), std::min(60.0f, far * 0.5f), std::min(220.0f, far));
        glUniform3f(p.lit.Uniform("uFogColor"), sky.r, sky.g, sky.b);
        glEnable(GL_CULL_FACE);
        p.meshes.DrawOpaque(p.lit.id(), stats_);
        glDisable(GL_CULL_FACE);

        // Soft shadows on the ground under the fighters, then the see-through meshes.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        const SpriteFrame& shadow = p.sprites.shadow();
        for (const glm::vec4& s : p.shadows) {
            const vec3 c(s.x, s.y + 0.03f, s.z);
            const float r = s.w;
            const vec3 corners[4] = {c + vec3(-r, 0, -r), c + vec3(r, 0, -r), c + vec3(r, 0, r), c + vec3(-r, 0, r)};
            const vec2 uv[4] = {shadow.uv0, vec2(shadow.uv1.x, shadow.uv0.y), shadow.uv1,
                                vec2(shadow.uv0.x, shadow.uv1.y)};
            p.batch.Add(corners, uv, Color{0, 0, 0, 0.42f}, UiBatch::Kind::Picture);
        }
        p.batch.Flush(p.ui.id(), viewProjection, p.sprites.texture(), p.glyphs.texture(), stats_);
        glEnable(GL_CULL_FACE);
        p.meshes.DrawTransparent(p.lit.id(), stats_);
        glDisable(GL_CULL_FACE);

        // Canvases and labels in the world, turned to be read from the camera, far to near,
        // drawn a little nearer than they stand (a level badge stays readable in front of its
        // own head; a wall in front still hides it).
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (Parts::Placed& w : p.world) w.depth = glm::dot(vec3(w.m[3]) - eye, forward);
        std::sort(p.world.begin(), p.world.end(),
                  [](const Parts::Placed& a, const Parts::Placed& b) { return a.depth > b.depth; });
        auto facing = [&](const glm::mat4& m) {
            glm::mat4 s = glm::scale(m, vec3(kWorldUnitsPerPixel));
            // Seen from behind, the text is mirrored back.
            const vec3 normal = glm::normalize(vec3(m[2]));
            if (glm::dot(normal, forward) < 0) s = glm::scale(s, vec3(-1, 1, 1));
            return s;
        };
        for (const Parts::Placed& w : p.world) {
            if (w.depth < cam->nearClip) continue;  // behind the camera
            if (w.canvas)
                p.canvases.Draw(*w.canvas, facing(w.m), w.canvas->localRect(), context.pressed, p.batch);
            else
                p.text.Draw(*w.label, facing(w.m), Rect{}, Color{}, p.batch);
        }
        p.batch.Flush(p.ui.id(), viewProjection, p.sprites.texture(), p.glyphs.texture(), stats_, eye, kLabelPull);
    }

    // The screen's canvases, in pixels, lowest sorting order first.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A few canvases: sorted in place, keeping hierarchy order among equals (std::stable_sort
    // would take a buffer from the heap every frame).
    for (size_t i = 1; i < p.screenCanvases.size(); ++i)
        for (size_t j = i; j > 0 && p.screenCanvases[j]->sortingOrder < p.screenCanvases[j - 1]->sortingOrder; --j)
            std::swap(p.screenCanvases[j], p.screenCanvases[j - 1]);
    for (const Canvas* canvas : p.screenCanvases)
        p.canvases.Draw(*canvas, canvas->canvasToWorld(), canvas->localRect(), context.pressed, p.batch);
    if (context.services) p.overlay.Draw(*context.services, screen, p.batch);
    if (context.failure && !context.failure->empty()) p.overlay.DrawFailure(*context.failure, screen, p.batch);
    const glm::mat4 pixels = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -10000.0f, 10000.0f);
    p.batch.Flush(p.ui.id(), pixels, p.sprites.texture(), p.glyphs.texture(), stats_);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // A character the font lacks is drawn as the font's box: told once per new one.
    if (p.glyphs.missing() > p.missingTold) {
        p.missingTold = p.glyphs.missing();
        engine.log().Warning("Window: the font has no glyph for " + std::to_string(p.missingTold) +
                             " character(s) a label shows; each is drawn as a box");
    }
}

}  // namespace gr
