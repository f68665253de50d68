// The instances code 18 handed out and code 19 has not taken back. Every code that takes an
// instance finds it here first, so that a pointer the plugin never handed out, or one already
// destroyed, answers the failure value instead of being called through. Instances on several
// render threads are looked up at the same time; only making and destroying one waits.
#pragma once

class CFFGLPlugin;

void AddLiveInstance(const CFFGLPlugin* instance);
void RemoveLiveInstance(const CFFGLPlugin* instance);
bool IsLiveInstance(const void* instance);
