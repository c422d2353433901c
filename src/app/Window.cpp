/*
 * Opens an SDL window with an OpenGL ES context and turns SDL's event queue into WindowEvents
 * measured in drawable pixels. Open acquires the video subsystem, the window and the context in
 * that order, and each failure after the first goes through Close, which releases in reverse
 * whatever exists. Poll keeps one pointer across mouse and touch: finger_ and mouseDown_ record
 * which of them holds it, and the other is ignored until it lets go. Apart from Open, the calls
 * that act on the window do nothing while it is closed.
 */
#include "app/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace gr {

namespace {
// A variable that is set but empty counts as not set.
bool Named(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}
}  // namespace

Window::~Window() { Close(); }

// Reads the environment only and connects to nothing, so Open can still fail after this returns
// "".
std::string Window::NoDisplayReason() {
    if (Named("DISPLAY") || Named("WAYLAND_DISPLAY")) return "";
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

std::string Window::Open(vec2 size, const std::string& title) {
    // Lets Open be called again on an open window: the old one goes first, along with its pointer
    // state.
    Close();
    if (std::string why = NoDisplayReason(); !why.empty()) return why;
    // The first finger is the pointer: touches are read as touches, never as a made-up mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The other direction as well: a click must not come back as a finger event and be read twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SIGINT and SIGTERM are the play's own (app/StopSignals.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window asked for on a display: SDL's off-screen and dummy drivers are no window.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no video: ") + SDL_GetError();
    // Set as soon as the subsystem is up, so that Close pairs this one init with exactly one quit
    // on every path below.
    sdlVideo_ = true;
    // SDL returns null when no driver is active, and a string_view must not be built from null.
    const std::string_view driverName = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driverName == "offscreen" || driverName == "dummy") {
        Close();
        return "no display: SDL found only its \"" + std::string(driverName) + "\" video driver";
    }
    // SDL applies these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(size.x), static_cast<int>(size.y),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        // The reason is copied before Close, because the SDL calls made there may replace the
        // error text.
        std::string why = std::string("no window: ") + SDL_GetError();
        Close();
        return why;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string why = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        Close();
        return why;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // Paced by the game's own clock; a swap waits for the display where it can.
    SDL_GL_SetSwapInterval(1);
    return "";
}

// The context goes before the window it was made for, and the video subsystem last. Clearing each
// member makes a repeated call do nothing. The pointer is forgotten too, or a reopened window
// would wait for a release that never comes and refuse new presses.
void Window::Close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlVideo_ = false;
    finger_ = -1;
    mouseDown_ = false;
}

// Gives 0 x 0 while the window is closed.
vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return vec2(static_cast<float>(w), static_cast<float>(h));
}

// Nothing is recorded here; the new size comes back through Poll as a Resize event, like a
// player's own resize.
void Window::Resize(vec2 size) {
    if (window_) SDL_SetWindowSize(window_, static_cast<int>(size.x), static_cast<int>(size.y));
}

const char* Window::driver() const { return SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : ""; }

void Window::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

std::string Window::title() const { return window_ ? SDL_GetWindowTitle(window_) : ""; }

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

vec2 Window::ToPixels(float x, float y) const {
    // Window points, origin top-left, to drawable pixels, origin bottom-left.
    int ww = 0, wh = 0;
    // For a 540x960 window with a 1080x1920 drawable both scales are 2, so the point (100, 200)
    // becomes (200, 1920 - 400) = (200, 1520). A window side of 0 gets scale 1 instead of a
    // division by zero.
    SDL_GetWindowSize(window_, &ww, &wh);
    const vec2 d = drawableSize();
    const float sx = ww > 0 ? d.x / static_cast<float>(ww) : 1, sy = wh > 0 ? d.y / static_cast<float>(wh) : 1;
    return vec2(x * sx, d.y - y * sy);
}

void Window::Poll(std::vector<WindowEvent>& out) {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent w;
        switch (e.type) {
            // SDL also sends a quit when the last window closes, so one click on the close button
            // can append Close twice.
            case SDL_QUIT:
                out.push_back(WindowEvent{WindowEvent::Kind::Close, {}, {}});
                break;
            case SDL_WINDOWEVENT:
                // SDL reports this for resizes by the player and by the program alike. The event
                // carries screen points, so the drawable size is asked for afresh.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    out.push_back(WindowEvent{WindowEvent::Kind::Resize, drawableSize(), {}});
                else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    out.push_back(WindowEvent{WindowEvent::Kind::Close, {}, {}});
                break;
            case SDL_MOUSEBUTTONDOWN:
                // A press while a finger holds the pointer is dropped, and as mouseDown_ then
                // stays false, its moves and release are dropped too.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ >= 0) break;
                mouseDown_ = true;
                out.push_back(WindowEvent{WindowEvent::Kind::Press, ToPixels(static_cast<float>(e.button.x),
                                                                             static_cast<float>(e.button.y)), {}});
                break;
            case SDL_MOUSEMOTION:
                // Without a press, motion is mere hovering and is not reported.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                out.push_back(WindowEvent{WindowEvent::Kind::Move, ToPixels(static_cast<float>(e.motion.x),
                                                                            static_cast<float>(e.motion.y)), {}});
                break;
            case SDL_MOUSEBUTTONUP:
                // Only a press that was passed on gets a release, so the two always come in pairs.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                out.push_back(WindowEvent{WindowEvent::Kind::Release, ToPixels(static_cast<float>(e.button.x),
                                                                               static_cast<float>(e.button.y)), {}});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const long long id = static_cast<long long>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    if (finger_ >= 0 || mouseDown_) break;  // a further finger: ignored
                    finger_ = id;
                    w.kind = WindowEvent::Kind::Press;
                } else if (id != finger_) {
                    break;
                } else if (e.type == SDL_FINGERUP) {
                    // The next finger to go down becomes the pointer; one that is already resting
                    // on the screen does not take over.
                    finger_ = -1;
                    w.kind = WindowEvent::Kind::Release;
                } else {
                    w.kind = WindowEvent::Kind::Move;
                }
                // Touch positions are fractions of the window, origin top-left.
                const vec2 d = drawableSize();
                // On a 1080x1920 drawable a touch at (0.25, 0.75) becomes (270, 1920 - 1440) =
                // (270, 480).
                w.pos = vec2(e.tfinger.x * d.x, d.y - e.tfinger.y * d.y);
                out.push_back(w);
                break;
            }
            case SDL_KEYDOWN:
                // Holding a key gives one Key event, not a stream of them.
                if (e.key.repeat) break;
                out.push_back(WindowEvent{WindowEvent::Kind::Key, {}, SDL_GetKeyName(e.key.keysym.sym)});
                break;
            default:
                break;
        }
    }
}

}  // namespace gr
