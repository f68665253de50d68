// The one way the plugin reaches OpenGL: the loader's header, included before any other GL
// header. GLEW on Linux; on Windows and macOS a glad loader for OpenGL 4.1 core generated
// into the build folder (VM_GL_GLAD).
#pragma once

#if defined(VM_GL_GLAD)
#include <glad/gl.h>
#else
#include <GL/glew.h>
#endif
