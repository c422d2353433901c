#pragma once
// Every sprite of the content folder (SpriteFiles.h) packed into one texture
// at start, so that the interface draws from a single picture: a canvas is
// one draw however many images it shows. Besides the content's pictures the
// atlas holds a white square (plain rectangles) and a soft round shadow.
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"
#include "render/Gl.h"

namespace gr {

// Where a picture lies in the atlas.
struct SpriteFrame {
    vec2 uv0{0}, uv1{0};  // texture coordinates of the top-left and bottom-right corners
    vec2 pixels{0};       // the picture's size (one cell of a sheet)
    float border = 0;     // pixels kept unstretched at every edge
    int cells = 1;        // pictures side by side (a sheet)
};

class SpriteAtlas {
public:
    SpriteAtlas() = default;
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Loads and packs the pictures, uploads the atlas; returns the error text, empty on success.
    std::string Init(const std::string& contentDir);
    // The picture of a name (cell 0 of a sheet), nullptr when there is none.
    const SpriteFrame* Find(const std::string& name) const;
    // Cell `i` of a sheet (the whole picture for one that is not a sheet).
    static SpriteFrame Cell(const SpriteFrame& sheet, int i);
    const SpriteFrame& white() const { return white_; }
    const SpriteFrame& shadow() const { return shadow_; }
    GLuint texture() const { return texture_; }

private:
    std::unordered_map<std::string, SpriteFrame> frames_;
    SpriteFrame white_, shadow_;
    GLuint texture_ = 0;
};

}  // namespace gr
