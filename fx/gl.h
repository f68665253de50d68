// The one way the plugin reaches OpenGL: GLEW's loader, included before any other GL header.
#pragma once

#include <GL/glew.h>
