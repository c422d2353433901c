/*
 * Runs a PlaySession behind a window, in the order OpenWindow, OpenPlay, Tick until it returns
 * false, then Finish. Each Tick queues the player's events in pending_, works out how many fixed
 * steps the wall clock owes, and before each step hands the session the input that may go into
 * that frame. The engine draws through a callback to DrawFrame, which acts only on steps that Tick
 * has marked with drawNow_. After a GL error drawing_ turns false for good: the window closes and
 * the same session carries on, unpaced and without window input.
 */
#include "app/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/services/LocalServices.h"
#include "render/FrameRenderer.h"
#include "render/Gl.h"
#include "render/Overlay.h"
#include "render/Screenshot.h"

namespace gr {

namespace fs = std::filesystem;

namespace {

// The window's title.
constexpr const char* kTitle = "gaterun";

// Clock values are sums of frame steps; allow for their rounding.
constexpr double kEpsilon = 1e-9;

// Moves are left out on purpose: FeedLive limits presses and releases per frame, while a drag may
// pass many positions at once.
bool IsPointer(const InputAction& a) {
    return a.kind == InputAction::Kind::Press || a.kind == InputAction::Kind::Release;
}

// A resize becomes a Screen action whose pos is the new drawable size. The default case is meant
// for keys; ReadEvents deals with Close itself and never sends it here.
InputAction ActionOf(const WindowEvent& e) {
    InputAction a;
    a.pos = e.pos;
    switch (e.kind) {
        case WindowEvent::Kind::Press: a.kind = InputAction::Kind::Press; break;
        case WindowEvent::Kind::Move: a.kind = InputAction::Kind::Move; break;
        case WindowEvent::Kind::Release: a.kind = InputAction::Kind::Release; break;
        case WindowEvent::Kind::Resize: a.kind = InputAction::Kind::Screen; break;
        default:
            a.kind = InputAction::Kind::Key;
            a.name = e.key;
            break;
    }
    return a;
}

}  // namespace

WindowPlay::WindowPlay(const PlayOptions& options, const WindowOptions& window, std::ostream& err)
    : options_(options), window_(window), err_(err) {}

WindowPlay::~WindowPlay() {
    // The session's engine draws through this play: it goes first.
    session_.reset();
}

std::string WindowPlay::OpenWindow() {
    if (std::string why = win_.Open(window_.size, kTitle); !why.empty()) return why;
    // The renderer needs the GL context that Open has just made current. If it fails, the window
    // is closed again so that the caller can play without one.
    if (std::string why = renderer_.Init(options_.contentDir); !why.empty()) {
        win_.Close();
        return why;
    }
    return "";
}

int WindowPlay::OpenPlay() {
    PlayOptions options = options_;
    // Needs the open window: a closed one would give the session a screen of 0 x 0.
    options.screenSize = win_.drawableSize();
    options.showsSettings = true;
    // A scene that cannot be loaded is shown on the error screen until the player closes the game.
    options.stopsOnLoadFailure = false;
    session_ = std::make_unique<PlaySession>(options, err_);
    // The clock starts before the session opens, so the time spent opening counts as owed in the
    // first Tick, up to the cap there.
    lastTick_ = SDL_GetPerformanceCounter();
    return session_->Open([this](Engine& engine) {
        engine.log().Info("Window: " + gl::DriverText() + ", " + std::to_string(int(engine.screenSize().x)) + "x" +
                          std::to_string(int(engine.screenSize().y)) + " pixels, video driver " + win_.driver());
        engine.draw = [this] { DrawFrame(); };
    });
}

bool WindowPlay::Tick() {
    PlaySession& s = *session_;
    ReadEvents();
    if (s.Done()) return false;
    const double dt = s.frameSeconds();
    // Kept as it is at speed 0 and after drawing has stopped: a full batch runs with no waiting.
    int steps = kMaxStepsPerDraw;
    if (drawing_ && window_.speed > 0) {
        const uint64_t now = SDL_GetPerformanceCounter();
        // owed_ is in game seconds, hence the factor of speed. With dt 0.02 and 0.05 owed, 2 steps
        // run and 0.01 is carried over to the next Tick.
        owed_ += static_cast<double>(now - lastTick_) / static_cast<double>(SDL_GetPerformanceFrequency()) *
                 window_.speed;
        lastTick_ = now;
        // A stall owes at most a few steps: the game slows down rather than spiral.
        owed_ = std::min(owed_, kMaxStepsPerDraw * dt);
        // The epsilon lets a sum that rounding left just under a whole step count as that step.
        steps = static_cast<int>((owed_ + kEpsilon) / dt);
        if (steps == 0) {
            // The missing game time is turned back into wall time: dt 0.02 with 0.005 owed at
            // speed 2 waits 7.5 ms, cut to 7. The minimum of 1 ms keeps the loop from spinning.
            const double wait = (dt - owed_) / window_.speed;
            SDL_Delay(static_cast<Uint32>(std::max(1.0, wait * 1000)));
            return true;
        }
        owed_ -= steps * dt;
    }
    for (int i = 0; i < steps && !s.Done(); ++i) {
        // Of several owed steps only the last is drawn, plus an earlier one if a picture falls due
        // at its frame time.
        drawNow_ = drawing_ && (i == steps - 1 || ScreenshotDue(s.nextFrameTime()));
        FeedLive();
        s.Step();
        // drawing_ is tested again because DrawFrame may have fallen back to headless during the
        // step, which closes the window.
        if (drawNow_ && drawing_) win_.Swap();
    }
    ShowWatchProblem();
    return !s.Done();
}

void WindowPlay::ShowWatchProblem() {
    const std::string& problem = session_->watchProblem();
    // Tick calls this every time; the title is touched only when the text differs from what it
    // already tells.
    if (problem == shownProblem_) return;
    shownProblem_ = problem;
    if (problem.empty()) {
        win_.SetTitle(kTitle);
        return;
    }
    // What changed and the first problem, on one line: "gaterun: scenes/Meadow.json changed, and
    // the content has problems; Meadow keeps running: scenes/Meadow.json: Level1/...".
    // The problems follow on lines of their own, each indented by two spaces.
    std::string shown = problem;
    if (const size_t first = problem.find('\n'); first != std::string::npos) {
        const size_t second = problem.find('\n', first + 1);
        // The 3 skips the line break and the two spaces of indent. For "A\n  B\n  C" first is 1
        // and second is 5, so 5 - 1 - 3 = 1 character is taken and the title reads "A B". With no
        // second break the rest of the text is taken.
        const size_t length = second == std::string::npos ? std::string::npos : second - first - 3;
        shown = problem.substr(0, first) + " " + problem.substr(first + 3, length);
    }
    win_.SetTitle(std::string(kTitle) + ": " + shown);
}

int WindowPlay::Finish(std::ostream& out) { return session_->Finish(out); }

void WindowPlay::ReadEvents() {
    PlaySession& s = *session_;
    // Poll appends, so the events of the last Tick have to go first.
    events_.clear();
    if (drawing_) win_.Poll(events_);
    for (const WindowEvent& e : events_) {
        switch (e.kind) {
            case WindowEvent::Kind::Close:
                s.Quit();
                break;
            case WindowEvent::Kind::Key:
                if (e.key == "Escape")
                    s.Quit();
                else if (e.key == "F12")
                    f12_ = true;
                else
                    pending_.push_back(ActionOf(e));
                break;
            case WindowEvent::Kind::Resize:
                pending_.push_back(ActionOf(e));
                break;
            default:
                if (!OverlayTakes(e)) pending_.push_back(ActionOf(e));
                break;
        }
    }
}

// Says whether a pointer event belongs to the overlay and so must be kept from the game. While an
// overlay shows, presses and moves are swallowed and the release is what acts as the tap.
bool WindowPlay::OverlayTakes(const WindowEvent& e) {
    const LocalServices* services = session_->services();
    if (!services || (!services->shownAd() && !services->settingsShown())) return false;
    // A press that began before the overlay still ends in the game, so that it is not left held.
    if (e.kind == WindowEvent::Kind::Release && session_->engine().input().GetMouseButton()) return false;
    if (e.kind == WindowEvent::Kind::Release) OverlayTap(e.pos);
    return true;
}

// Relies on OverlayTakes having found services and an overlay on show. A tap outside the buttons
// changes nothing.
void WindowPlay::OverlayTap(vec2 pixel) {
    LocalServices* services = session_->services();
    const Overlay::Shown shown = Overlay::ShownBy(*services);
    const Overlay::Layout layout = Overlay::LayoutFor(shown, session_->engine().screenSize());
    if (shown == Overlay::Shown::Settings) {
        if (layout.close.Contains(pixel)) services->CloseSettings();
        return;
    }
    // Closed early, a rewarded advertisement pays nothing; watched to the end, what the options say.
    if (layout.close.Contains(pixel))
        services->CloseAd(false);
    else if (shown == Overlay::Shown::Rewarded && layout.watch.Contains(pixel))
        services->CloseAd(services->options().rewardedEarned);
}

// With Press, Move, Release, Key waiting, the first call passes Press and Move and stops at
// Release; the next passes Release and Key. Whatever stands behind the stop waits too, so the
// order is kept, and a quick tap still spans two frames.
void WindowPlay::FeedLive() {
    // A press and a release never go in one frame.
    size_t n = 0;
    bool pointerChanged = false;
    for (; n < pending_.size(); ++n) {
        if (IsPointer(pending_[n])) {
            if (pointerChanged) break;
            pointerChanged = true;
        }
        session_->Live(pending_[n]);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
}

// Looks only at the next instant in the list, so one that is earlier than its predecessor waits
// behind it. DrawFrame, not this, moves nextShot_ on.
bool WindowPlay::ScreenshotDue(double frameTime) const {
    return nextShot_ < window_.screenshotAt.size() && window_.screenshotAt[nextShot_] <= frameTime + kEpsilon;
}

void WindowPlay::DrawFrame() {
    if (!drawNow_ || !drawing_) return;
    Engine& engine = session_->engine();
    FrameContext context;
    context.services = session_->services();
    context.pressed = session_->pressedButton();
    context.failure = &session_->loadFailure();
    renderer_.Draw(engine, context);
    // Checked before any picture is taken, so a frame that failed to draw is not written to a
    // file.
    if (std::string e = gl::Errors("drawing frame " + std::to_string(engine.clock().frameCount())); !e.empty()) {
        FallBack(e);
        return;
    }
    const int w = static_cast<int>(engine.screenSize().x), h = static_cast<int>(engine.screenSize().y);
    const double now = engine.clock().realtimeSinceStartup();
    // Several instants may fall within one frame; each gets its own file of the same picture.
    // nextShot_ advances even when saving fails, so a bad path is not tried again every frame.
    while (nextShot_ < window_.screenshotAt.size() && window_.screenshotAt[nextShot_] <= now + kEpsilon) {
        Shoot(WindowRunner::ScreenshotPath(window_.screenshotFiles, nextShot_), w, h);
        ++nextShot_;
    }
    // The request stays set until a frame is really drawn, since F12 may arrive on a Tick that
    // runs no step.
    if (f12_) {
        f12_ = false;
        const fs::path file =
            fs::path(options_.dataDir) / ("screenshot-" + std::to_string(engine.clock().frameCount()) + ".png");
        Shoot(file.string(), w, h);
    }
}

// A picture that cannot be saved costs a warning in the log, not the play. This runs before Tick
// swaps, as the back buffer's contents are undefined afterwards.
void WindowPlay::Shoot(const std::string& path, int w, int h) {
    Engine& engine = session_->engine();
    std::string error = Screenshot::Save(path, w, h);
    if (error.empty())
        engine.log().Info("Window: picture written to " + path);
    else
        engine.log().Warning("Window: " + error);
}

void WindowPlay::FallBack(const std::string& why) {
    // Drawing went wrong: the play goes on headless rather than show garbage.
    err_ << "gaterun: the window stops drawing (" << why << "); playing on headless\n";
    session_->engine().log().Warning("Window: " + why + "; playing on headless");
    // Cleared before the window closes: Tick, ReadEvents and DrawFrame all test it before they
    // touch the window or the renderer.
    drawing_ = false;
    win_.Close();
    // Nothing shows an error screen any more.
    session_->StopOnLoadFailure();
}

// With the single file "out/shot.png", picture 0 goes there and picture 1 to "out/shot-2.png".
// With no files the names are "screenshot-1.png" and so on. With two files, picture 2 has none of
// its own and gets the first name numbered "-3".
std::string WindowRunner::ScreenshotPath(const std::vector<std::string>& files, size_t i) {
    if (files.empty()) return "screenshot-" + std::to_string(i + 1) + ".png";
    if (i < files.size() && files.size() > 1) return files[i];
    if (i == 0) return files[0];
    const fs::path p(files[0]);
    return (p.parent_path() / (p.stem().string() + "-" + std::to_string(i + 1) + p.extension().string())).string();
}

int WindowRunner::Run(const PlayOptions& options, const WindowOptions& window, std::ostream& out,
                      std::ostream& err, std::string& noWindow) {
    WindowPlay play(options, window, err);
    noWindow = play.OpenWindow();
    if (!noWindow.empty()) return -1;
    // A session that does not open ends here with its own code, without a call to Finish.
    if (int code = play.OpenPlay(); code != 0) return code;
    // The body is empty because Tick does the work and also the waiting.
    while (play.Tick()) {
    }
    return play.Finish(out);
}

}  // namespace gr
