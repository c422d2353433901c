/*
 * Matches four exact, case-sensitive names to composites; CanDraw accepts those or any name
 * MeshShapes::Find knows, so a shape added to that library needs no change here.
 */
#include "render/MeshCatalogue.h"

#include "render/MeshShapes.h"

namespace gr {

MeshCatalogue::Composite MeshCatalogue::CompositeOf(std::string_view mesh) {
    if (mesh == "fighter") return Composite::Fighter;
    if (mesh == "fighterMedium") return Composite::FighterMedium;
    if (mesh == "fighterLarge") return Composite::FighterLarge;
    if (mesh == "confetti") return Composite::Confetti;
    return Composite::None;
}

bool MeshCatalogue::CanDraw(std::string_view mesh) {
    return CompositeOf(mesh) != Composite::None || MeshShapes::Find(mesh) >= 0;
}

}  // namespace gr
