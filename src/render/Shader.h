#pragma once
// One GL ES 3 shader program, compiled and linked from its sources. A
// failure tells the shader's name, the stage and the driver's message, so
// that the program can fall back to headless rather than draw garbage.
#include <string>

#include "render/Gl.h"
#include "render/ShaderSources.h"

namespace gr {

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compiles and links `source`; returns the error text ("shader \"lit\": vertex: 0:12(3): error: ..."),
    // empty on success.
    std::string Build(const ShaderSource& source);
    GLuint id() const { return program_; }
    // The location of a uniform (-1 when the shader has none of that name).
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace gr
