#pragma once
// The game's window: an SDL2 window with an OpenGL ES 3.0 context, portrait
// 540x960 by default, resizable and high-DPI aware. The engine's screen is
// the drawable size in pixels, which may differ from the window's size in
// screen points on a high-DPI display.
//
// Its events become the player's actions in the engine's pixels (origin
// bottom-left, as Input documents): the mouse's left button and the first
// finger are the pointer (further fingers are ignored, and SDL's mouse events
// made up from touches are not read twice); a drag moves the pointer while it
// is down; keys are named as SDL names them ("S", "Escape", "F12").
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct SDL_Window;

namespace gr {

// What the player did, read from the window's events.
struct WindowEvent {
    enum class Kind { Press, Move, Release, Key, Resize, Close };
    Kind kind = Kind::Close;
    vec2 pos{0, 0};    // pixels (origin bottom-left) for the pointer; the new drawable size for resize
    std::string key;   // for key: SDL's name of the key
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether a display to open a window on is named ($DISPLAY or $WAYLAND_DISPLAY); "" when one
    // is, else the reason why not.
    static std::string NoDisplayReason();
    // Opens the window (`size` in screen points) with a GL ES 3.0 context made
    // current on this thread. Returns the reason on failure ("" on success);
    // the window is closed again then.
    std::string Open(vec2 size, const std::string& title);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // The drawable size in pixels.
    vec2 drawableSize() const;
    // Asks for a new window size in screen points (as a player's resize does).
    void Resize(vec2 size);
    // Reads every event waiting, appending what the player did to `out`.
    void Poll(std::vector<WindowEvent>& out);
    // Shows what was drawn.
    void Swap();
    // SDL's video driver ("x11", "wayland", ...).
    const char* driver() const;
    // Sets the text of the window's title bar.
    void SetTitle(const std::string& title);
    // The text of the window's title bar ("" while it is closed).
    std::string title() const;

private:
    vec2 ToPixels(float x, float y) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // the SDL GL context
    bool sdlVideo_ = false;
    long long finger_ = -1;   // the finger that is the pointer, -1 when none is down
    bool mouseDown_ = false;
};

}  // namespace gr
