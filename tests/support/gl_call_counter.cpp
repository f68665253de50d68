/*
 * Counts GL calls by swapping GLEW's function pointers for wrappers that add one and forward. A
 * table pairs each watched GL name with the install, restore and read functions of its own
 * wrapper; a counter's constructor and destructor walk that table, and its queries read it. The
 * counts are static, one per entry point, which is why two counters cannot live at once.
 */
#include "tests/support/gl_call_counter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace vmtest {
namespace {

template <auto* Slot, typename Function = std::remove_pointer_t<decltype(Slot)>>
struct CountingHook;

// Matching the pointer's exact signature gives the wrapper the same parameters and return type.
// The primary template has no body, so a slot of another shape does not compile.
template <auto* Slot, typename Result, typename... Args>
struct CountingHook<Slot, Result(GLAPIENTRY*)(Args...)> {
  static inline Result(GLAPIENTRY* original)(Args...) = nullptr;
  static inline int calls = 0;

  static Result GLAPIENTRY Call(Args... args) {
    ++calls;
    return original(args...);
  }
  static void Install() {
    // The real function is saved before the slot is overwritten. A second install on top would
    // save Call itself, which would then call itself without end.
    original = *Slot;
    calls = 0;
    *Slot = &Call;
  }
  static void Restore() { *Slot = original; }
  static int Calls() { return calls; }
};

struct WatchedEntry {
  const char* name;
  void (*install)();
  void (*restore)();
  int (*calls)();
};

// VM_WATCH(BindBuffer) gives the name "glBindBuffer" and the slot __glewBindBuffer.
#define VM_WATCH(fn)                                                                    \
  WatchedEntry {                                                                        \
    "gl" #fn, &CountingHook<&__glew##fn>::Install, &CountingHook<&__glew##fn>::Restore, \
        &CountingHook<&__glew##fn>::Calls                                               \
  }

const std::array kWatched = {
    VM_WATCH(ActiveTexture),
    VM_WATCH(AttachShader),
    VM_WATCH(BindBuffer),
    VM_WATCH(BindFramebuffer),
    VM_WATCH(BindRenderbuffer),
    VM_WATCH(BindVertexArray),
    VM_WATCH(BlitFramebuffer),
    VM_WATCH(BufferData),
    VM_WATCH(CheckFramebufferStatus),
    VM_WATCH(CompileShader),
    VM_WATCH(CreateProgram),
    VM_WATCH(CreateShader),
    VM_WATCH(DeleteBuffers),
    VM_WATCH(DeleteFramebuffers),
    VM_WATCH(DeleteProgram),
    VM_WATCH(DeleteRenderbuffers),
    VM_WATCH(DeleteShader),
    VM_WATCH(DeleteVertexArrays),
    VM_WATCH(EnableVertexAttribArray),
    VM_WATCH(FramebufferTexture2D),
    VM_WATCH(GenBuffers),
    VM_WATCH(GenFramebuffers),
    VM_WATCH(GenRenderbuffers),
    VM_WATCH(GenVertexArrays),
    VM_WATCH(GetProgramInfoLog),
    VM_WATCH(GetProgramiv),
    VM_WATCH(GetShaderInfoLog),
    VM_WATCH(GetShaderiv),
    VM_WATCH(GetUniformLocation),
    VM_WATCH(LinkProgram),
    VM_WATCH(ShaderSource),
    VM_WATCH(TransformFeedbackVaryings),
    VM_WATCH(Uniform1f),
    VM_WATCH(Uniform1i),
    VM_WATCH(Uniform2f),
    VM_WATCH(Uniform3f),
    VM_WATCH(Uniform4f),
    VM_WATCH(UseProgram),
    VM_WATCH(VertexAttribPointer),
};

#undef VM_WATCH

bool g_counting = false;

}  // namespace

GlCallCounter::GlCallCounter() {
  EXPECT_FALSE(g_counting) << "GL call counters overlap";
  g_counting = true;
  for (const WatchedEntry& entry : kWatched) entry.install();
}

GlCallCounter::~GlCallCounter() {
  // This puts back the pointers saved at construction, so an override made while the counter lived
  // has to end first.
  for (const WatchedEntry& entry : kWatched) entry.restore();
  g_counting = false;
}

int GlCallCounter::Count(const std::string& glName) const {
  for (const WatchedEntry& entry : kWatched) {
    if (glName == entry.name) return entry.calls();
  }
  ADD_FAILURE() << glName << " is not a counted GL entry point";
  return 0;
}

int GlCallCounter::Total() const {
  int total = 0;
  for (const WatchedEntry& entry : kWatched) total += entry.calls();
  return total;
}

}  // namespace vmtest
