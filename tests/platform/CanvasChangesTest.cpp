// What the canvas lays out after a quiet stretch: it lays its tree out only in
// a frame in which something changed, and then the tree must come out exactly
// as a canvas that lays everything out at every frame leaves it. Two copies of
// the same interface play side by side, one told to lay out at every frame;
// after each kind of change, made the same way to both, every placement is
// compared bit for bit at every frame.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/RectTransform.h"

using namespace gr;

namespace {

// The same count also runs at the start and after each change. Between two entries of the table
// eight untouched frames therefore pass: four named "after" the first and four named "before" the
// second.
constexpr int kQuiet = 4;  // frames in which nothing is touched before each change

// 800 by 600 is 1.25 times the scaler's reference of 640 by 480 on both axes. Width and height
// therefore agree until the screen is resized to 1080 by 1920, where the ratios become 1.6875 and
// 4.
EngineConfig Screen800x600() {
    EngineConfig c;
    c.screenSize = vec2(800, 600);
    return c;
}

// One copy of the interface: a scaled screen canvas with a stretched panel and
// a corner badge in it, a row of dots, a gem image, a plain object with a
// rectangle below it; a second canvas, empty; a third with a canvas in it
// (below a plain object); an empty plain object; and a plain object with a
// rectangle outside them all.
struct Hud {
    // Declared first because the constructor body makes the objects through it. The pointers below
    // are borrowed: Hud deletes none of them.
    Engine engine{Screen800x600()};
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* corner = nullptr;
    RectTransform* badge = nullptr;
    RectTransform* row = nullptr;
    HorizontalLayout* layout = nullptr;
    // Indexed by the table of changes. Entry 2 is destroyed partway through the table, and entries
    // after that point use dots[0] and dots[3] alone; a new entry must not reach for dots[2] after
    // it.
    std::vector<RectTransform*> dots;
    RectTransform* gem = nullptr;
    SceneObject* plain = nullptr;
    RectTransform* loose = nullptr;
    SceneObject* spare = nullptr;
    SceneObject* overlay = nullptr;
    SceneObject* frame = nullptr;
    SceneObject* holder = nullptr;
    SceneObject* nested = nullptr;
    SceneObject* shelf = nullptr;

    // Both copies run this same constructor, so their trees hold the same objects in the same
    // order. Placements relies on that: it compares by index and carries no names.
    Hud() {
        engine.store().OpenInMemory();
        engine.NewScene("hud");
        canvasObject = engine.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->referenceResolution = vec2(640, 480);
        scaler->matchWidthOrHeight = 0.5f;
        Transform* root = &canvasObject->transform();
        // Panel, Corner and Badge form a chain, each the parent of the next. A size written on the
        // panel has to show up two levels further down, without anything being written on the
        // corner or the badge.
        panel = Rect("Panel", root, vec2(0), vec2(1), vec2(0.5f), vec2(-20, -20), vec2(0));
        corner = Rect("Corner", &panel->transform(), vec2(1), vec2(1), vec2(1), vec2(50, 50), vec2(-5, -5));
        badge = Rect("Badge", &corner->transform(), vec2(0), vec2(0), vec2(0.5f), vec2(10, 10), vec2(3, 4));
        row = Rect("Row", root, vec2(0.5f), vec2(0.5f), vec2(0.5f), vec2(10, 40), vec2(0, -100));
        layout = row->object().AddComponent<HorizontalLayout>();
        // Four dots 40 wide, three gaps of 10 and paddings of 5 and 7 add up to 202, far from the
        // width of 10 written on the row. The paddings differ so that swapping left and right
        // would move the dots.
        layout->spacing = 10;
        layout->paddingLeft = 5;
        layout->paddingRight = 7;
        for (int i = 0; i < 4; ++i)
            dots.push_back(Rect("Dot" + std::to_string(i), &row->transform(), vec2(0.5f), vec2(0.5f), vec2(0.5f),
                                vec2(40, 40), vec2(0)));
        // 0.13 and 0.71 have no exact binary form, so positions worked out from these anchors are
        // rounded. A value reached by another order of steps can then differ in its last bit,
        // which the comparison notices.
        gem = Rect("Gem", root, vec2(0.13f, 0.71f), vec2(0.13f, 0.71f), vec2(0.5f), vec2(30, 30), vec2(0));
        // Has no RectTransform of its own, so the rectangle below it is reached through an object
        // that the layout cannot place as a rectangle.
        plain = engine.CreateObject("Plain", root);
        loose = Rect("Loose", &plain->transform(), vec2(0.5f), vec2(0.5f), vec2(0.5f), vec2(20, 20), vec2(7, 9));
        overlay = engine.CreateObject("Overlay");
        overlay->AddComponent<Canvas>();
        // The plain Holder stands between the two canvases, so the inner one is not a direct child
        // of the outer. Later entries destroy Frame's canvas, add one again, and move Holder with
        // the inner canvas over to Shelf.
        frame = engine.CreateObject("Frame");
        frame->AddComponent<Canvas>();
        holder = engine.CreateObject("Holder", &frame->transform());
        RectTransform* nestedRect =
            Rect("Nested", &holder->transform(), vec2(0.25f), vec2(0.75f), vec2(0.5f), vec2(0), vec2(0));
        nested = &nestedRect->object();
        nested->AddComponent<Canvas>();
        Rect("NestedDot", &nested->transform(), vec2(1), vec2(1), vec2(1), vec2(10, 10), vec2(-3, -3));
        shelf = engine.CreateObject("Shelf");
        spare = engine.CreateObject("Spare");
        Rect("Sticker", &spare->transform(), vec2(0), vec2(0), vec2(0), vec2(16, 16), vec2(2, 2));
    }
    // Tells every canvas to lay out at the next frame.
    void LayOutEverything() {
        // Spare is listed even after it has moved under Corner. The second visit changes nothing,
        // because neither Spare nor its Sticker carries a canvas.
        for (SceneObject* o : {canvasObject, overlay, frame, shelf, spare}) LayOutBelow(*o);
    }
    // Goes on below an object whether or not it has a canvas, so a nested canvas is told by its
    // own call and does not depend on the outer one passing the word on.
    static void LayOutBelow(SceneObject& o) {
        if (auto* c = o.GetComponent<Canvas>()) c->LayoutChanged();
        for (Transform* t : o.transform().children()) LayOutBelow(t->object());
    }
    RectTransform* Rect(const std::string& name, Transform* parent, vec2 anchorMin, vec2 anchorMax, vec2 pivot,
                        vec2 size, vec2 pos) {
        // The fields are written directly, not through the setters, on a component that was just
        // added. The table also calls this helper to add a dot to a running interface.
        auto* r = engine.CreateObject(name, parent)->AddComponent<RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->sizeDelta = size;
        r->anchoredPosition = pos;
        return r;
    }
    // Every placement the layout writes or reads, of every object, in hierarchy order.
    std::vector<float> Placements() const {
        std::vector<float> out;
        Add(*canvasObject, out);
        Add(*overlay, out);
        Add(*frame, out);
        Add(*shelf, out);
        // Once Spare hangs under Corner it is reached through canvasObject. Without this test its
        // values would be listed twice.
        if (!spare->transform().parent()) Add(*spare, out);
        return out;
    }
    // Gives six floats for an object and ten more if it has a RectTransform, sixteen in total. A
    // component present in just one copy therefore shows as a difference in length. Rotation is
    // not among the values.
    static void Add(const SceneObject& o, std::vector<float>& out) {
        const Transform& t = o.transform();
        const vec3 p = t.localPosition(), s = t.localScale();
        out.insert(out.end(), {p.x, p.y, p.z, s.x, s.y, s.z});
        if (const RectTransform* r = o.GetComponent<RectTransform>())
            for (vec2 v : {r->anchorMin, r->anchorMax, r->pivot, r->sizeDelta, r->anchoredPosition})
                out.insert(out.end(), {v.x, v.y});
        for (const Transform* c : t.children()) Add(c->object(), out);
    }
};

// Bit for bit, so that a rounding apart shows.
void ExpectSame(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
    // An ASSERT leaves this function alone, not the test that called it. It keeps the loop below
    // from reading past the shorter list; the test itself stops at its own HasFailure check.
    ASSERT_EQ(got.size(), want.size()) << what;
    // Comparing bytes tells 0.0 from -0.0 and accepts two NaNs with the same bits, where comparing
    // with == would do the opposite on both counts.
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof(float)), 0)
            << what << ": value " << i << " is " << got[i] << ", laid out at every frame " << want[i];
}

struct Change {
    const char* what;
    // Runs once for each of the two copies with the same frame number, so it may depend on nothing
    // but its arguments. State kept between calls would make the copies drift apart.
    std::function<void(Hud&, int frame)> make;  // called before each of `frames` frames
    int frames = 1;
};

TEST(CanvasChanges, EveryKindOfChangeAfterAQuietStretchIsLaidOutAsAtEveryFrame) {
    // The entries run in order on the same pair of interfaces and build on each other: "the layout
    // switched on" needs the entry that switched it off, and "written there" means the canvas that
    // Plain was just moved to. Moving or removing an entry changes the starting point of those
    // after it.
    const Change changes[] = {
        {"an anchored position written directly", [](Hud& h, int) { h.gem->anchoredPosition = vec2(30, 40); }},
        {"a parent's size written directly", [](Hud& h, int) { h.panel->sizeDelta = vec2(-60, -40); }},
        {"anchors and pivot written directly",
         [](Hud& h, int) {
             h.corner->anchorMin = h.corner->anchorMax = vec2(0, 1);
             h.corner->pivot = vec2(0, 1);
         }},
        {"a pivot slid through the setter",
         [](Hud& h, int f) { h.panel->SetPivot(vec2(0.5f, 0.5f - 0.1f * static_cast<float>(f + 1))); }, 6},
        {"a layout setting written directly", [](Hud& h, int) { h.layout->spacing = 14; }},
        {"fit width switched off", [](Hud& h, int) { h.layout->fitWidth = false; }},
        {"fit width switched on", [](Hud& h, int) { h.layout->fitWidth = true; }},
        {"a dot deactivated", [](Hud& h, int) { h.dots[1]->object().SetActive(false); }},
        {"a dot destroyed", [](Hud& h, int) { h.engine.Destroy(&h.dots[2]->object()); }},
        {"a dot added",
         [](Hud& h, int) {
             // The new dot is not put into `dots`, so the indexes that later entries use stay as
             // they were.
             h.Rect("Extra", &h.row->transform(), vec2(0.5f), vec2(0.5f), vec2(0.5f), vec2(20, 40), vec2(0));
         }},
        // Its width follows the row's, which follows it: the row grows at every frame.
        {"a dot stretched across a fitted row",
         [](Hud& h, int f) {
             // Touches the dot at frame 0 and does nothing at frames 1 and 2. The row must go on
             // growing in them by itself, which a canvas that went quiet after the first frame
             // would miss.
             if (f == 0) h.dots[3]->SetAnchors(vec2(0, 0.5f), vec2(1, 0.5f));
         },
         3},
        {"the stretched dot anchored again", [](Hud& h, int) { h.dots[3]->SetAnchors(vec2(0.5f), vec2(0.5f)); }},
        {"a dot moved by hand inside the row",
         [](Hud& h, int) { h.dots[0]->transform().SetLocalPosition(vec3(-300, 12, 0)); }},
        {"the layout switched off", [](Hud& h, int) { h.layout->SetEnabled(false); }},
        {"a dot moved by hand with the layout off",
         [](Hud& h, int) { h.dots[3]->transform().SetLocalPosition(vec3(41.3f, 12.7f, 0)); }},
        {"the layout switched on", [](Hud& h, int) { h.layout->SetEnabled(true); }},
        {"a layout added to a rectangle with children",
         [](Hud& h, int) { h.panel->object().AddComponent<HorizontalLayout>()->fitWidth = false; }},
        {"an image moved by other code at every frame",
         [](Hud& h, int f) {
             // Frame 0 gives k = 0.137 and x = 400.3 + 91.7 * 0.137, about 412.863; frame 7 gives
             // k = 1.096 and x of about 500.803. The odd fractions make rounding part of what is
             // compared.
             const float k = 0.137f * static_cast<float>(f + 1);
             h.gem->transform().SetPosition(vec3(400.3f + 91.7f * k, 301.1f + 57.9f * k, 0));
         },
         8},
        {"an image moved once", [](Hud& h, int) { h.gem->transform().SetPosition(vec3(123.456f, 78.9f, 0)); }},
        {"an image moved as a size changes",
         [](Hud& h, int f) {
             // Repeats the moves of the earlier entry while the badge, under the same canvas,
             // grows from 12 to 19 wide. The canvas now has a reason of its own to lay out in the
             // frames in which the gem is moved.
             const float k = 0.137f * static_cast<float>(f + 1);
             h.gem->transform().SetPosition(vec3(400.3f + 91.7f * k, 301.1f + 57.9f * k, 0));
             h.badge->sizeDelta = vec2(12 + f, 9);
         },
         8},
        {"the setter, unchanged, between two moves",
         [](Hud& h, int f) {
             // Frame 0 moves the gem, frame 3 hands the setter the value the field already holds,
             // and frame 5 moves the gem again. Frames 1, 2 and 4 touch nothing, so each step is
             // followed by an untouched frame.
             if (f == 0) h.gem->transform().SetPosition(vec3(222.2f, 111.1f, 0));
             if (f == 3) h.gem->SetAnchoredPosition(h.gem->anchoredPosition);
             if (f == 5) h.gem->transform().SetPosition(vec3(333.3f, 99.9f, 0));
         },
         6},
        {"put under another parent keeping its local values",
         [](Hud& h, int) { h.badge->transform().SetParent(&h.panel->transform(), false); }},
        {"put under another parent keeping its world placement",
         [](Hud& h, int) { h.badge->transform().SetParent(&h.corner->transform(), true); }},
        {"a plain object with a rectangle brought under the canvas",
         [](Hud& h, int) { h.spare->transform().SetParent(&h.corner->transform(), false); }},
        {"a plain object with a rectangle put under another canvas",
         [](Hud& h, int) { h.plain->transform().SetParent(&h.overlay->transform(), false); }},
        {"written there", [](Hud& h, int) { h.loose->anchoredPosition = vec2(-11, 13); }},
        {"a scaler added to that canvas",
         [](Hud& h, int) { h.overlay->AddComponent<CanvasScaler>()->referenceResolution = vec2(400, 300); }},
        {"a rectangle added to a plain object", [](Hud& h, int) { h.plain->AddComponent<RectTransform>(); }},
        {"a panel deactivated", [](Hud& h, int) { h.panel->object().SetActive(false); }},
        {"written while inactive", [](Hud& h, int) { h.corner->anchoredPosition = vec2(-25, -15); }},
        {"a panel activated", [](Hud& h, int) { h.panel->object().SetActive(true); }},
        {"the screen resized", [](Hud& h, int) { h.engine.SetScreenSize(vec2(1080, 1920)); }},
        {"a scaler setting written directly", [](Hud& h, int) { h.scaler->matchWidthOrHeight = 1; }},
        {"the scaler switched off", [](Hud& h, int) { h.scaler->SetEnabled(false); }},
        {"the canvas moved by other code",
         [](Hud& h, int) { h.canvasObject->transform().SetPosition(vec3(10, 20, 30)); }},
        {"the scaler switched on", [](Hud& h, int) { h.scaler->SetEnabled(true); }},
        {"the outer of two canvases destroyed",
         [](Hud& h, int) { h.engine.Destroy(h.frame->GetComponent<Canvas>()); }},
        {"the inner one resized", [](Hud& h, int) { h.nested->GetComponent<RectTransform>()->sizeDelta = vec2(-8, 6); }},
        {"a canvas added above it", [](Hud& h, int) { h.frame->AddComponent<Canvas>(); }},
        {"the inner one resized again",
         [](Hud& h, int) { h.nested->GetComponent<RectTransform>()->sizeDelta = vec2(14, -2); }},
        {"a plain object holding it moved out from under the outer one",
         [](Hud& h, int) { h.holder->transform().SetParent(&h.shelf->transform(), false); }},
        {"the inner one resized there",
         [](Hud& h, int) { h.nested->GetComponent<RectTransform>()->sizeDelta = vec2(30, 20); }},
    };
    Hud hud, everyFrame;
    auto frame = [&](const std::string& what) {
        // Marks the reference copy alone, and before its Frame call, since the mark counts for the
        // next frame. Marking `hud` too would leave nothing to compare.
        everyFrame.LayOutEverything();  // as if something changed at every frame
        hud.engine.Frame(1.0 / 60);
        everyFrame.engine.Frame(1.0 / 60);
        ExpectSame(hud.Placements(), everyFrame.Placements(), what);
    };
    for (int i = 0; i < kQuiet; ++i) frame("at the start");
    for (const Change& c : changes) {
        for (int i = 0; i < kQuiet; ++i) frame(std::string("before ") + c.what);
        for (int f = 0; f < c.frames; ++f) {
            // Both copies are changed before either runs its frame, so a change and the layout
            // that answers it fall in the same frame on both sides.
            c.make(hud, f);
            c.make(everyFrame, f);
            frame(std::string(c.what) + ", frame " + std::to_string(f));
        }
        for (int i = 0; i < kQuiet; ++i) frame(std::string("after ") + c.what);
        // The entries build on each other, so one difference would be reported again under the
        // names of later, unrelated changes.
        if (::testing::Test::HasFailure()) return;  // one change at a time
    }
}

}  // namespace
