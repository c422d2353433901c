/*
 * Rasterises characters with SDL_ttf and stores their coverage in one GL texture, handing out
 * texture rectangles and metrics. Init has to succeed first: it opens the font, creates the
 * texture and fills the ASCII table through Render. Find then answers lookups from that table or
 * from a map, calling Render for a code point it has not met. Render packs cells left to right in
 * rows, moving a pen that never goes back, so space once used is not reclaimed. The GL context
 * must be current for Init, Find and destruction.
 */
#include "render/GlyphAtlas.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace gr {

// Each release has its own guard, so an Init that stopped halfway is undone just as far as it got.
// The font must be closed while SDL_ttf is still running, hence TTF_Quit last.
GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (font_) TTF_CloseFont(font_);
    if (ttf_) TTF_Quit();
}

std::string GlyphAtlas::Init(const std::string& fontFile) {
    if (TTF_Init() != 0) return std::string("SDL2_ttf does not start: ") + TTF_GetError();
    ttf_ = true;
    font_ = TTF_OpenFont(fontFile.c_str(), kPixels);
    if (!font_) return "the font \"" + fontFile + "\" cannot be opened: " + TTF_GetError();
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    lineHeight_ = static_cast<float>(TTF_FontLineSkip(font_));
    ascent_ = static_cast<float>(TTF_FontAscent(font_));
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Zeroes keep the gaps between cells empty, so linear filtering at a cell's edge blends with
    // no coverage instead of undefined texels.
    std::vector<uint8_t> empty(static_cast<size_t>(size_ * size_), 0);
    // Rows are tightly packed single bytes; the default alignment of 4 would misread any width
    // that is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Levels go 1024, 512, 256, 128 and stop, since coarser ones would melt more neighbouring
    // cells into each texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);
    // Slots 0 to 31 and 127 stay unready, so Find answers those with '?'.
    for (char32_t c = 32; c < 127; ++c) {
        asciiReady_[c] = Render(c, ascii_[c]);
        if (!asciiReady_[c]) return "the font \"" + fontFile + "\" has no glyph for '" + static_cast<char>(c) + "'";
    }
    glGenerateMipmap(GL_TEXTURE_2D);
    return gl::Errors("uploading the glyph atlas");
}

// Writes `out` only on success; false means no glyph, a failed rendering or no room left. It fills
// mipmap level 0 alone.
bool GlyphAtlas::Render(char32_t c, Glyph& out) {
    if (!TTF_GlyphIsProvided32(font_, static_cast<Uint32>(c))) return false;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font_, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (!rendered) return false;
    // RGBA32 fixes the byte order in memory on any endianness, which is what makes byte 3 of a
    // pixel its alpha.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!s) return false;
    const int w = s->w, h = s->h;
    // With the pen at 980 and a cell 50 wide, 1031 exceeds 1024, so a new row starts at x 1. If
    // the old row was 75 tall, y moves from 1 to 78.
    if (penX_ + w + 1 > size_) {
        penX_ = 1;
        penY_ += shelf_ + 2;
        shelf_ = 0;
    }
    if (penY_ + h + 1 > size_) {
        SDL_FreeSurface(s);
        return false;  // the atlas is full
    }
    // Coverage is the alpha of the white glyph.
    std::vector<uint8_t> alpha(static_cast<size_t>(w * h));
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch because a surface may pad them beyond w * 4 bytes.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) alpha[static_cast<size_t>(y * w + x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
    const float sz = static_cast<float>(size_);
    out.uv0 = vec2(static_cast<float>(penX_) / sz, static_cast<float>(penY_) / sz);
    out.uv1 = vec2(static_cast<float>(penX_ + w) / sz, static_cast<float>(penY_ + h) / sz);
    out.size = vec2(static_cast<float>(w), static_cast<float>(h));
    out.advance = static_cast<float>(advance);
    penX_ += w + 2;
    shelf_ = std::max(shelf_, h);
    return true;
}

// Returned pointers stay valid as long as the atlas: unordered_map does not move its elements when
// it grows, and the ASCII table is a member.
const Glyph* GlyphAtlas::Find(char32_t c) {
    if (c < 128) {
        if (asciiReady_[c]) return &ascii_[c];
        return asciiReady_['?'] ? &ascii_['?'] : nullptr;
    }
    auto it = others_.find(c);
    if (it != others_.end()) return &it->second;
    Glyph g;
    if (!Render(c, g)) {
        ++missing_;
        // The font's box for a character it lacks, once rendered stands for every such character.
        auto box = others_.find(0xFFFD);
        if (box == others_.end() && Render(0xFFFD, g)) box = others_.emplace(0xFFFD, g).first;
        if (box == others_.end()) return asciiReady_['?'] ? &ascii_['?'] : nullptr;
        // The box is copied under the missing code point too, so its next lookup ends at the map.
        return &others_.emplace(c, box->second).first->second;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glGenerateMipmap(GL_TEXTURE_2D);
    return &others_.emplace(c, g).first->second;
}

}  // namespace gr
