// Loading of the OpenGL entry points beyond OpenGL 1.1, for the host's current context.
#pragma once

// Starts GLEW; true when every entry point the plugin calls is loaded. Needs the host's
// OpenGL context current.
bool StartGlLoader();
