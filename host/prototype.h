// The process-wide prototype instance: made on demand by the registration's factory, it answers
// every query that needs parameter descriptions and names no instance, until code 2 destroys
// it. Description codes may come from several threads at once, so it is made under a lock and
// published complete; finding it takes no lock.
#pragma once

#include "host/ffgl_records.h"

class CFFGLPlugin;
struct PluginRegistration;

// Runs the registration's initialise hook, then makes the prototype unless it exists: 0, the
// hook's non-zero answer, or FF_FAIL when there is no registration or the factory fails.
FFUInt32 EnsurePrototype();

// The prototype, made if needed; null when it cannot be made.
CFFGLPlugin* Prototype();

// Destroys the prototype, if any, and runs the registration's de-initialise hook. The host
// calls this when it has finished with the library: no other call may be in flight, since
// the pointers that description queries answered end with the prototype.
void ReleasePrototype(const PluginRegistration& registration);
