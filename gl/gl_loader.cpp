#include "gl/gl_loader.h"

#include <mutex>

namespace {

// Hosts with several render threads may make their first instances at the same moment: the
// outcome is written once, inside the start, and read only after it has finished.
std::once_flag g_glLoaderStarted;
bool g_glLoaderReady = false;

}  // namespace

bool GlLoaderReady() {
  std::call_once(g_glLoaderStarted, [] { g_glLoaderReady = StartGlLoader(); });
  return g_glLoaderReady;
}
