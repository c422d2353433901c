#pragma once
// Pictures of what was drawn: the framebuffer read back and written as PNG
// (stb_image_write), top row first as image viewers expect.
#include <cstdint>
#include <string>
#include <vector>

namespace gr {

class Screenshot {
public:
    // Reads the `width` x `height` pixels of the current framebuffer (RGBA, top row first).
    static void Read(int width, int height, std::vector<uint8_t>& rgba);
    // Writes RGBA pixels (top row first) as a PNG file; returns the error text, empty on success.
    static std::string WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
    // Reads the framebuffer and writes it; returns the error text, empty on success.
    static std::string Save(const std::string& path, int width, int height);
};

}  // namespace gr
