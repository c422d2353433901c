#pragma once
// The shapes of the mesh library, built in code on the CPU (no GL here, so
// that validate can ask which names can be drawn). Content names a shape by
// its mesh name; each is built once and shared by every renderer using it.
//
// Sizes are those the shipped templates are authored for, in world units, y
// up, standing on y = 0 unless said otherwise:
//   cube      1 x 1 x 1 box centred on the origin
//   sphere    diameter 1, centred
//   capsule   radius 0.5, 2 tall, centred (the physics capsule's proportions)
//   cylinder  radius 0.5, 2 tall, centred
//   cone      base radius 0.5 on y = 0, tip at y = 1
//   ring      a thin hoop of radius 0.9 lying flat around the origin
//   dial      the same hoop standing up (facing along z), marked at the top
//   gem       a cut gem 0.7 across, centred (spun while drawn)
//   crystal   a six-sided crystal 0.9 across, from y 0.15 to 1.55
//   barrier   a striped block 2.6 x 1.6 x 0.6
//   post      a pole 3.5 tall with a knob on top
//   gatePanel a panel 2.8 wide and 3 tall, 0.08 thick (its material is usually see-through)
//   wall      a finale wall 5 wide, 3 tall and 0.4 thick
//   brick     a piece of a broken wall, 1.6 x 1.5 x 0.4, centred
//   burst     a spiky star 1.4 across, centred
//   sparkle   a four-pointed star 1 across, centred
// Besides these, the frame draws the composite names of MeshCatalogue.h
// ("fighter" and its tiers, "confetti") from several shapes.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace gr {

struct MeshVertex {
    vec3 position;
    vec3 normal;
    float shade;  // darkening baked into the shape (1: none)
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside (right-handed cross = normal)
};

class MeshShapes {
public:
    // The names of the built-in shapes, in a fixed order (a shape's id is its index).
    static std::span<const std::string_view> Names();
    // The id of a shape, -1 when there is none of that name.
    static int Find(std::string_view name);
    // Builds the shape of this id.
    static MeshData Build(int id);
};

}  // namespace gr
