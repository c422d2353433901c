#pragma once
// A PNG picture as the window tests read it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace gr::test {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first

    // Reads a PNG; an empty picture when the file cannot be read.
    static Picture Load(const std::filesystem::path& file);
    // The colour at a pixel counted from the top-left, RGB 0..255.
    std::array<int, 3> At(int x, int y) const;
    // The number of distinct colours in a rectangle (top-left corner, size), counted
    // after rounding each channel to steps of 16.
    int Colours(int x, int y, int w, int h) const;
};

// Whether two colours are within `tolerance` on every channel.
bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance = 6);

}  // namespace gr::test
