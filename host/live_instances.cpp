/*
 * Keeps bare instance addresses in one set behind a reader-writer lock and compares them without
 * following any, so even a dangling pointer can be looked up, and a repeated add or remove changes
 * nothing.
 */
#include "host/live_instances.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_set>

namespace {

std::shared_mutex g_liveMutex;
std::unordered_set<const void*> g_live;

}  // namespace

void AddLiveInstance(const CFFGLPlugin* instance) {
  const std::unique_lock<std::shared_mutex> lock(g_liveMutex);
  g_live.insert(instance);
}

void RemoveLiveInstance(const CFFGLPlugin* instance) {
  const std::unique_lock<std::shared_mutex> lock(g_liveMutex);
  g_live.erase(instance);
}

bool IsLiveInstance(const void* instance) {
  const std::shared_lock<std::shared_mutex> lock(g_liveMutex);
  return g_live.count(instance) != 0;
}
