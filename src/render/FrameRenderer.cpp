#include "render/FrameRenderer.h"

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "render/Gl.h"
#include "render/Shader.h"
#include "render/ShaderSources.h"

namespace gr {

namespace {
// The sky where a scene has no main camera.
constexpr Color kNoCameraSky{0.35f, 0.55f, 0.85f, 1};
}  // namespace

struct FrameRenderer::Gpu {
    Shader lit;
    Shader ui;
};

FrameRenderer::FrameRenderer() = default;
FrameRenderer::~FrameRenderer() = default;

std::string FrameRenderer::Init(const std::string& contentDir) {
    (void)contentDir;
    auto gpu = std::make_unique<Gpu>();
    if (std::string e = gpu->lit.Build(*FindShaderSource("lit")); !e.empty()) return e;
    if (std::string e = gpu->ui.Build(*FindShaderSource("ui")); !e.empty()) return e;
    gpu_ = std::move(gpu);
    return "";
}

Camera* FrameRenderer::MainCamera(Engine& engine) {
    Camera* cam = camera_.get();
    if (!cam || !cam->isActiveAndEnabled() || cameraScene_ != engine.sceneLoadCount()) {
        cam = Camera::Main(engine.activeScene());
        camera_ = Ref<Camera>(cam);
        cameraScene_ = engine.sceneLoadCount();
    }
    return cam;
}

void FrameRenderer::Draw(Engine& engine, const FrameContext& context) {
    (void)context;
    stats_ = FrameStats{};
    const vec2 screen = engine.screenSize();
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    const Camera* cam = MainCamera(engine);
    const Color sky = cam ? cam->backgroundColor : kNoCameraSky;
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClearDepthf(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace gr
