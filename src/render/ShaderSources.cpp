/*
 * Holds the GLSL texts as constants in one table, which can be listed whole or searched by name.
 * The attribute locations are fixed in the sources, so vertex data has to be bound to the same
 * numbers. The span and pointers handed out refer to static data and stay valid for the whole run.
 */
#include "render/ShaderSources.h"

#include <string_view>

namespace gr {

namespace {

// Locations 3 to 6 are the columns of the instance's matrix. A scale of 2 along x gives s.x = 4,
// so the normal's x is multiplied by 2 / 4 = 1/2, as the inverse transpose would do; 1e-8 guards
// against a zero scale. With fog from 40 to 80, a distance of 60 gives 0.5.
constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aShade;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;   // toward the light, world space, unit length
uniform vec3 uCameraPosition;
uniform vec2 uFog;              // start and end distance
out vec4 vColor;
out float vFog;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Rotation times scale: the normal goes through the inverse transpose,
    // which for such a matrix is the matrix itself with each axis divided by
    // its squared length.
    vec3 s = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(s, vec3(1e-8))));
    float light = 0.52 + 0.58 * max(dot(n, uLightDirection), 0.0);
    vColor = vec4(iColor.rgb * aShade * light, iColor.a);
    float d = distance(world.xyz, uCameraPosition);
    vFog = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// Squaring the fog keeps nearer things clear for longer: halfway, 0.5 gives a mix of 0.25, while 1
// stays 1.
constexpr const char* kLitFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uFogColor;
in vec4 vColor;
in float vFog;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(vColor.rgb, uFogColor, vFog * vFog), vColor.a);
}
)";

// The pull moves a vertex along its line to the eye. It is capped at half the distance, so it
// cannot pass the eye: a pull of 1 brings a vertex from 10 away to 9, but from 1 away to 0.5.
// Below 1e-4 the division by the distance is skipped.
constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform mat4 uViewProjection;
uniform vec3 uEye;    // in the world: where the camera is
uniform float uPull;  // world units the quads are drawn nearer the camera than they stand (0 on the screen)
out vec2 vUv;
out vec4 vColor;
out float vKind;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    vec3 toEye = uEye - aPosition;
    float d = length(toEye);
    vec3 p = aPosition + (d > 1e-4 ? toEye / d * min(uPull, d * 0.5) : vec3(0.0));
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// A glyph takes its coverage from the red channel of its atlas. Discarding alpha under 0.004,
// about 1/255, keeps nearly invisible pixels from writing depth as well as colour.
constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
in vec2 vUv;
in vec4 vColor;
in float vKind;
out vec4 fragColor;
void main() {
    vec4 c;
    if (vKind < 0.5)
        c = texture(uSprites, vUv) * vColor;
    else
        c = vec4(vColor.rgb, vColor.a * texture(uGlyphs, vUv).r);
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

constexpr ShaderSource kSources[] = {
    {"lit", kLitVertex, kLitFragment},
    {"ui", kUiVertex, kUiFragment},
};

}  // namespace

std::span<const ShaderSource> ShaderSources() { return kSources; }

// Compares the characters, not the pointers; name must not be null.
const ShaderSource* FindShaderSource(const char* name) {
    for (const ShaderSource& s : kSources)
        if (std::string_view(s.name) == name) return &s;
    return nullptr;
}

}  // namespace gr
