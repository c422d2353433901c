// The user-interface model: rectangles on an 800 x 600 screen, images,
// rich-text labels, buttons and pointer routing, sliders, horizontal layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/EngineClasses.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiInput.h"

using namespace gr;

namespace {

// Gives the fixture a fixed screen, so that the expected pixels in the tests can be written as
// plain numbers.
EngineConfig Screen800x600() {
    EngineConfig c;
    c.screenSize = vec2(800, 600);
    return c;
}

// Placement values for AddRect. By default a 100 x 100 rectangle sits in the middle of its parent.
// The tests fill it by position in braces, so the order of the members matters.
struct RectAt {
    vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, size{100, 100}, pos{0};
};

class UiTest : public ::testing::Test {
protected:
    // The scene is made before the canvas object, so that the canvas and everything the tests put
    // under it belong to that scene. The store is kept in memory.
    UiTest() : engine(Screen800x600()) {
        engine.store().OpenInMemory();
        engine.NewScene("ui");
        canvasObject = engine.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    // Without a parent the rectangle goes directly under the canvas. The fields are written
    // straight into the component, so no layout has run when it returns.
    RectTransform* AddRect(const std::string& name, const RectAt& s, Transform* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name, parent ? parent : &canvasObject->transform());
        auto* r = o->AddComponent<RectTransform>();
        r->anchorMin = s.anchorMin;
        r->anchorMax = s.anchorMax;
        r->pivot = s.pivot;
        // Added to the distance between the anchors: it is the size itself only where the two
        // anchors coincide, and a negative value leaves margins where they are apart.
        r->sizeDelta = s.size;
        r->anchoredPosition = s.pos;
        return r;
    }
    Button* AddButton(const std::string& name, vec2 min, vec2 max, Transform* parent = nullptr) {
        // With anchors and pivot at zero, the anchored position is the lower left corner. Under an
        // unscaled canvas min and max are then screen pixels.
        RectTransform* r = AddRect(name, {vec2(0), vec2(0), vec2(0), max - min, min}, parent);
        return r->object().AddComponent<Button>();
    }
    // Each frame runs the layout and moves the tweens by dt seconds.
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    Engine engine;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

void ExpectRect(const Rect& r, vec2 min, vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3) << what;
}

TEST_F(UiTest, AnchorsPivotAndSizePlaceTheRectangleOnTheScreen) {
    // The size is the stretch between the anchors plus the given size, and the pivot lies at the
    // anchors' place plus the offset. The top strip is 800 - 100 = 700 wide, and its pivot height
    // is 600 - 30 = 570, so with a height of 120 it covers 450 to 570.
    struct Case {
        const char* name;
        RectAt rect;
        vec2 min, max;
    } cases[] = {
        {"centre", {vec2(0.5f), vec2(0.5f), vec2(0.5f), {100, 50}, {0, 0}}, {350, 275}, {450, 325}},
        {"bottom-left", {vec2(0), vec2(0), vec2(0), {100, 50}, {10, 20}}, {10, 20}, {110, 70}},
        {"top-right", {vec2(1), vec2(1), vec2(1), {100, 50}, {-10, -10}}, {690, 540}, {790, 590}},
        {"stretched with margins", {vec2(0), vec2(1), vec2(0.5f), {-20, -20}, {0, 0}}, {10, 10}, {790, 590}},
        {"bottom strip", {vec2(0), vec2(1, 0), vec2(0.5f, 0), {0, 80}, {0, 0}}, {0, 0}, {800, 80}},
        // The level bar slides by its pivot: the pivot point stays, the rectangle moves.
        {"pivot below the rectangle", {vec2(0.5f), vec2(0.5f), vec2(0.5f, -2), {100, 50}, {0, 0}}, {350, 400}, {450, 450}},
        {"top strip, pivot at the top", {vec2(0, 1), vec2(1, 1), vec2(0.5f, 1), {-100, 120}, {0, -30}}, {50, 450}, {750, 570}},
    };
    std::vector<RectTransform*> rects;
    for (auto& c : cases) rects.push_back(AddRect(c.name, c.rect));
    // On demand, before any layout has run.
    for (size_t i = 0; i < rects.size(); ++i) ExpectRect(rects[i]->screenRect(), cases[i].min, cases[i].max, cases[i].name);
    // The same rectangles are checked again after a layout pass, because the answer on demand and
    // the laid-out one must agree.
    Frames(1);
    for (size_t i = 0; i < rects.size(); ++i) {
        ExpectRect(rects[i]->screenRect(), cases[i].min, cases[i].max, cases[i].name);
        // The world position is the pivot point in pixels.
        Rect r = rects[i]->screenRect();
        // This also holds for a pivot outside the rectangle: with -2 and a height of 50 the point
        // is 400 - 100 = 300, the middle of the screen.
        vec2 pivotPoint = r.min + r.size() * rects[i]->pivot;
        EXPECT_NEAR(rects[i]->transform().position().x, pivotPoint.x, 1e-3) << cases[i].name;
        EXPECT_NEAR(rects[i]->transform().position().y, pivotPoint.y, 1e-3) << cases[i].name;
    }
}

TEST_F(UiTest, AChildLiesInItsParentsRectangleAndFollowsItsSize) {
    RectTransform* panel = AddRect("Panel", {vec2(0), vec2(0), vec2(0), {200, 100}, {0, 0}});
    // Pinned by its own upper right corner to that of the panel: 200 - 50 = 150 and 100 - 50 = 50
    // give its lower left corner.
    RectTransform* corner = AddRect("Corner", {vec2(1), vec2(1), vec2(1), {50, 50}, {0, 0}}, &panel->transform());
    RectTransform* fill = AddRect("Fill", {vec2(0), vec2(1), vec2(0.5f), {0, 0}, {0, 0}}, &panel->transform());
    Frames(1);
    ExpectRect(corner->screenRect(), {150, 50}, {200, 100}, "corner");
    ExpectRect(fill->screenRect(), {0, 0}, {200, 100}, "fill");
    // No frame runs before the next check, so the child's rectangle must be worked out from the
    // parent's new size. The transform's position is checked only after the layout.
    panel->SetSize(vec2(300, 200));
    ExpectRect(corner->screenRect(), {250, 150}, {300, 200}, "corner on demand");
    Frames(1);
    ExpectRect(corner->screenRect(), {250, 150}, {300, 200}, "corner after layout");
    EXPECT_NEAR(corner->transform().position().x, 300, 1e-3);
    EXPECT_EQ(fill->size(), vec2(300, 200));
}

TEST_F(UiTest, TheScreenSpaceCanvasFollowsTheScreenSize) {
    // Anchored to the middle of the upper edge, so both coordinates show whether the canvas took
    // the new screen size.
    RectTransform* top = AddRect("Top", {vec2(0.5f, 1), vec2(0.5f, 1), vec2(0.5f, 1), {100, 50}, {0, 0}});
    Frames(1);
    EXPECT_NEAR(top->transform().position().y, 600, 1e-3);
    engine.SetScreenSize(vec2(1080, 1920));
    Frames(1);
    EXPECT_NEAR(top->transform().position().x, 540, 1e-3);
    EXPECT_NEAR(top->transform().position().y, 1920, 1e-3);
}

TEST_F(UiTest, ACanvasScalerFitsTheAuthoredScreenToAnyScreen) {
    struct Case {
        const char* name;
        vec2 screen;
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float factor;
    };
    using Mode = CanvasScaler::ScreenMatchMode;
    // The two ratios are screen width / 1080 and screen height / 1920. Expand takes the smaller
    // and Shrink the larger: for the tablet about 1.067 and 1.422. Matching blends the logarithms,
    // so ratios 0.5 and 1 meet at the square root of 0.5, about 0.707, and not at 0.75.
    const Case cases[] = {
        {"the authored screen", {1080, 1920}, Mode::Expand, 0, 1},
        {"half of it", {540, 960}, Mode::Expand, 0, 0.5f},
        {"a taller phone, 9:21", {1080, 2520}, Mode::Expand, 0, 1},
        {"a 3:4 tablet", {1536, 2048}, Mode::Expand, 0, 2048.0f / 1920},
        {"a 3:4 tablet, shrunk", {1536, 2048}, Mode::Shrink, 0, 1536.0f / 1080},
        {"matched to the width", {540, 1920}, Mode::MatchWidthOrHeight, 0, 0.5f},
        {"matched to the height", {540, 1920}, Mode::MatchWidthOrHeight, 1, 1},
        {"halfway on a log scale", {540, 1920}, Mode::MatchWidthOrHeight, 0.5f, std::sqrt(0.5f)},
    };
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = vec2(1080, 1920);
    RectTransform* corner = AddRect("Corner", {vec2(1), vec2(1), vec2(1), {200, 100}, {-20, -40}});
    // Lets the test check that hit testing uses the scaled rectangle, too.
    Button* button = corner->object().AddComponent<Button>();
    for (const Case& c : cases) {
        // Adds the case name to each failure in this round, so the checks below need no message of
        // their own.
        SCOPED_TRACE(c.name);
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        engine.SetScreenSize(c.screen);
        Frames(1);
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4);
        // The canvas measures itself in its own units. The tablet under Expand is 1440 x 1920
        // units: the authored height fits exactly and the width has room to spare.
        EXPECT_NEAR(canvas->localRect().size().x, c.screen.x / c.factor, 1e-2);
        EXPECT_NEAR(canvas->localRect().size().y, c.screen.y / c.factor, 1e-2);
        // The corner rectangle keeps its authored size and offset in canvas units:
        // on screen both are scaled, and world positions stay screen pixels.
        const vec2 topRight = c.screen - vec2(20, 40) * c.factor;
        ExpectRect(corner->screenRect(), topRight - vec2(200, 100) * c.factor, topRight, c.name);
        EXPECT_NEAR(corner->transform().position().x, topRight.x, 1e-2);
        EXPECT_NEAR(corner->transform().position().y, topRight.y, 1e-2);
        // Hit points are screen pixels: five inside the corner must hit and five outside must
        // miss.
        EXPECT_TRUE(button->HitTest(topRight - vec2(5)));
        EXPECT_FALSE(button->HitTest(topRight + vec2(5)));
    }
    // Switched off, the canvas is the screen again.
    scaler->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(canvas->scaleFactor(), 1);
    EXPECT_EQ(canvas->localRect().size(), engine.screenSize());
}

TEST_F(UiTest, LayoutKeepsExplicitPixelPositionsOfInstantiatedAndTweenedImages) {
    RectTransform* panel = AddRect("GemPanel", {vec2(0), vec2(1), vec2(0.5f), {0, 0}, {0, 0}});
    // Its pivot is its upper right corner, so its world position is (780, 580), the goal of the
    // tween below.
    RectTransform* counter = AddRect("Counter", {vec2(1), vec2(1), vec2(1), {80, 40}, {-20, -20}});
    Frames(1);
    Template gem("FlyingGem");
    // Only the size is set on the prototype; anchors and pivot keep their defaults, which the last
    // checks of this test rely on.
    auto* proto = gem.root().AddComponent<RectTransform>();
    proto->sizeDelta = vec2(30, 30);
    // Spawned at a pixel position under the panel, keeping the world position.
    SceneObject* image = engine.Instantiate(gem, vec3(400, 450, 10), quat(1, 0, 0, 0), &panel->transform());
    image->transform().SetLocalScale(vec3(1));
    // The layout must take the world position as given and not put the image back to where its
    // anchors alone would place it.
    Frames(1);
    EXPECT_EQ(image->transform().position(), vec3(400, 450, 10));  // depth is never touched
    vec3 target = counter->transform().position();
    auto* rect = image->GetComponent<RectTransform>();
    // The start is read from the transform and each step writes a world position, so the tween
    // never touches the anchored position itself. The image must live until the tween ends.
    engine.tweens().Vector([image] { return image->transform().position(); }, target, 0.5f,
                           [image](vec3 p) { image->transform().SetPosition(p); });
    // 15 frames of 1/60 s are 0.25 s, half of the tween. The 20 frames further down bring the
    // total to about 0.58 s, past its end.
    Frames(15);
    vec3 mid = image->transform().position();
    EXPECT_GT(mid.x, 400);
    EXPECT_LT(mid.x, target.x);
    Frames(20);
    EXPECT_NEAR(image->transform().position().x, target.x, 1e-3);
    EXPECT_NEAR(image->transform().position().y, target.y, 1e-3);
    // The anchored position took up the move; the screen rectangle is around it.
    EXPECT_NEAR(rect->screenRect().center().x, target.x, 1e-3);
    // A setter afterwards wins again.
    rect->SetAnchoredPosition(vec2(0, 0));
    Frames(1);
    EXPECT_NEAR(image->transform().position().x, 400, 1e-3);
    EXPECT_NEAR(image->transform().position().y, 300, 1e-3);
}

TEST_F(UiTest, AnInstanceKeepingItsLocalPlacementIsPlacedByItsAnchors) {
    RectTransform* holder = AddRect("Holder", {vec2(0), vec2(0), vec2(0), {200, 100}, {0, 0}});
    Template dot("Dot");
    auto* proto = dot.root().AddComponent<RectTransform>();
    // Anchors and pivot in the upper right corner put the pivot point on that corner of the
    // holder, at (200, 100), whatever the dot's own size.
    proto->anchorMin = proto->anchorMax = vec2(1, 1);
    proto->pivot = vec2(1, 1);
    proto->sizeDelta = vec2(10, 10);
    // No position is passed here, so nothing competes with the anchors, unlike an instance spawned
    // at a world position.
    SceneObject* o = engine.Instantiate(dot, &holder->transform());
    Frames(1);
    EXPECT_NEAR(o->transform().position().x, 200, 1e-3);
    EXPECT_NEAR(o->transform().position().y, 100, 1e-3);
}

// Not-a-number is among the inputs because its comparisons are all false, so it can slip through a
// clamp; it must come out as 0.
TEST(ImageFill, TheFillAmountIsClampedToZeroToOne) {
    struct Case {
        float in, out;
    } cases[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto& c : cases) {
        Image image;
        // The setter already stores the clamped value, whereas a direct write leaves the field as
        // it is and fill() has to clamp on reading.
        image.SetFillAmount(c.in);
        EXPECT_FLOAT_EQ(image.fillAmount, c.out) << c.in;
        image.fillAmount = c.in;  // written directly (content, odd values): drawn clamped
        EXPECT_FLOAT_EQ(image.fill(), c.out) << c.in;
    }
}

TEST(LabelText, SpriteTagsAreReadInOrderAndRemovedFromThePlainText) {
    // A tag counts only when it has a number and a closing bracket; the number may be quoted or
    // follow index=. Anything else, such as an unfinished tag or bold markup, stays in the plain
    // text letter for letter.
    struct Case {
        std::string text;
        std::vector<int> tags;
        std::string plain;
    } cases[] = {
        {"<sprite=2>3", {2}, "3"},
        {"<sprite=0> 12", {0}, " 12"},
        {"a<sprite=1>b<sprite=10>", {1, 10}, "ab"},
        {"<sprite=\"4\">x<sprite index=5>", {4, 5}, "x"},
        {"LVL.17", {}, "LVL.17"},
        {"<sprite=x>", {}, "<sprite=x>"},
        {"<sprite=3", {}, "<sprite=3"},
        {"<sprite=>1", {}, "<sprite=>1"},
        {"<b>bold</b>", {}, "<b>bold</b>"},
        {"", {}, ""},
    };
    for (auto& c : cases) {
        Label label;
        label.SetText(c.text);
        // The numbers come in text order, and one with two digits is read whole: 10 is not 1
        // followed by 0.
        EXPECT_EQ(label.SpriteTags(), c.tags) << c.text;
        EXPECT_EQ(label.PlainText(), c.plain) << c.text;
    }
}

TEST(LabelText, PiecesKeepDrawingOrderAndFollowANewText) {
    Label label;
    label.SetText("<sprite=0> 6");
    // Stops the test on a wrong count, because the next lines index into the pieces.
    ASSERT_EQ(label.Pieces().size(), 2u);
    EXPECT_EQ(label.Pieces()[0].sprite, 0);
    EXPECT_EQ(label.Pieces()[1].text, " 6");
    // -1 marks a piece of text. Sprite 0 is a real sprite, so zero could not serve as the mark.
    EXPECT_EQ(label.Pieces()[1].sprite, -1);
    // No setter runs here, so the pieces must be compared with the current text or read anew when
    // they are asked for.
    label.text = "7<sprite=1>";  // written directly
    ASSERT_EQ(label.Pieces().size(), 2u);
    EXPECT_EQ(label.Pieces()[0].text, "7");
    EXPECT_EQ(label.Pieces()[1].sprite, 1);
    EXPECT_EQ(label.PlainText(), "7");
}

TEST_F(UiTest, AButtonClicksOnlyWhenActiveEnabledAndInteractable) {
    // The first case meets every condition and each of the others takes away exactly one.
    struct Case {
        bool parentActive, enabled, interactable, fires;
    } cases[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    for (auto& c : cases) {
        SceneObject* parent = engine.CreateObject("Parent", &canvasObject->transform());
        Button* b = AddButton("B", {0, 0}, {100, 100}, &parent->transform());
        int clicks = 0;
        b->onClick.AddListener([&] { ++clicks; });
        // Only the parent is switched off. The button's own object stays as it was, so Click has
        // to look at the whole chain above it.
        parent->SetActive(c.parentActive);
        b->SetEnabled(c.enabled);
        b->interactable = c.interactable;
        // Click needs no pointer and no frame; its result must agree with whether the listener
        // ran.
        EXPECT_EQ(b->Click(), c.fires);
        EXPECT_EQ(clicks, c.fires ? 1 : 0);
        // Removes the button with its listener, which refers to the click counter of this round.
        engine.DestroyImmediate(parent);
    }
}

TEST_F(UiTest, ThePointerClicksTheTopmostButtonItWentDownAndUpOn) {
    Button* lower = AddButton("Lower", {100, 100}, {300, 300});
    // The two share the square from 200 to 300. (150, 150) lies on the lower one alone and (350,
    // 350) on the upper one alone.
    Button* upper = AddButton("Upper", {200, 200}, {400, 400});
    int lowerClicks = 0, upperClicks = 0;
    lower->onClick.AddListener([&] { ++lowerClicks; });
    upper->onClick.AddListener([&] { ++upperClicks; });
    Frames(1);
    // Remembers between Press and Release which button the pointer went down on.
    UiInput ui;
    // Overlap: the later one in hierarchy order is on top.
    EXPECT_EQ(UiInput::ButtonAt(engine, vec2(250, 250)), upper);
    ui.Press(engine, vec2(250, 250));
    // The pointer moved by ten pixels but stayed on the same button, which still makes a click.
    EXPECT_TRUE(ui.Release(engine, vec2(260, 260)));
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 0);
    // Released outside: no click.
    ui.Press(engine, vec2(150, 150));
    EXPECT_FALSE(ui.Release(engine, vec2(500, 500)));
    // Released over another button: no click for either.
    ui.Press(engine, vec2(150, 150));
    EXPECT_FALSE(ui.Release(engine, vec2(350, 350)));
    EXPECT_EQ(lowerClicks, 0);
    EXPECT_EQ(upperClicks, 1);
    // A hidden top button leaves the one below it.
    upper->object().SetActive(false);
    ui.Press(engine, vec2(250, 250));
    EXPECT_TRUE(ui.Release(engine, vec2(250, 250)));
    EXPECT_EQ(lowerClicks, 1);
    // A non-interactable top button takes the pointer without clicking.
    upper->object().SetActive(true);
    upper->interactable = false;
    ui.Press(engine, vec2(250, 250));
    // The lower button lies under this point too, but the upper one has taken the press, so its
    // count stays at 1.
    EXPECT_FALSE(ui.Release(engine, vec2(250, 250)));
    EXPECT_EQ(lowerClicks, 1);
}

TEST_F(UiTest, ProcessReadsThePressAndReleaseOfTheFrameAndAHigherCanvasIsOnTop) {
    Button* below = AddButton("Below", {0, 0}, {200, 200});
    SceneObject* overlay = engine.CreateObject("Overlay");
    // 5 against the 1 given to the fixture's canvas below. The buttons cover the same area, so the
    // order of the canvases decides who gets the pointer.
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    Button* above = AddButton("Above", {0, 0}, {200, 200}, &overlay->transform());
    // The higher canvas is first in hierarchy order and still on top.
    overlay->transform().SetParent(nullptr);
    int belowClicks = 0, aboveClicks = 0;
    below->onClick.AddListener([&] { ++belowClicks; });
    above->onClick.AddListener([&] { ++aboveClicks; });
    canvas->sortingOrder = 1;
    Frames(1);
    UiInput ui;
    engine.input().Press(vec2(50, 50));
    ui.Process(engine);
    Frames(1);
    // The pressed button must survive the frame, because the release is read only by the next
    // Process.
    EXPECT_EQ(ui.pressed(), above);
    engine.input().Release(vec2(60, 60));
    ui.Process(engine);
    Frames(1);
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);
    // A tap within one frame clicks too.
    engine.input().Press(vec2(20, 20));
    engine.input().Release(vec2(20, 20));
    ui.Process(engine);
    EXPECT_EQ(aboveClicks, 2);
}

TEST_F(UiTest, ASliderClampsItsValueAndTellsChanges) {
    RectTransform* bar = AddRect("Bar", {vec2(0), vec2(0), vec2(0), {200, 20}, {0, 0}});
    // Stretched over the whole bar at first; the slider then narrows it to the share of its value.
    RectTransform* fill = AddRect("Fill", {vec2(0), vec2(1), vec2(0), {0, 0}, {0, 0}}, &bar->transform());
    auto* slider = bar->object().AddComponent<Slider>();
    slider->maxValue = 100;
    slider->fillRect = Ref<RectTransform>(fill);
    std::vector<float> told;
    slider->onValueChanged.AddListener([&](float v) { told.push_back(v); });
    // The cases run one after another on the same slider, so whether a change is told depends on
    // the value before. The second 40 is silent, while 150 is told as 100 because the clamped
    // value is new.
    struct Case {
        float in, value;
        bool tells;
    } cases[] = {{40, 40, true}, {40, 40, false}, {150, 100, true}, {-5, 0, true}, {37.9f, 37.9f, true}};
    for (auto& c : cases) {
        size_t before = told.size();
        slider->SetValue(c.in);
        EXPECT_FLOAT_EQ(slider->value, c.value) << c.in;
        // Stops here on a wrong count, so that back() is not called on an empty list.
        ASSERT_EQ(told.size(), before + (c.tells ? 1 : 0)) << c.in;
        if (c.tells) {
            EXPECT_FLOAT_EQ(told.back(), c.value);
        }
    }
    Frames(1);
    // The value 37.9 of 100 fills 75.8 of the bar's 200 pixels.
    EXPECT_NEAR(fill->screenRect().max.x, 200 * 0.379f, 1e-3);
    slider->SetValueWithoutNotify(25);
    // Still the four changes told by the table; the value moved to 25 silently.
    EXPECT_EQ(told.size(), 4u);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
}

// Creates children from inside a sequence and then measures the holder, to show whether the layout
// has run by the end of the same frame.
class Dots : public Component {
    GR_COMPONENT(Dots, 0)
public:
    Transform* holder = nullptr;
    RectTransform* holderRect = nullptr;
    // -1 shows that the sequence has not yet got past its wait.
    float widthAtEndOfFrame = -1;
    Sequence Spawn(int n) {
        for (int i = 0; i < n; ++i) {
            SceneObject* dot = engine().CreateObject("Dot" + std::to_string(i), holder);
            dot->AddComponent<RectTransform>()->sizeDelta = vec2(40, 40);
        }
        // The sequence pauses here and goes on at the end of the frame. The width read next must
        // already include the dots made above.
        co_await EndOfFrame();
        widthAtEndOfFrame = holderRect->size().x;
    }
};

TEST_F(UiTest, AHorizontalLayoutPlacesItsDotsAndFitsItsWidthBeforeTheEndOfTheFrame) {
    // The width of 10 is far too small for the dots, so the layout has to replace it.
    RectTransform* holder = AddRect("Holder", {vec2(0.5f), vec2(0.5f), vec2(0.5f), {10, 40}, {0, 0}});
    auto* layout = holder->object().AddComponent<HorizontalLayout>();
    layout->spacing = 10;
    auto* dots = engine.CreateObject("Bar")->AddComponent<Dots>();
    dots->holder = &holder->transform();
    dots->holderRect = holder;
    Frames(1);
    dots->StartSequence(dots->Spawn(5));
    // The dots are laid out and the sequence resumes within this one frame.
    Frames(1);
    // Five dots of 40 and four gaps of 10.
    EXPECT_FLOAT_EQ(dots->widthAtEndOfFrame, 240);
    // The holder is centred: 280..520; dot centres 20 in, 50 apart.
    float expected[] = {300, 350, 400, 450, 500};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(holder->transform().GetChild(i)->position().x, expected[i], 1e-3) << i;
    // Inactive dots take no room; paddings do.
    holder->transform().GetChild(2)->object().SetActive(false);
    layout->paddingLeft = 5;
    layout->paddingRight = 7;
    Frames(1);
    // Four dots remain active, with three gaps between them: 5 + 160 + 30 + 7 = 202.
    EXPECT_FLOAT_EQ(holder->size().x, 5 + 4 * 40 + 3 * 10 + 7);
    // The holder stays centred at 400, so its left edge is at 299. Child 3 is now the third active
    // dot: after the padding of 5 and two steps of 50, its centre is 20 further, at 424.
    EXPECT_NEAR(holder->transform().GetChild(3)->position().x, 400 - 202 / 2.0f + 5 + 2 * 50 + 20, 1e-3);
}

TEST_F(UiTest, WithoutFitWidthTheHolderKeepsItsWidth) {
    RectTransform* holder = AddRect("Holder", {vec2(0), vec2(0), vec2(0), {500, 40}, {0, 0}});
    holder->object().AddComponent<HorizontalLayout>()->fitWidth = false;
    for (int i = 0; i < 3; ++i) AddRect("Dot", {vec2(0.5f), vec2(0.5f), vec2(0.5f), {40, 40}, {0, 0}}, &holder->transform());
    Frames(1);
    EXPECT_FLOAT_EQ(holder->size().x, 500);
    // The dots start at the left edge with no gap by default: two dots of 40 and half of the third
    // make 100. The unused width stays on the right.
    EXPECT_NEAR(holder->transform().GetChild(2)->position().x, 100, 1e-3);
}

TEST(EngineClassRegistry, EveryClassIsRegisteredWithItsFields) {
    Registry registry;
    RegisterEngineClasses(registry);
    // The list is written by hand, so a newly registered class is checked only once its name is
    // added here.
    const char* classes[] = {"RectTransform", "Canvas",     "CanvasScaler", "Image",      "Label",
                             "Button",        "Slider",     "HorizontalLayout", "Camera", "CameraView",
                             "CameraMixer",   "CameraBrain", "Renderer"};
    for (const char* name : classes) {
        const TypeInfo* info = registry.Find(name);
        // Stops the test on a missing class, because info is dereferenced next.
        ASSERT_NE(info, nullptr) << name;
        EXPECT_FALSE(info->fields.empty()) << name;
        auto made = info->createComponent();
        // The name goes round in a full circle: the entry found under it must create a component
        // that reports the same name.
        EXPECT_STREQ(made->TypeName(), name);
    }
    // One field and one operation are looked up by name as well, since a list that is merely not
    // empty would not show that these are in it.
    EXPECT_NE(registry.Find("CameraMixer")->FindField("priority"), nullptr);
    EXPECT_NE(registry.Find("Label")->FindOp("SetText"), nullptr);
}

}  // namespace
