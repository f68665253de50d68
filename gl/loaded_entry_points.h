// Whether the loader delivered every OpenGL function the plugin calls beyond OpenGL 1.1; the
// same check whichever loader library filled the pointers.
#pragma once

// Needs the loader to have run; makes no GL call.
bool PluginEntryPointsLoaded();
