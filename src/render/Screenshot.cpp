/*
 * Reads the framebuffer into memory, turns it top row first and writes it as a PNG. Save runs the
 * steps in order: Read, the GL error check, then WritePng, with errors passed back as text.
 */
#include "render/Screenshot.h"

#include <stb_image_write.h>

#include <cstring>

#include "render/Gl.h"

namespace gr {

void Screenshot::Read(int width, int height, std::vector<uint8_t>& rgba) {
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads bottom row first.
    std::vector<uint8_t> swap(row);
    // Swaps rows from both ends toward the middle: of 5 rows, 0 and 4, then 1 and 3 change places
    // and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + row * static_cast<size_t>(y);
        uint8_t* b = rgba.data() + row * static_cast<size_t>(height - 1 - y);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // The window has no use for alpha: pictures are opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

std::string Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Multiplied as size_t so that the product does not overflow int. A shorter buffer would be
    // read past its end.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return path + ": no picture to write";
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
        return path + ": cannot write the picture";
    return "";
}

std::string Screenshot::Save(const std::string& path, int width, int height) {
    std::vector<uint8_t> rgba;
    Read(width, height, rgba);
    // Asked first, so that a reported read error returns before a file is written.
    if (std::string e = gl::Errors("reading the picture for \"" + path + "\""); !e.empty()) return e;
    return WritePng(path, width, height, rgba);
}

}  // namespace gr
