// The texts of the shipped scenes against the game's font: every character a
// label of theirs holds, shown or not yet, has a glyph, and a label showing one
// the font lacks is told in the log, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Window.h"
#include "platform/core/Engine.h"
#include "platform/ui/Label.h"
#include "render/FrameRenderer.h"
#include "render/GlyphAtlas.h"
#include "support/Gaterun.h"
#include "support/ShippedGame.h"
#include "window/WindowFixture.h"

namespace {

// The code points of UTF-8 text (a broken sequence reads as U+FFFD).
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<size_t>(n) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(c);
        i += static_cast<size_t>(n);
    }
    return out;
}

// Every label below an object, active or not.
void Labels(gr::SceneObject& o, std::vector<gr::Label*>& out) {
    if (gr::Label* l = o.GetComponent<gr::Label>()) out.push_back(l);
    for (gr::Transform* child : o.transform().children()) Labels(child->object(), out);
}

class TextGlyphTest : public gr::test::WindowFixture {};

TEST_F(TextGlyphTest, EveryShippedLabelHasItsGlyphsAndOneTheFontLacksIsToldOnce) {
    gr::Window window;
    ASSERT_EQ(window.Open(gr::vec2(270, 480), "glyphs"), "");
    gr::GlyphAtlas font;
    ASSERT_EQ(font.Init(GR_FONT_FILE), "");
    for (const char* scene : {"Loading", "Meadow", "Harbor"}) {
        SCOPED_TRACE(scene);
        gr::test::ShippedGame game;
        ASSERT_EQ(game.Load(scene), "");
        game.engine().Frame(1.0 / 60);  // the gates write their labels when they start
        std::vector<gr::Label*> labels;
        for (gr::SceneObject* root : game.engine().activeScene().roots()) Labels(*root, labels);
        EXPECT_FALSE(labels.empty());
        for (const gr::Label* label : labels)
            for (char32_t c : CodePoints(label->PlainText())) {
                const int before = font.missing();
                font.Find(c);
                EXPECT_EQ(font.missing(), before)
                    << label->object().name() << ": \"" << label->text << "\" holds U+" << std::hex
                    << static_cast<unsigned>(c) << ", which the font has no glyph for";
            }
    }

    // A label that shows a character the font lacks: drawn as a box, and told once.
    gr::FrameRenderer renderer;
    ASSERT_EQ(renderer.Init(gr::test::ShippedContent().string()), "");
    gr::test::ShippedGame game;
    ASSERT_EQ(game.Load("Meadow"), "");
    gr::Engine& engine = game.engine();
    engine.SetScreenSize(window.drawableSize());
    std::vector<gr::Label*> labels;
    for (gr::SceneObject* root : engine.activeScene().roots()) Labels(*root, labels);
    gr::Label* shown = nullptr;
    for (gr::Label* l : labels)
        if (l->object().activeInHierarchy() && l->enabled()) shown = l;
    ASSERT_NE(shown, nullptr);
    const std::string told = "Window: the font has no glyph for 1 character(s) a label shows; each is drawn as a box";
    renderer.Draw(engine, gr::FrameContext{});
    EXPECT_EQ(engine.log().Count(told), 0) << "the shipped texts have every glyph";
    shown->SetText("LVL \xE4\xB8\xAD");  // U+4E2D, a Chinese character: the font has none
    renderer.Draw(engine, gr::FrameContext{});
    renderer.Draw(engine, gr::FrameContext{});
    EXPECT_EQ(engine.log().Count(told), 1);
}

}  // namespace
