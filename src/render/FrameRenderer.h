#pragma once
// Draws a frame of the game as the scene stands (it never changes the scene):
// cleared to the sky (the main camera's background colour), the meshes of
// every active Renderer seen by the main camera, then the canvases, then the
// overlays of the local services. Runs at step 8 of the engine's frame, in
// the window's GL ES 3 context.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gr {

class Button;
class Camera;
class Engine;
class LocalServices;

// What a frame cost.
struct FrameStats {
    int drawCalls = 0;     // GL draw calls
    int meshInstances = 0; // meshes drawn (a fighter's body parts count one each)
    int uiQuads = 0;       // interface quads (pictures, glyphs)
};

// What the program tells the frame beside the engine.
struct FrameContext {
    const LocalServices* services = nullptr;  // their overlays, when they show one
    const Button* pressed = nullptr;          // the button the pointer holds down (drawn pressed)
};

class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Compiles the shaders; returns the error text (the shader's name and the
    // driver's message), empty on success. Needs a current GL ES 3 context.
    std::string Init(const std::string& contentDir);
    // Draws the engine's scenes into the current framebuffer, the engine's screen size.
    void Draw(Engine& engine, const FrameContext& context);
    const FrameStats& stats() const { return stats_; }

private:
    Camera* MainCamera(Engine& engine);

    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    FrameStats stats_;
    Ref<Camera> camera_;
    int cameraScene_ = -1;  // scene load count when the camera was looked up
};

}  // namespace gr
