#pragma once
// Plays the game in a window (app/Window.h), drawn by the renderer
// (render/FrameRenderer.h), with the same play session as headless runs
// (app/PlaySession.h): the logic runs at its fixed step of 1/fps real seconds,
// paced by the wall clock through an accumulator that runs at most
// kMaxStepsPerDraw steps per drawn frame (after a stall the game slows down
// instead of spiralling), and drawing reads the scene without changing it. So
// the same options and input give the same summary as headless.
//
// The player's pointer and keys go to the game as the actions of an input
// script, applied before the next frame; a press and a release never land in
// the same frame (the release waits for the next one). Escape, closing the
// window and SIGINT/SIGTERM end the play with the summary; every change was
// saved already. While an advertisement or the settings panel of the local
// services shows, taps go to that overlay and not to the game. F12 and
// --screenshot-at write pictures; --record writes every action applied to the
// game (the window's size, taps, drags, keys and the advertisements closing,
// at their frames) as an input script that --input replays headless to the
// same summary. With --watch, content that no longer validates is told in the
// window's title until it does again (the old scene plays on).
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/PlaySession.h"
#include "app/Window.h"
#include "platform/core/Math.h"
#include "render/FrameRenderer.h"

namespace gr {

struct WindowOptions {
    vec2 size{540, 960};                     // window size in screen points
    double speed = 1;                        // game seconds per wall-clock second; 0: as fast as frames go
    std::vector<std::string> screenshotFiles;  // PNG files, one per instant (or one, numbered)
    std::vector<double> screenshotAt;        // real seconds since launch (the game's clock)
};

// A play in the window, step by step (WindowRunner::Run plays one through).
class WindowPlay {
public:
    // At most this many logic steps run per drawn frame.
    static constexpr int kMaxStepsPerDraw = 4;

    WindowPlay(const PlayOptions& options, const WindowOptions& window, std::ostream& err);
    ~WindowPlay();
    WindowPlay(const WindowPlay&) = delete;
    WindowPlay& operator=(const WindowPlay&) = delete;

    // Opens the window and the renderer; returns the reason when they cannot be had.
    std::string OpenWindow();
    // Opens the play session at the window's drawable size; its exit code (0 when it runs).
    int OpenPlay();
    // Reads the window's events and runs the steps the wall clock owes (all
    // kMaxStepsPerDraw of them at speed 0), drawing the last; false once the play is over.
    bool Tick();
    // Saves, prints the summary and returns the exit code.
    int Finish(std::ostream& out);

    PlaySession& session() { return *session_; }
    Window& window() { return win_; }
    const FrameRenderer& renderer() const { return renderer_; }
    // Whether the window still draws (false after a GL error: the play went on headless).
    bool drawing() const { return drawing_; }

private:
    void ReadEvents();
    bool OverlayTakes(const WindowEvent& e);
    void OverlayTap(vec2 pixel);
    void FeedLive();
    bool ScreenshotDue(double frameTime) const;
    void DrawFrame();
    void Shoot(const std::string& path, int w, int h);
    void FallBack(const std::string& why);
    void ShowWatchProblem();

    PlayOptions options_;
    WindowOptions window_;
    std::ostream& err_;
    Window win_;
    FrameRenderer renderer_;
    std::unique_ptr<PlaySession> session_;
    std::vector<WindowEvent> events_;
    std::vector<InputAction> pending_;
    size_t nextShot_ = 0;
    uint64_t lastTick_ = 0;
    double owed_ = 0;
    bool f12_ = false;
    bool drawNow_ = false;
    bool drawing_ = true;
    std::string shownProblem_;  // the watch's problem the title tells ("" when none)
};

class WindowRunner {
public:

    // Plays in a window. When no window or GL ES 3 context can be had (or a
    // shader does not build), nothing has run yet: `noWindow` gets the reason
    // and the result is -1, for the caller to play headless instead.
    // Otherwise returns the exit code as HeadlessRunner::Run does.
    static int Run(const PlayOptions& options, const WindowOptions& window, std::ostream& out, std::ostream& err,
                   std::string& noWindow);

    // The file the i-th of n pictures goes to: the i-th file when there is one
    // per instant, else the one file numbered ("shot.png" -> "shot-2.png").
    static std::string ScreenshotPath(const std::vector<std::string>& files, size_t i);
};

}  // namespace gr
