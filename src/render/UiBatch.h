#pragma once
// Quads of the interface gathered for one draw with the ui shader: pictures
// from the sprite atlas and glyphs from the glyph atlas, in the order added
// (later quads are drawn over earlier ones). The vertex list is kept from
// frame to frame, so a steady frame allocates nothing.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Math.h"
#include "render/Gl.h"

namespace gr {

struct FrameStats;

class UiBatch {
public:
    enum class Kind { Picture = 0, Glyph = 1 };

    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    std::string Init();
    // Adds a quad: `corners` counter-clockwise from the bottom-left, each
    // with its texture coordinates.
    void Add(const vec3 (&corners)[4], const vec2 (&uv)[4], const Color& color, Kind kind);
    // Adds the rectangle `lo`..`hi` of a plane mapped to the world by `m`, the
    // texture's top-left `uv0` at its top-left corner. `clipRight` (in the
    // plane's x) cuts it off, the texture with it.
    void AddRect(const glm::mat4& m, vec2 lo, vec2 hi, vec2 uv0, vec2 uv1, const Color& color, Kind kind,
                 float clipRight = 1e30f);
    bool empty() const { return vertices_.empty(); }
    // Draws what was added with `viewProjection` and forgets it; one draw call.
    // In the world, `pull` world units toward `eye` (see the ui shader).
    void Flush(GLuint program, const glm::mat4& viewProjection, GLuint sprites, GLuint glyphs, FrameStats& stats,
               vec3 eye = vec3(0), float pull = 0);

private:
    struct Vertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
        float kind;
    };
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;  // six per quad, grown as needed and kept
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t vboCapacity_ = 0, iboQuads_ = 0;
};

}  // namespace gr
