#include "host/log.h"

#include <atomic>

namespace {

// The host's log sink; null until the host registers one. The host may replace it on any thread
// while another thread logs: a message goes to the callback that was registered when it was
// sent, which may be one the host has just replaced.
std::atomic<FFLogCallback> g_logCallback{nullptr};

}  // namespace

extern "C" VM_EXPORT void SetLogCallback(FFLogCallback callback) {
  g_logCallback.store(callback, std::memory_order_release);
}

void LogMessage(const char* text) {
  const FFLogCallback callback = g_logCallback.load(std::memory_order_acquire);
  if (text != nullptr && callback != nullptr) callback(text);
}
