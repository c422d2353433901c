/*
 * Turns the state of the local services into pictures and labels in a batch. Draw asks ShownBy
 * what is up, LayoutFor turns that and the screen size into rectangles, and two helpers add the
 * labels and buttons after the background. DrawFailure takes a reason text in place of the
 * services and uses neither of the first two. Labels and cached texts are kept between frames, so
 * unchanged text is not set again; both screens share title_ and line_.
 */
#include "render/Overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "platform/services/LocalServices.h"
#include "render/CanvasPass.h"
#include "render/TextDrawer.h"
#include "render/UiBatch.h"

namespace gr {

namespace {
Rect Centred(vec2 c, vec2 size) { return Rect{c - size * 0.5f, c + size * 0.5f}; }
}  // namespace

Overlay::Shown Overlay::ShownBy(const LocalServices& services) {
    if (const LocalServices::Ad* ad = services.shownAd())
        return ad->kind == LocalServices::AdKind::Rewarded ? Shown::Rewarded : Shown::Interstitial;
    return services.settingsShown() ? Shown::Settings : Shown::None;
}

Overlay::Layout Overlay::LayoutFor(Shown shown, vec2 screen) {
    Layout l;
    // The smaller ratio lets the 1080 x 1920 design fit in both directions: 1080 x 2400 gives
    // min(1, 1.25) = 1, and 1920 x 1080 gives min(1.78, 0.56) = 0.56.
    l.unit = std::min(screen.x / 1080, screen.y / 1920);
    const float u = l.unit, cx = screen.x * 0.5f;
    switch (shown) {
        case Shown::None:
            break;
        case Shown::Interstitial:
            l.panel = Rect{vec2(0), screen};
            // The centre follows the screen's height while the size follows the unit, so a taller
            // screen moves the button without stretching it. At 1080 x 1920 it spans y 506 to 646.
            l.close = Centred(vec2(cx, screen.y * 0.3f), vec2(440, 140) * u);
            break;
        case Shown::Rewarded:
            l.panel = Rect{vec2(0), screen};
            l.watch = Centred(vec2(cx, screen.y * 0.36f), vec2(660, 150) * u);
            l.close = Centred(vec2(cx, screen.y * 0.25f), vec2(440, 130) * u);
            break;
        case Shown::Settings:
            l.panel = Centred(screen * 0.5f, vec2(860, 640) * u);
            // Measured in units from the middle of the screen, like the panel, so that it stays
            // inside on a tall screen: it reaches 265 units below the middle, the panel 320.
            l.close = Centred(vec2(cx, screen.y * 0.5f - 200 * u), vec2(440, 130) * u);
            break;
    }
    return l;
}

void Overlay::Text(Label& label, const char* text, float size, vec2 centre, vec2 box, UiBatch& batch) {
    if (label.text != text) label.SetText(text);
    label.fontSize = size;
    text_.Draw(label, glm::mat4(1), Centred(centre, box), Color{}, batch);
}

void Overlay::ButtonAt(Label& label, const Rect& r, const char* text, const Color& colour, float unit,
                       UiBatch& batch) {
    pictures_.Picture(glm::mat4(1), r.min, r.max, "ui/button", colour, 1, batch);
    // The button's rectangle is also the text's box, so TextDrawer shrinks a caption that is too
    // wide for it.
    Text(label, text, 54 * unit, r.center(), r.size(), batch);
}

void Overlay::Draw(const LocalServices& services, vec2 screen, UiBatch& batch) {
    const Shown shown = ShownBy(services);
    if (shown == Shown::None) return;
    const Layout l = LayoutFor(shown, screen);
    const float u = l.unit;
    const vec2 mid(screen.x * 0.5f, 0);
    pictures_.Picture(glm::mat4(1), l.panel.min, l.panel.max, shown == Shown::Settings ? "ui/panel" : "",
                      shown == Shown::Settings ? Color{} : Color{0.05f, 0.06f, 0.12f, 0.93f}, 1, batch);
    // The settings have no countdown, so this branch ends before the advertisement's seconds are
    // asked for.
    if (shown == Shown::Settings) {
        Text(title_, "SETTINGS", 80 * u, vec2(mid.x, screen.y * 0.5f + 190 * u), vec2(800, 120) * u, batch);
        Text(line_, "Local play: nothing leaves this machine.", 40 * u, vec2(mid.x, screen.y * 0.5f + 40 * u),
             vec2(780, 100) * u, batch);
        ButtonAt(closeLabel_, l.close, "CLOSE", Color{0.55f, 0.58f, 0.66f, 1}, u, batch);
        return;
    }
    const bool rewarded = shown == Shown::Rewarded;
    Text(title_, rewarded ? "REWARDED AD" : "ADVERTISEMENT", 90 * u, vec2(mid.x, screen.y * 0.68f),
         vec2(1000, 140) * u, batch);
    Text(line_, rewarded ? "Watch to the end for the reward" : "The game goes on when it closes", 44 * u,
         vec2(mid.x, screen.y * 0.6f), vec2(1000, 90) * u, batch);
    // The countdown, in whole seconds (updated when the number changes).
    const double left = services.shownAdSecondsLeft();
    // Rounds up, so 2.3 shows 3 and the number stays at 1 until the time is over. The tiny
    // subtraction keeps rounding noise from adding a second: 3.0000000001 shows 3, not 4.
    const int seconds = static_cast<int>(std::ceil(left - 1e-9));
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        secondsText_ = seconds > 0 ? std::to_string(seconds) : "";
    }
    Text(count_, secondsText_.c_str(), 180 * u, vec2(mid.x, screen.y * 0.48f), vec2(400, 220) * u, batch);
    if (rewarded) ButtonAt(watchLabel_, l.watch, "WATCH TO THE END", Color{0.2f, 0.75f, 0.42f, 1}, u, batch);
    ButtonAt(closeLabel_, l.close, "CLOSE", Color{0.55f, 0.58f, 0.66f, 1}, u, batch);
}

namespace {
// The longest line of the error screen's reason, in characters.
constexpr size_t kFailureLineLength = 40;
}  // namespace

void Overlay::DrawFailure(const std::string& why, vec2 screen, UiBatch& batch) {
    const float u = std::min(screen.x / 1080.0f, screen.y / 1920.0f);
    const float mid = screen.x * 0.5f;
    pictures_.Picture(glm::mat4(1), vec2(0), screen, "", Color{0.12f, 0.03f, 0.04f, 0.96f}, 1, batch);
    Text(title_, "THE GAME CANNOT GO ON", 80 * u, vec2(mid, screen.y * 0.7f), vec2(1000, 130) * u, batch);
    // The lines are rebuilt when the reason differs from the last one. An empty reason equals the
    // initial failure_ and leaves no lines.
    if (why != failure_) {
        failure_ = why;
        failureLines_.clear();
        std::string line;
        for (size_t at = 0; at < why.size();) {
            size_t end = why.find(' ', at);
            if (end == std::string::npos) end = why.size();
            const std::string word = why.substr(at, end - at);
            // The 1 is the joining space: 34 characters and a word of 5 make 40 and stay together,
            // while a word of 6 starts a new line. A word longer than the limit gets a line of its
            // own, uncut, which TextDrawer shrinks if it is wider than the box.
            if (!line.empty() && line.size() + 1 + word.size() > kFailureLineLength) {
                failureLines_.emplace_back().SetText(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
            // Steps over the space. After the last word this is size + 1, which also ends the
            // loop.
            at = end + 1;
        }
        if (!line.empty()) failureLines_.emplace_back().SetText(line);
    }
    float y = screen.y * 0.58f;
    for (Label& l : failureLines_) {
        // The label's own text is passed, so Text finds it equal and does not call SetText with a
        // pointer into the string being replaced.
        Text(l, l.text.c_str(), 40 * u, vec2(mid, y), vec2(1000, 60) * u, batch);
        y -= 60 * u;
    }
    Text(line_, "Close the window or press Escape", 44 * u, vec2(mid, screen.y * 0.28f), vec2(1000, 90) * u,
         batch);
}

}  // namespace gr
