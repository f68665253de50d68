#include "host/prototype.h"

#include <atomic>
#include <mutex>

#include "host/plugin.h"
#include "host/registration.h"

namespace {

// Stored with release order once complete, so a thread that loads it with acquire order also
// sees its parameter list; it is only read until code 2.
std::atomic<CFFGLPlugin*> g_prototype{nullptr};
// Serialises making and destroying the prototype, with the registration's hooks.
std::mutex g_prototypeMutex;

}  // namespace

FFUInt32 EnsurePrototype() {
  const PluginRegistration* registration = Registration();
  if (registration == nullptr) return FF_FAIL;
  const std::lock_guard<std::mutex> lock(g_prototypeMutex);
  if (registration->initialise != nullptr) {
    const FFUInt32 answer = registration->initialise();
    if (answer != FF_SUCCESS) return answer;
  }
  if (g_prototype.load(std::memory_order_relaxed) != nullptr) return FF_SUCCESS;
  CFFGLPlugin* made = nullptr;
  const FFUInt32 answer = registration->factory(&made);
  g_prototype.store(made, std::memory_order_release);
  if (answer == FF_FAIL) return FF_FAIL;
  return made != nullptr ? FF_SUCCESS : FF_FAIL;
}

CFFGLPlugin* Prototype() {
  CFFGLPlugin* prototype = g_prototype.load(std::memory_order_acquire);
  if (prototype != nullptr) return prototype;
  if (EnsurePrototype() != FF_SUCCESS) return nullptr;
  return g_prototype.load(std::memory_order_acquire);
}

void ReleasePrototype(const PluginRegistration& registration) {
  const std::lock_guard<std::mutex> lock(g_prototypeMutex);
  delete g_prototype.exchange(nullptr, std::memory_order_acquire);
  if (registration.deinitialise != nullptr) registration.deinitialise();
}
