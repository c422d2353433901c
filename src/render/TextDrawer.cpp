/*
 * Lays out a label's text and inline sprites around the centre of a rectangle and adds them to a
 * batch as quads. Draw walks the pieces once to measure the lines, settles on a scale that fits
 * the rectangle, then walks them twice more, for the shadow and for the text. Measuring and
 * drawing have to advance by the same amounts, or the lines would no longer be centred. Widths
 * stay in the atlas's pixels until scale is applied.
 */
#include "render/TextDrawer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/ui/Label.h"
#include "render/GlyphAtlas.h"
#include "render/SpriteAtlas.h"
#include "render/UiBatch.h"

namespace gr {

namespace {

constexpr int kMaxLines = 8;  // lines measured apart; further ones share the last
constexpr float kSpriteScale = 1.05f;  // an inline sprite's side, in line heights of the text

// The next code point of UTF-8 text at `i` (a broken byte reads as U+FFFD).
char32_t Next(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the payload bits of the first byte. For E2 82 AC, extra is 2 and the mask 0x0F leaves
    // 2; adding six bits at a time gives 0x82, then 0x20AC.
    char32_t c = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so the next call reads it as a start of
        // its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

Color Times(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void TextDrawer::Draw(const Label& label, const glm::mat4& m, const Rect& rect, const Color& tint, UiBatch& batch) {
    const std::vector<Label::Piece>& pieces = label.Pieces();
    if (pieces.empty()) return;
    // A size that is not finite would spread into the corners of the quads, so 36 is used in its
    // place.
    float fontSize = std::isfinite(label.fontSize) ? std::clamp(label.fontSize, 1.0f, 1000.0f) : 36.0f;
    float scale = fontSize / static_cast<float>(GlyphAtlas::kPixels);
    const SpriteFrame* sheet = label.spriteSheet.empty() ? nullptr : sprites_.Find(label.spriteSheet);

    // Measure the lines at the atlas's size.
    float widths[kMaxLines] = {};
    int lines = 1;
    // With both factors a sprite's side is 1.05 * 0.8 = 0.84 line heights.
    const float spriteSide = glyphs_.lineHeight() * kSpriteScale * 0.8f;
    for (const Label::Piece& piece : pieces) {
        if (piece.sprite >= 0) {
            // The side plus 4 hundredths of it at the left and right. The room is counted even
            // without a sheet, as it is when drawing.
            widths[lines - 1] += spriteSide * 1.08f;
            continue;
        }
        for (size_t i = 0; i < piece.text.size();) {
            const char32_t c = Next(piece.text, i);
            if (c == '\n') {
                lines = std::min(lines + 1, kMaxLines);
                continue;
            }
            if (const Glyph* g = glyphs_.Find(c)) widths[lines - 1] += g->advance;
        }
    }
    float widest = 0;
    for (int l = 0; l < lines; ++l) widest = std::max(widest, widths[l]);
    const float blockHeight = glyphs_.lineHeight() * static_cast<float>(lines);
    const vec2 box = rect.size();
    // Shrinks but never enlarges: text 1200 wide in a box 1000 wide ends up 960 wide, with 2
    // percent free at each side. A box width of 0 sets no limit.
    if (box.x > 0 && widest * scale > box.x * 0.96f) scale = box.x * 0.96f / widest;
    // Tests the scale already reduced for the width, so a low box can shrink the text further.
    if (box.y > 0 && blockHeight * scale > box.y) scale = std::min(scale, box.y / blockHeight);

    const vec2 centre = rect.center();
    const Color colour = Times(label.color, tint);
    const Color shade{0, 0, 0, 0.45f * colour.a};
    // The shadow first, then the text over it.
    for (int pass = 0; pass < 2; ++pass) {
        // The shadow falls a few hundredths of the drawn size below and to the right.
        const vec2 offset = pass == 0 ? vec2(0.045f, -0.06f) * static_cast<float>(GlyphAtlas::kPixels) * scale : vec2(0);
        const Color& ink = pass == 0 ? shade : colour;
        int line = 0;
        // y grows upward: top starts at the block's upper edge and drops by one line height at a
        // newline.
        float top = centre.y + blockHeight * scale * 0.5f;
        float x = centre.x - widths[0] * scale * 0.5f;
        for (const Label::Piece& piece : pieces) {
            if (piece.sprite >= 0) {
                if (sheet) {
                    const SpriteFrame cell = SpriteAtlas::Cell(*sheet, piece.sprite);
                    const float side = spriteSide * scale;
                    const float mid = top - glyphs_.lineHeight() * scale * 0.5f;
                    // Starts 4 hundredths of the side in, half of the extra 0.08 in the advance,
                    // and is centred on the line's height.
                    const vec2 lo(x + side * 0.04f, mid - side * 0.5f);
                    // Sprites keep their own colours; only the text's alpha reaches them.
                    const Color pictureInk = pass == 0 ? shade : Color{tint.r, tint.g, tint.b, colour.a};
                    if (pass == 1 || shade.a > 0)
                        batch.AddRect(m, lo + offset, lo + offset + vec2(side), cell.uv0, cell.uv1, pictureInk,
                                      UiBatch::Kind::Picture);
                }
                x += spriteSide * 1.08f * scale;
                continue;
            }
            for (size_t i = 0; i < piece.text.size();) {
                const char32_t c = Next(piece.text, i);
                if (c == '\n') {
                    // The same cap as in measuring keeps the index inside widths. Lines past the
                    // eighth still move down, but are centred by the last width.
                    line = std::min(line + 1, kMaxLines - 1);
                    top -= glyphs_.lineHeight() * scale;
                    x = centre.x - widths[line] * scale * 0.5f;
                    continue;
                }
                const Glyph* g = glyphs_.Find(c);
                // A character without a glyph takes no room, here or in measuring.
                if (!g) continue;
                // A space moves x on without adding a quad.
                if (c != ' ') {
                    const vec2 lo(x, top - g->size.y * scale);
                    batch.AddRect(m, lo + offset, lo + offset + g->size * scale, g->uv0, g->uv1, ink,
                                  UiBatch::Kind::Glyph);
                }
                x += g->advance * scale;
            }
        }
    }
}

}  // namespace gr
