// The shipped HUD, authored for a 1080 x 1920 screen, on the screens of phones
// from 9:16 to 9:21 and of a 3:4 tablet: its canvas scaler keeps every
// rectangle on the screen, and the buttons of the start screen apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/ShippedGame.h"

namespace {

using namespace gr;

// One screen to try the HUD on. The size is width then height, in the same units as the rectangles
// Inside compares it with; the name only labels a failure.
struct Screen {
    const char* name;
    vec2 size;
};
const Screen kScreens[] = {
    {"9:16", {1080, 1920}}, {"9:19.5", {1080, 2340}}, {"9:21", {1080, 2520}},
    {"3:4 tablet", {1536, 2048}}, {"a small 9:16", {540, 960}},
};

// Every object under a screen canvas that shows something or takes taps.
void Shown(const SceneObject& o, bool underCanvas, std::vector<const RectTransform*>& out) {
    // The flag is passed by value, so a canvas found here marks its own subtree and not its
    // siblings. Once set it stays set further down, whatever mode a nested canvas has.
    if (const Canvas* c = o.GetComponent<Canvas>(); c && c->renderMode == Canvas::RenderMode::ScreenSpace)
        underCanvas = true;
    const RectTransform* r = o.GetComponent<RectTransform>();
    if (underCanvas && r && (o.GetComponent<Image>() || o.GetComponent<Label>() || o.GetComponent<Button>()))
        out.push_back(r);
    // Inactive objects are not filtered out, so a hidden panel must fit the screen as well.
    for (const Transform* child : o.transform().children()) Shown(child->object(), underCanvas, out);
}

bool Inside(const Rect& r, vec2 screen) {
    // Half a unit of tolerance for rounding: on a 1080 wide screen a right edge at 1080.5 passes
    // and one at 1080.6 fails.
    const float slack = 0.5f;
    return r.min.x >= -slack && r.min.y >= -slack && r.max.x <= screen.x + slack && r.max.y <= screen.y + slack;
}

// The comparisons are strict, so buttons that only share an edge, such as 0 to 100 and 100 to 200,
// do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(HudFitTest, EveryRectangleIsOnScreenAndTheStartButtonsStandApart) {
    for (const char* scene : {"Loading", "Meadow", "Harbor"})
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(scene) + " on " + screen.name);
            test::ShippedGame game;
            // Screen size and saved values are set before the load, so the scene starts with them.
            game.engine().SetScreenSize(screen.size);
            game.engine().store().SetInt("ninjalockstate", 1);  // a second character: FIGHTERS shows
            game.engine().store().SetInt("gem", 300);           // the upgrade is offered
            ASSERT_EQ(game.Load(scene), "");
            for (int i = 0; i < 3; ++i) game.engine().Frame(1.0 / 60);
            std::vector<const RectTransform*> shown;
            for (const SceneObject* root : game.engine().activeScene().roots()) Shown(*root, false, shown);
            // Without this an empty list would pass every check below.
            ASSERT_FALSE(shown.empty());
            std::vector<const RectTransform*> buttons;
            for (const RectTransform* r : shown) {
                const Rect rect = r->screenRect();
                EXPECT_TRUE(Inside(rect, screen.size))
                    << r->object().path() << " reaches (" << rect.min.x << ", " << rect.min.y << ")-(" << rect.max.x
                    << ", " << rect.max.y << ")";
                // Only active buttons are compared, as those of hidden panels may share a place
                // with visible ones.
                if (r->object().activeInHierarchy() && r->object().GetComponent<Button>()) buttons.push_back(r);
            }
            // Starting j at i + 1 takes each pair once and never a button with itself.
            for (size_t i = 0; i < buttons.size(); ++i)
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(Overlap(buttons[i]->screenRect(), buttons[j]->screenRect()))
                        << buttons[i]->object().path() << " overlaps " << buttons[j]->object().path();
        }
}

}  // namespace
