/*
 * Collects quads on the CPU and submits them to OpenGL as indexed triangles. AddRect turns a plane
 * rectangle into four world corners and passes them to Add, which appends four vertices; Flush
 * uploads the list, draws it and empties it. Init has to run first, with a GL context current,
 * because Flush relies on the buffers and attribute layout it sets up.
 */
#include "render/UiBatch.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "render/FrameRenderer.h"

namespace gr {

// Handles stay zero until Init runs, so a batch that was never initialised makes no GL calls here.
UiBatch::~UiBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

std::string UiBatch::Init() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, kind)));
    // The vertex array object records this binding, so it must be made while vao_ is bound; Flush
    // then gets the index buffer back by binding vao_ alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    vertices_.reserve(4096);
    return gl::Errors("making the interface's vertex buffers");
}

void UiBatch::Add(const vec3 (&corners)[4], const vec2 (&uv)[4], const Color& color, Kind kind) {
    // The cutoff lies just above 1/255 (about 0.0039), so a quad that faint adds no vertices.
    if (color.a <= 0.004f) return;
    const float k = static_cast<float>(kind);
    for (int i = 0; i < 4; ++i)
        vertices_.push_back(Vertex{corners[i].x, corners[i].y, corners[i].z, uv[i].x, uv[i].y, color.r, color.g,
                                   color.b, color.a, k});
}

void UiBatch::AddRect(const glm::mat4& m, vec2 lo, vec2 hi, vec2 uv0, vec2 uv1, const Color& color, Kind kind,
                      float clipRight) {
    // Dropping empty or inverted rectangles also keeps the width divided by below above zero.
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    if (clipRight < hi.x) {
        if (clipRight <= lo.x) return;
        // Must precede the change to hi.x, since it needs the full width. With x 0..10, clipRight
        // 4 and u 0.2..0.7, the new right u is 0.2 + 0.5 * 4 / 10 = 0.4.
        uv1.x = uv0.x + (uv1.x - uv0.x) * (clipRight - lo.x) / (hi.x - lo.x);
        hi.x = clipRight;
    }
    auto at = [&m](float x, float y) { return vec3(m * glm::vec4(x, y, 0, 1)); };
    const vec3 corners[4] = {at(lo.x, lo.y), at(hi.x, lo.y), at(hi.x, hi.y), at(lo.x, hi.y)};
    // The texture's top row is uv0.y: the rectangle's top edge.
    const vec2 uv[4] = {vec2(uv0.x, uv1.y), vec2(uv1.x, uv1.y), vec2(uv1.x, uv0.y), vec2(uv0.x, uv0.y)};
    Add(corners, uv, color, kind);
}

void UiBatch::Flush(GLuint program, const glm::mat4& viewProjection, GLuint sprites, GLuint glyphs,
                    FrameStats& stats, vec3 eye, float pull) {
    if (vertices_.empty()) return;
    const size_t quads = vertices_.size() / 4;
    glBindVertexArray(vao_);
    // Indices depend only on the quad's number (quad 1 gives 4,5,6,4,6,7), so they are rebuilt
    // only on growth. Going from 100 quads to 120 makes room for 200.
    if (quads > iboQuads_) {
        iboQuads_ = std::max(quads, iboQuads_ * 2);
        indices_.clear();
        for (size_t q = 0; q < iboQuads_; ++q) {
            const auto b = static_cast<uint32_t>(q * 4);
            indices_.insert(indices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)),
                     indices_.data(), GL_STATIC_DRAW);
    }
    // Unlike the index buffer, this binding is not part of the vertex array object, and the
    // uploads below act on it.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Capacity counts vertices, not bytes.
    if (vertices_.size() > vboCapacity_) {
        vboCapacity_ = std::max(vertices_.size(), vboCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_ * sizeof(Vertex)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                    vertices_.data());
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sprites);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glyphs);
    glUniform3f(glGetUniformLocation(program, "uEye"), eye.x, eye.y, eye.z);
    glUniform1f(glGetUniformLocation(program, "uPull"), pull);
    glUniform1i(glGetUniformLocation(program, "uSprites"), 0);
    glUniform1i(glGetUniformLocation(program, "uGlyphs"), 1);
    // The null pointer is an offset of zero into the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.uiQuads += static_cast<int>(quads);
    vertices_.clear();
}

}  // namespace gr
