#pragma once
// The OpenGL ES 3.0 API for the drawing code, which is the one place that
// includes it, and its error checks. Every call needs the context the window
// made current on this thread.
#include <GLES3/gl3.h>

#include <string>

namespace gr::gl {

// The errors GL raised since the last check, as one text naming `what` was
// done ("GL_INVALID_ENUM after uploading the mesh \"cube\""); empty when none.
std::string Errors(const std::string& what);
// The driver's version, renderer and shading language, as GL tells them.
std::string DriverText();

}  // namespace gr::gl
