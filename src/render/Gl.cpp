#include "render/Gl.h"

namespace gr::gl {

namespace {
const char* ErrorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "GL error";
    }
}

std::string Text(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "?";
}
}  // namespace

std::string Errors(const std::string& what) {
    std::string out;
    // GL keeps one flag per kind of error; a lost context keeps returning one, so stop after a few.
    for (int i = 0; i < 8; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (!out.empty()) out += ", ";
        out += ErrorName(e);
    }
    return out.empty() ? out : out + " after " + what;
}

std::string DriverText() {
    return Text(GL_VERSION) + " (" + Text(GL_RENDERER) + ", " + Text(GL_SHADING_LANGUAGE_VERSION) + ")";
}

}  // namespace gr::gl
