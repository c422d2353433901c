#pragma once
// validate's check of what content asks the window to draw: every
// Renderer's mesh is a name the renderer can draw (render/MeshCatalogue.h),
// every sprite named (an Image's, a character's icon, the HUD's level icons)
// is a picture under sprites/, and every label's sprite sheet is one whose
// pictures cover the label's "<sprite=N>" tags (render/SpriteFiles.h). One
// line per problem, "file: object path: field: problem".
#include <string>
#include <vector>

#include "render/SpriteFiles.h"

namespace gr {

class SceneObject;
struct Sprite;

class DrawableCheck {
public:
    explicit DrawableCheck(const std::string& contentDir) : sprites_(contentDir) {}

    // The sprites' own layout file, when it cannot be read.
    void Layout(std::vector<std::string>& problems) const;
    // An object and everything below it.
    void Tree(const SceneObject& o, const std::string& file, std::vector<std::string>& problems) const;
    // One sprite field (empty: no picture, which is fine).
    void Picture(const Sprite& sprite, const std::string& file, const std::string& path, const std::string& field,
                 std::vector<std::string>& problems) const;

private:
    SpriteFiles sprites_;
};

}  // namespace gr
