/*
 * Builds one GL program from a vertex and a fragment source and owns it until the destructor.
 * Build compiles the two stages, links them and then takes over the new program; when a compile or
 * the link fails, it deletes the GL objects made so far. Building and deleting need a current GL
 * context.
 */
#include "render/Shader.h"

#include <vector>

namespace gr {

namespace {
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the closing zero in the length, so one byte is kept even for an empty log and the
    // buffer still reads as a valid string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string s(text.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s.empty() ? "(the driver gave no message)" : s;
}

// Compiles one stage; 0 with `error` set on failure.
GLuint Compile(GLenum stage, const char* text, const std::string& name, std::string& error) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is read before the shader is deleted, since it goes with it.
        error = "shader \"" + name + "\": " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " stage does not compile: " + InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

std::string Shader::Build(const ShaderSource& source) {
    std::string error;
    GLuint vs = Compile(GL_VERTEX_SHADER, source.vertex, source.name, error);
    if (!vs) return error;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, source.fragment, source.name, error);
    if (!fs) {
        glDeleteShader(vs);
        return error;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is just marked for deletion here and goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader \"" + std::string(source.name) + "\" does not link: " + InfoLog(p, true);
        glDeleteProgram(p);
        return error;
    }
    // The old program goes after the new one has linked, so a failed compile or link leaves the
    // earlier one usable.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    return gl::Errors("building the shader \"" + std::string(source.name) + "\"");
}

}  // namespace gr
