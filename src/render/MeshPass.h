#pragma once
// The meshes of a frame: every shape of the mesh library uploaded once
// (MeshShapes.h), and per frame the instances to draw, gathered by shape
// into lists kept from frame to frame (cleared, never freed, so nothing is
// allocated once they have grown). Each shape's opaque instances go in one
// instanced draw, then, blended and without depth writes, its see-through
// ones (colour alpha below 1): draw calls grow with the shapes in use, not
// with the objects.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Math.h"
#include "render/Gl.h"

namespace gr {

struct FrameStats;

class MeshPass {
public:
    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // Builds and uploads every shape; returns the error text, empty on success.
    std::string Init();
    // Forgets the instances of the last frame.
    void Begin();
    // Adds an instance of shape `id` (MeshShapes::Find) with its world matrix and colour.
    void Add(int id, const glm::mat4& model, const Color& color);
    // Draws the opaque instances, then the see-through ones, with the lit shader
    // `program` (its view-projection and light already set).
    void DrawOpaque(GLuint program, FrameStats& stats);
    void DrawTransparent(GLuint program, FrameStats& stats);

private:
    struct Instance {
        float model[16];
        float color[4];
    };
    struct Shape {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::vector<Instance> opaque, transparent;
    };
    void DrawLists(bool transparent, FrameStats& stats);

    std::vector<Shape> shapes_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;  // instances the buffer holds
};

}  // namespace gr
