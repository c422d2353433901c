/*
 * Draws many copies of each library shape with instancing. Init runs once and gives each shape a
 * vertex array with its own vertex and index buffers, while one instance buffer is shared by them.
 * Each frame then goes Begin, Add for each object, DrawOpaque, DrawTransparent; both draws go
 * through DrawLists, which refills the shared buffer from its start. A shape's id is its index in
 * shapes_, so the upload order has to be that of MeshShapes::Names.
 */
#include "render/MeshPass.h"

#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "render/FrameRenderer.h"
#include "render/MeshShapes.h"

namespace gr {

namespace {
// Vertex attributes of the lit shader: the shape's, then the instance's.
constexpr GLuint kPosition = 0, kNormal = 1, kShade = 2, kModel = 3, kColor = 7;
}  // namespace

MeshPass::~MeshPass() {
    for (Shape& s : shapes_) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ibo);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

// The instance buffer comes first because each shape's vertex array is set up beside it. Storage
// for it is allocated later, when DrawLists knows how many instances there are.
std::string MeshPass::Init() {
    glGenBuffers(1, &instanceBuffer_);
    for (size_t id = 0; id < MeshShapes::Names().size(); ++id) {
        const MeshData data = MeshShapes::Build(static_cast<int>(id));
        Shape s;
        glGenVertexArrays(1, &s.vao);
        glBindVertexArray(s.vao);
        glGenBuffers(1, &s.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the
        // call, so s.vbo must still be bound for these three attributes.
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(kShade);
        glVertexAttribPointer(kShade, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, shade)));
        glGenBuffers(1, &s.ibo);
        // The index buffer binding is stored in the vertex array, so it has to be made while s.vao
        // is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        s.indexCount = static_cast<GLsizei>(data.indices.size());
        // The instance attributes read the shared instance buffer, one step per instance.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (GLuint i = 0; i < 5; ++i) {
            // A mat4 attribute takes four consecutive locations, one per column: 3 to 6 for the
            // model, then 7 for the colour. Their pointers are left to DrawLists, as the offsets
            // change with each draw.
            const GLuint at = i < 4 ? kModel + i : kColor;
            glEnableVertexAttribArray(at);
            glVertexAttribDivisor(at, 1);
        }
        glBindVertexArray(0);
        // Stored before the error check, so that the destructor also frees a shape whose upload
        // failed.
        shapes_.push_back(std::move(s));
        if (std::string e = gl::Errors("uploading the mesh \"" + std::string(MeshShapes::Names()[id]) + "\"");
            !e.empty())
            return e;
    }
    return "";
}

void MeshPass::Begin() {
    for (Shape& s : shapes_) {
        s.opaque.clear();
        s.transparent.clear();
    }
}

void MeshPass::Add(int id, const glm::mat4& model, const Color& color) {
    // Ids out of range, including the -1 of MeshShapes::Find, and nearly invisible colours are
    // dropped silently. Of the rest, alpha 0.5 goes to the transparent list and 0.9995 to the
    // opaque one.
    if (id < 0 || static_cast<size_t>(id) >= shapes_.size() || color.a <= 0.004f) return;
    Shape& s = shapes_[static_cast<size_t>(id)];
    Instance& in = (color.a < 0.999f ? s.transparent : s.opaque).emplace_back();
    // glm stores matrices column by column, which is the layout the four vec4 attributes read.
    std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
    in.color[0] = color.r;
    in.color[1] = color.g;
    in.color[2] = color.b;
    in.color[3] = color.a;
}

// Has to run before DrawTransparent: the depth it writes is what hides see-through instances
// behind solid ones.
void MeshPass::DrawOpaque(GLuint program, FrameStats& stats) {
    glUseProgram(program);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawLists(false, stats);
}

void MeshPass::DrawTransparent(GLuint program, FrameStats& stats) {
    glUseProgram(program);
    glEnable(GL_DEPTH_TEST);
    // Depth is still tested but not written, so a see-through surface does not block another drawn
    // after it.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawLists(true, stats);
    // The mask also governs glClear, so leaving it off would stop a later depth clear from
    // working.
    glDepthMask(GL_TRUE);
}

void MeshPass::DrawLists(bool transparent, FrameStats& stats) {
    // One upload of every list of this pass, then one draw per shape.
    size_t total = 0;
    for (const Shape& s : shapes_) total += (transparent ? s.transparent : s.opaque).size();
    if (total == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Growing to twice the need keeps reallocation rare: 100 instances against a capacity of 64
    // make room for 200. The old contents are lost, which is harmless because each list is
    // uploaded again below.
    if (total > instanceCapacity_) {
        instanceCapacity_ = total * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    size_t first = 0;
    for (Shape& s : shapes_) {
        const std::vector<Instance>& list = transparent ? s.transparent : s.opaque;
        if (list.empty()) continue;
        // Lists lie one after another. An Instance is 20 floats, 80 bytes, so if the first shape
        // has 3 instances the next list starts at byte 240.
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(Instance)),
                        static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data());
        // The GL_ARRAY_BUFFER binding is not part of a vertex array, so the instance buffer stays
        // bound through this switch and the pointers below refer to it.
        glBindVertexArray(s.vao);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        // OpenGL ES 3.0 has no base-instance draw, so the attribute pointers are moved to the
        // list's first instance instead.
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(first * sizeof(Instance) + i * 4 * sizeof(float)));
        glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(first * sizeof(Instance) + offsetof(Instance, color)));
        glDrawElementsInstanced(GL_TRIANGLES, s.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(list.size()));
        ++stats.drawCalls;
        stats.meshInstances += static_cast<int>(list.size());
        first += list.size();
    }
    glBindVertexArray(0);
}

}  // namespace gr
