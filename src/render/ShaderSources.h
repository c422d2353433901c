#pragma once
// The sources of the game's shaders (GLSL ES 3.00): one lit shader for the
// meshes and one for the interface. No GL here: tests read the sources too.
//
//   lit  meshes drawn instanced: per vertex a position, a normal and a shade
//        (a darkening baked into the shape: stripes, facets); per instance a
//        model matrix and a colour (material colour times the renderer's
//        tint). One directional light plus ambient, Lambert per vertex, and
//        a fog toward the sky colour far away.
//   ui   quads of the interface, in screen pixels or in the world: per vertex
//        a position, texture coordinates, a colour and a kind (0: a picture
//        from the sprite atlas tinted by the colour, 1: a glyph from the
//        glyph atlas in the colour). Pictures, fills and text of a whole
//        canvas go in one draw. In the world, quads may be drawn a little
//        nearer the camera than they stand, so that a label just above a
//        head is not cut by it while a wall in front still hides it.
#include <span>

namespace gr {

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Every shader of the game.
std::span<const ShaderSource> ShaderSources();
// The one of this name; nullptr when there is none.
const ShaderSource* FindShaderSource(const char* name);

}  // namespace gr
