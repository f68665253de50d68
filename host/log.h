// The host log channel: the host registers a callback with SetLogCallback; LogMessage forwards
// a text to it unchanged, or drops it when no callback is registered.
#pragma once

#include "host/export.h"
#include "host/ffgl_records.h"

extern "C" VM_EXPORT void SetLogCallback(FFLogCallback callback);

void LogMessage(const char* text);
