#pragma once
// Draws a frame of the game as the scene stands (it never changes the scene),
// at step 8 of the engine's frame, in the window's GL ES 3 context:
//   1. the sky: cleared to the main camera's background colour
//   2. the meshes of every active Renderer (opaque, then the soft shadows
//      under the fighters, then the see-through meshes), seen by the main
//      camera (Camera::Main, as the camera brain placed it)
//   3. the world-space canvases and the labels that stand in the world (gate
//      and wall labels), turned to read from the camera, far to near, a little
//      nearer than they stand; a canvas pixel is kWorldUnitsPerPixel world
//      units there
//   4. the screen-space canvases, lowest sortingOrder first
//   5. the overlays of the local services: an advertisement, the settings panel
// The scene is walked once from its roots, skipping inactive objects, so the
// cost follows what is active; nothing is allocated once the lists have grown.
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
    int drawCalls = 0;      // GL draw calls
    int meshInstances = 0;  // mesh instances drawn (each part of a fighter counts)
    int uiQuads = 0;        // interface quads (pictures, glyphs)
};

// What the program tells the frame beside the engine.
struct FrameContext {
    const LocalServices* services = nullptr;  // their overlays, when they show one
    const Button* pressed = nullptr;          // the button the pointer holds down (drawn pressed)
    const std::string* failure = nullptr;     // why the game cannot go on (a scene that could not be
                                              // loaded): shown over everything when not empty
};

class FrameRenderer {
public:
    // World units per canvas pixel on world-space canvases and world labels (a 40-pixel label is 0.4 tall).
    static constexpr float kWorldUnitsPerPixel = 0.01f;

    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Compiles the shaders, builds the meshes and loads the sprites and the
    // font of `contentDir`; returns the error text (for a shader: its name and
    // the driver's message), empty on success. Needs a current GL ES 3 context.
    std::string Init(const std::string& contentDir);
    // Draws the engine's scenes into the current framebuffer, the engine's screen size.
    void Draw(Engine& engine, const FrameContext& context);
    // Waits until the GL has drawn everything asked for (for timing a frame).
    static void Finish();
    const FrameStats& stats() const { return stats_; }

private:
    struct Parts;
    Camera* MainCamera(Engine& engine);

    std::unique_ptr<Parts> parts_;
    FrameStats stats_;
    Ref<Camera> camera_;
    int cameraScene_ = -1;  // scene load count when the camera was looked up
};

}  // namespace gr
