/*
 * Finds meshes, sprites and sprite sheets that content names but the window could not draw, and
 * words a problem line for each. Tree walks an object and its children and picks the check by
 * component class; sprite fields go on to Picture, which takes file, path and field as text and so
 * also serves a sprite outside the tree. The methods only append to the caller's list, so the
 * results of several calls can gather in one.
 */
#include "app/DrawableCheck.h"

#include "hud/UImanager.h"
#include "platform/components/Renderer.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Sprite.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "render/MeshCatalogue.h"

namespace gr {

namespace {
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

void DrawableCheck::Layout(std::vector<std::string>& problems) const {
    if (!sprites_.error().empty()) problems.push_back(sprites_.error());
}

void DrawableCheck::Picture(const Sprite& sprite, const std::string& file, const std::string& path,
                            const std::string& field, std::vector<std::string>& problems) const {
    if (sprite.empty() || sprites_.Has(sprite.name)) return;
    problems.push_back(ContentError::Format(file, path, field,
                                            "no sprite " + Quoted(sprite.name) + " (no sprites/" + sprite.name +
                                                ".png); it would not be drawn"));
}

void DrawableCheck::Tree(const SceneObject& o, const std::string& file, std::vector<std::string>& problems) const {
    const std::string path = o.path();
    for (const auto& c : o.components()) {
        // A component marked destroyed can still be in the object's list; what it names no longer
        // matters.
        if (c->destroyedFlag()) continue;
        if (const auto* r = dynamic_cast<const Renderer*>(c.get())) {
            if (!MeshCatalogue::CanDraw(r->mesh))
                problems.push_back(ContentError::Format(file, path, "Renderer.mesh",
                                                        "the renderer cannot draw a mesh " + Quoted(r->mesh)));
        } else if (const auto* image = dynamic_cast<const Image*>(c.get())) {
            Picture(image->sprite, file, path, "Image.sprite", problems);
        } else if (const auto* label = dynamic_cast<const Label*>(c.get())) {
            const std::vector<int>& tags = label->SpriteTags();
            if (label->spriteSheet.empty()) continue;
            if (!sprites_.Has(label->spriteSheet)) {
                problems.push_back(ContentError::Format(
                    file, path, "Label.spriteSheet",
                    "no sprite sheet " + Quoted(label->spriteSheet) + " (no sprites/" + label->spriteSheet + ".png)"));
                // Leaving here gives a missing sheet one line of its own instead of a further line
                // for each tag, and Layout is asked only about sheets that exist.
                continue;
            }
            // Tags count from 0: a sheet with 4 cells covers tags 0 to 3, and tag 4 is the first
            // to be reported.
            const int cells = sprites_.Layout(label->spriteSheet).cells;
            for (int tag : tags)
                if (tag >= cells)
                    problems.push_back(ContentError::Format(file, path, "Label.text",
                                                            "<sprite=" + std::to_string(tag) + "> but the sheet " +
                                                                Quoted(label->spriteSheet) + " has " +
                                                                std::to_string(cells) + " picture(s)"));
        } else if (const auto* hud = dynamic_cast<const UImanager*>(c.get())) {
            for (size_t i = 0; i < hud->levelIcons.size(); ++i)
                Picture(hud->levelIcons[i], file, path, "UImanager.levelIcons[" + std::to_string(i) + "]", problems);
        }
    }
    // Nothing on the way down asks whether an object is active, so switched-off objects are
    // checked too.
    for (const Transform* child : o.transform().children()) Tree(child->object(), file, problems);
}

}  // namespace gr
