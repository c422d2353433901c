#pragma once
// The text of the interface: glyphs of DejaVu Sans Bold rendered by SDL2_ttf
// at one size into a single-channel atlas texture, scaled to each label's
// size when drawn. The printable ASCII characters are rendered at start; any
// other character is rendered the first time a label shows it (and then
// kept), so a steady frame renders nothing.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "render/Gl.h"

typedef struct _TTF_Font TTF_Font;

namespace gr {

struct Glyph {
    vec2 uv0{0}, uv1{0};  // top-left and bottom-right in the atlas
    vec2 size{0};         // pixels of the cell at the atlas's size (the whole line height)
    float advance = 0;    // pixels to the next glyph at the atlas's size
};

class GlyphAtlas {
public:
    // The size glyphs are rendered at, pixels.
    static constexpr int kPixels = 64;

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Opens the font and renders the ASCII glyphs; returns the error text, empty on success.
    std::string Init(const std::string& fontFile);
    // The glyph of a code point (rendered now if it is new); the box glyph of
    // the font when it has none, nullptr when even that cannot be had.
    const Glyph* Find(char32_t c);
    // Pixels from one baseline to the next, and above the baseline, at the atlas's size.
    float lineHeight() const { return lineHeight_; }
    float ascent() const { return ascent_; }
    GLuint texture() const { return texture_; }
    // Glyphs the font lacks that were asked for (each counted once).
    int missing() const { return missing_; }

private:
    bool Render(char32_t c, Glyph& out);

    TTF_Font* font_ = nullptr;
    bool ttf_ = false;
    GLuint texture_ = 0;
    int size_ = 1024;
    int penX_ = 1, penY_ = 1, shelf_ = 0;
    Glyph ascii_[128];
    bool asciiReady_[128] = {};
    std::unordered_map<char32_t, Glyph> others_;
    float lineHeight_ = kPixels, ascent_ = kPixels;
    int missing_ = 0;
};

}  // namespace gr
