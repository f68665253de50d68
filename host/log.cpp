#include "host/log.h"

namespace {

// The host's log sink; null until the host registers one.
FFLogCallback g_logCallback = nullptr;

}  // namespace

extern "C" VM_EXPORT void SetLogCallback(FFLogCallback callback) { g_logCallback = callback; }

void LogMessage(const char* text) {
  if (text != nullptr && g_logCallback != nullptr) g_logCallback(text);
}
