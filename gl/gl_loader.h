// Loading of the OpenGL entry points beyond OpenGL 1.1, once per process, for the host's current
// context. The once-only start is here; one attempt of the loader library is StartGlLoader.
#pragma once

// True when the entry points are loaded. The first call starts the loader with the calling
// thread's context current; calls from other threads meanwhile wait for its outcome, and every
// later call answers that outcome without starting the loader again.
bool GlLoaderReady();

// One attempt of the loader library; true when every entry point the plugin calls is loaded.
// Needs the host's OpenGL context current. The headless host loads its own calls with it too.
bool StartGlLoader();
