// Counting GL calls in tests. GLEW's entry points are global function pointers, so a test can
// swap in wrappers for as long as a counter or an override lives. GL 1.1 functions
// (glBindTexture, glViewport, glClear, glDrawArrays...) are direct exports: they cannot be
// counted and are checked through their effects instead.
#pragma once

#include <string>
#include <type_traits>

#include "gl/gl.h"

namespace vmtest {

// Counts the calls of every GLEW entry point the plugin uses while it lives. Counters must
// not overlap in time.
class GlCallCounter {
 public:
  GlCallCounter();
  ~GlCallCounter();
  GlCallCounter(const GlCallCounter&) = delete;
  GlCallCounter& operator=(const GlCallCounter&) = delete;

  // Calls of one entry point by its GL name, e.g. "glGenFramebuffers". An unwatched name is a
  // test failure.
  int Count(const std::string& glName) const;
  // Calls of all watched entry points.
  int Total() const;
};

// Replaces one GLEW entry point, e.g. ScopedGlOverride<&__glewGenVertexArrays>, while it lives.
template <auto* Slot>
class ScopedGlOverride {
 public:
  using Function = std::remove_pointer_t<decltype(Slot)>;

  explicit ScopedGlOverride(Function replacement) : saved_(*Slot) { *Slot = replacement; }
  ~ScopedGlOverride() { *Slot = saved_; }
  ScopedGlOverride(const ScopedGlOverride&) = delete;
  ScopedGlOverride& operator=(const ScopedGlOverride&) = delete;

 private:
  Function saved_;
};

}  // namespace vmtest
