#pragma once
// The local services' overlays, drawn over the game in screen pixels:
//   an interstitial: the whole screen darkened, "ADVERTISEMENT", the seconds
//       until it closes and a CLOSE button
//   a rewarded advertisement: "REWARDED AD", the seconds left, "WATCH TO THE
//       END" (the reward, as the options say) and CLOSE (no reward)
//   the settings panel: a small panel with a CLOSE button
//   the error screen: the whole screen darkened, "THE GAME CANNOT GO ON", the
//       reason (a scene that could not be loaded) and how to close the game
// The layout is shared with the window, which sends the overlay's taps to
// its buttons (and none to the game while it shows).
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace gr {

class CanvasPass;
class LocalServices;
class TextDrawer;
class UiBatch;

class Overlay {
public:
    enum class Shown { None, Interstitial, Rewarded, Settings };
    // Where the overlay's parts are on a screen, in pixels (origin bottom-left).
    struct Layout {
        Rect panel;         // what is darkened
        Rect close;         // the CLOSE button
        Rect watch;         // WATCH TO THE END (rewarded only; empty otherwise)
        float unit = 1;     // pixels per pixel of the 1080 x 1920 screen the overlay is drawn for
    };

    Overlay(const CanvasPass& pictures, TextDrawer& text) : pictures_(pictures), text_(text) {}

    // What the services show now (an advertisement before the settings panel).
    static Shown ShownBy(const LocalServices& services);
    static Layout LayoutFor(Shown shown, vec2 screen);
    // Adds the overlay the services show (nothing when none).
    void Draw(const LocalServices& services, vec2 screen, UiBatch& batch);
    // Adds the error screen that tells why the game cannot go on.
    void DrawFailure(const std::string& why, vec2 screen, UiBatch& batch);

private:
    void Text(Label& label, const char* text, float size, vec2 centre, vec2 box, UiBatch& batch);
    void ButtonAt(Label& label, const Rect& r, const char* text, const Color& colour, float unit, UiBatch& batch);

    const CanvasPass& pictures_;
    TextDrawer& text_;
    Label title_, line_, count_, watchLabel_, closeLabel_;
    std::string failure_;              // the reason the error screen shows,
    std::vector<Label> failureLines_;  // broken into lines at spaces (when it changes)
    int shownSeconds_ = -1;
    std::string secondsText_;
};

}  // namespace gr
