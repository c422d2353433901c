/*
 * Loads the PNG pictures that SpriteFiles lists, adds a generated white square and a round shadow,
 * and packs them into one square texture with a frame for each picture. Init works in a fixed
 * order: load, sort by height, pack at growing sizes, copy the pixels, upload. Find and Cell then
 * work from the frames without GL. Init and deleting the texture need a current GL context.
 */
#include "render/SpriteAtlas.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/SpriteFiles.h"

namespace gr {

namespace {

constexpr int kPad = 4;  // pixels between pictures (mipmaps blur into their neighbours)

struct Loaded {
    std::string name;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    SpriteLayout layout;
    int x = 0, y = 0;  // where it is packed
};

// Shelf packing, tallest first; false when the pictures do not fit `size`.
bool Pack(std::vector<Loaded*>& pictures, int size) {
    // x and y are the next free corner, shelf the tallest height in the row so far. At size 512,
    // two pictures 250 wide fill a row exactly (258 + 250 + 4 = 512) and a third starts the next
    // one.
    int x = kPad, y = kPad, shelf = 0;
    for (Loaded* p : pictures) {
        if (x + p->w + kPad > size) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        // The width is checked against an empty row, since a new row does not help a picture that
        // is too wide. Positions written before a failure are overwritten by the next try.
        if (p->w + 2 * kPad > size || y + p->h + kPad > size) return false;
        p->x = x;
        p->y = y;
        x += p->w + kPad;
        shelf = std::max(shelf, p->h);
    }
    return true;
}

Loaded Generated(const std::string& name, int size, bool round) {
    Loaded p;
    p.name = name;
    p.w = p.h = size;
    p.rgba.assign(static_cast<size_t>(size * size * 4), 255);
    if (round)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // The pixel's centre mapped to -1..1: at size 64, pixel 0 gives 0.5 / 64 * 2 - 1 =
                // -0.984.
                const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
                const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = std::clamp(1 - r, 0.0f, 1.0f);
                uint8_t* px = &p.rgba[static_cast<size_t>((y * size + x) * 4)];
                px[0] = px[1] = px[2] = 0;
                // A smooth step from 0 at the circle's rim toward 1 at the middle: a = 0.5 gives
                // 0.25 * 2 = 0.5, stored as 128. Outside the circle a is clamped to 0, so the
                // corners are clear.
                px[3] = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255));
            }
    return p;
}

}  // namespace

SpriteAtlas::~SpriteAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

std::string SpriteAtlas::Init(const std::string& contentDir) {
    SpriteFiles files(contentDir);
    std::vector<Loaded> loaded;
    for (const std::string& name : files.Names()) {
        Loaded p;
        p.name = name;
        int channels = 0;
        // The 4 asks for RGBA whatever the file holds, so the copy below can count on four bytes a
        // pixel.
        unsigned char* data = stbi_load(files.File(name).c_str(), &p.w, &p.h, &channels, 4);
        if (!data) return files.File(name) + ": not a PNG picture that can be read";
        p.rgba.assign(data, data + static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4);
        stbi_image_free(data);
        p.layout = files.Layout(name);
        loaded.push_back(std::move(p));
    }
    loaded.push_back(Generated("#white", 8, false));
    loaded.push_back(Generated("#shadow", 64, true));
    std::vector<Loaded*> order;
    // Pointers are taken after the last push_back, which could have moved the pictures; loaded
    // must not grow from here on.
    for (Loaded& p : loaded) order.push_back(&p);
    // Stable, so pictures of equal height keep the order they were loaded in and the same content
    // packs the same way.
    std::stable_sort(order.begin(), order.end(), [](const Loaded* a, const Loaded* b) { return a->h > b->h; });
    int size = 512;
    // Tries 512, 1024, 2048 and 4096 before giving up.
    while (!Pack(order, size)) {
        size *= 2;
        if (size > 4096) return "the sprites do not fit a 4096 x 4096 atlas";
    }
    std::vector<uint8_t> atlas(static_cast<size_t>(size * size * 4), 0);
    for (const Loaded* p : order) {
        // Each picture, with its edge pixels repeated into the padding so filtering never reads a neighbour.
        for (int y = -kPad / 2; y < p->h + kPad / 2; ++y)
            for (int x = -kPad / 2; x < p->w + kPad / 2; ++x) {
                // x = -2 reads column 0 and x = w + 1 reads column w - 1. Two repeated pixels from
                // each neighbour fill the 4 between them.
                const int sx = std::clamp(x, 0, p->w - 1), sy = std::clamp(y, 0, p->h - 1);
                std::memcpy(&atlas[static_cast<size_t>(((p->y + y) * size + p->x + x) * 4)],
                            &p->rgba[static_cast<size_t>((sy * p->w + sx) * 4)], 4);
            }
        SpriteFrame f;
        const float s = static_cast<float>(size);
        f.uv0 = vec2(static_cast<float>(p->x) / s, static_cast<float>(p->y) / s);
        f.uv1 = vec2(static_cast<float>(p->x + p->w) / s, static_cast<float>(p->y + p->h) / s);
        f.cells = std::max(1, p->layout.cells);
        // The size of one cell: a 400 x 100 sheet of 4 cells gives 100 x 100.
        f.pixels = vec2(static_cast<float>(p->w) / static_cast<float>(f.cells), static_cast<float>(p->h));
        f.border = p->layout.border;
        if (p->name == "#white") {
            // The middle of the square: plain colour, no edge.
            const vec2 mid = (f.uv0 + f.uv1) * 0.5f;
            f.uv0 = f.uv1 = mid;
            white_ = f;
        } else if (p->name == "#shadow") {
            shadow_ = f;
        } else {
            frames_[p->name] = f;
        }
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A texel of level 3 already averages 8 x 8 pixels; smaller levels would mix neighbouring
    // pictures further.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);
    return gl::Errors("uploading the sprite atlas");
}

// The frame of a sheet spans its whole row of cells; Cell cuts one out of it.
const SpriteFrame* SpriteAtlas::Find(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

SpriteFrame SpriteAtlas::Cell(const SpriteFrame& sheet, int i) {
    if (sheet.cells <= 1) return sheet;
    SpriteFrame f = sheet;
    const float w = (sheet.uv1.x - sheet.uv0.x) / static_cast<float>(sheet.cells);
    // An index out of range takes the nearest cell. With 4 cells from u 0.2 to 0.6, cell 2 runs
    // from 0.4 to 0.5.
    const int c = std::clamp(i, 0, sheet.cells - 1);
    f.uv0.x = sheet.uv0.x + w * static_cast<float>(c);
    f.uv1.x = f.uv0.x + w;
    // Marked as a single picture, so cutting the result again returns it unchanged.
    f.cells = 1;
    return f;
}

}  // namespace gr
