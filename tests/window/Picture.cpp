/*
 * Decodes an image file into one RGBA byte buffer, which the colour lookups then index directly.
 */
#include "window/Picture.h"

#include <stb_image.h>

#include <cstdlib>
#include <set>

namespace gr::test {

Picture Picture::Load(const std::filesystem::path& file) {
    Picture p;
    int channels = 0;
    // The final 4 makes stb_image expand every file to RGBA, so the buffer holds width * height *
    // 4 bytes whatever `channels` reports.
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
    if (!data) {
        p.width = p.height = 0;
        return p;
    }
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
    stbi_image_free(data);
    return p;
}

std::array<int, 3> Picture::At(int x, int y) const {
    // x and y must lie inside the picture: with width 270, pixel (2, 1) starts at byte 1088.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

int Picture::Colours(int x, int y, int w, int h) const {
    std::set<int> seen;
    for (int j = y; j < y + h && j < height; ++j)
        for (int i = x; i < x + w && i < width; ++i) {
            auto c = At(i, j);
            // Packs three 4-bit steps into one key: (255, 16, 0) becomes 0xF10.
            seen.insert((c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16));
        }
    return static_cast<int>(seen.size());
}

bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

}  // namespace gr::test
