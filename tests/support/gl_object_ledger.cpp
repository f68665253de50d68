/*
 * Books the GL objects that one loaded module makes and deletes. Hooks note the address that
 * called them, forward to the real function, and pass the names to BookCreated or BookDeleted,
 * which drop calls from other modules. All hooks share the state behind g_ledger, which exists
 * only while a ledger lives. GLEW entry points are hooked by swapping pointers, the two texture
 * calls by definitions that stay in place for the whole process.
 */
#include "tests/support/gl_object_ledger.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <type_traits>

namespace vmtest {
namespace {

struct LedgerState {
  const void* moduleBase = nullptr;
  GlObjectCounts created;
  GlObjectCounts deleted;
  GlObjectCounts deletedUnknown;
  std::map<GlObjectKind, std::set<GLuint>> live;
};

// Null while no ledger lives; the booking functions test it first, since the texture calls arrive
// here at any time.
LedgerState* g_ledger = nullptr;

// dladdr finds the loaded object that contains an address, and objects are told apart by their
// load base. It returns 0 when the address lies in none, which counts as not watched. The caller
// must have checked g_ledger.
bool FromWatchedModule(const void* caller) {
  Dl_info info{};
  return dladdr(caller, &info) != 0 && info.dli_fbase == g_ledger->moduleBase;
}

void BookCreated(const void* caller, GlObjectKind kind, GLsizei count, const GLuint* names) {
  if (g_ledger == nullptr || names == nullptr || !FromWatchedModule(caller)) return;
  for (GLsizei i = 0; i < count; ++i) {
    // A failed glCreateShader or glCreateProgram returns 0, which is no object.
    if (names[i] == 0) continue;
    ++g_ledger->created[kind];
    g_ledger->live[kind].insert(names[i]);
  }
}

void BookDeleted(const void* caller, GlObjectKind kind, GLsizei count, const GLuint* names) {
  if (g_ledger == nullptr || names == nullptr || !FromWatchedModule(caller)) return;
  for (GLsizei i = 0; i < count; ++i) {
    if (names[i] == 0) continue;
    ++g_ledger->deleted[kind];
    // Erasing tells whether the name was live. If the module makes buffer 7 and deletes it twice,
    // created is 1, deleted is 2 and deletedUnknown is 1, because the second erase finds nothing.
    if (g_ledger->live[kind].erase(names[i]) == 0) ++g_ledger->deletedUnknown[kind];
  }
}

// The caller's address is taken in each hook itself: it is the code that called GL.
template <auto* Slot, GlObjectKind Kind>
struct GenHook {
  static inline std::remove_pointer_t<decltype(Slot)> original = nullptr;
  static void GLAPIENTRY Call(GLsizei count, GLuint* names) {
    const void* caller = __builtin_return_address(0);
    original(count, names);
    // Booking has to follow the real call, which is what writes the names into the array.
    BookCreated(caller, Kind, count, names);
  }
};

template <auto* Slot, GlObjectKind Kind>
struct DeleteHook {
  static inline std::remove_pointer_t<decltype(Slot)> original = nullptr;
  static void GLAPIENTRY Call(GLsizei count, const GLuint* names) {
    // Here the names are input, so they can be booked before the call is forwarded.
    BookDeleted(__builtin_return_address(0), Kind, count, names);
    original(count, names);
  }
};

template <auto* Slot, GlObjectKind Kind>
struct DeleteOneHook {
  static inline std::remove_pointer_t<decltype(Slot)> original = nullptr;
  static void GLAPIENTRY Call(GLuint name) {
    // A single name is passed as an array of one, so both forms of deletion share the same
    // booking.
    BookDeleted(__builtin_return_address(0), Kind, 1, &name);
    original(name);
  }
};

// Shaders and programs are created one at a time and returned by value rather than written to an
// array, so they need hooks of their own.
struct CreateShaderHook {
  static inline PFNGLCREATESHADERPROC original = nullptr;
  static GLuint GLAPIENTRY Call(GLenum stage) {
    const void* caller = __builtin_return_address(0);
    const GLuint name = original(stage);
    BookCreated(caller, GlObjectKind::kShader, 1, &name);
    return name;
  }
};

struct CreateProgramHook {
  static inline PFNGLCREATEPROGRAMPROC original = nullptr;
  static GLuint GLAPIENTRY Call() {
    const void* caller = __builtin_return_address(0);
    const GLuint name = original();
    BookCreated(caller, GlObjectKind::kProgram, 1, &name);
    return name;
  }
};

struct SwappedEntry {
  void (*install)();
  void (*restore)();
};

// The lambdas capture nothing and so convert to plain function pointers. The saved pointer lives
// in the Hook type, which is distinct for each slot, so entries do not overwrite one another's
// original.
template <auto* Slot, typename Hook>
SwappedEntry Swap() {
  return SwappedEntry{[] {
                        Hook::original = *Slot;
                        *Slot = &Hook::Call;
                      },
                      [] { *Slot = Hook::original; }};
}

#define VM_GEN(fn, kind) Swap<&__glewGen##fn, GenHook<&__glewGen##fn, GlObjectKind::kind>>()
#define VM_DELETE(fn, kind) Swap<&__glewDelete##fn, DeleteHook<&__glewDelete##fn, GlObjectKind::kind>>()

// Textures are absent because their calls are not GLEW pointers; the definitions at the end book
// them.
const std::array kSwapped = {
    VM_GEN(Framebuffers, kFramebuffer),
    VM_DELETE(Framebuffers, kFramebuffer),
    VM_GEN(Renderbuffers, kRenderbuffer),
    VM_DELETE(Renderbuffers, kRenderbuffer),
    VM_GEN(Buffers, kBuffer),
    VM_DELETE(Buffers, kBuffer),
    VM_GEN(VertexArrays, kVertexArray),
    VM_DELETE(VertexArrays, kVertexArray),
    VM_GEN(Samplers, kSampler),
    VM_DELETE(Samplers, kSampler),
    VM_GEN(Queries, kQuery),
    VM_DELETE(Queries, kQuery),
    VM_GEN(TransformFeedbacks, kTransformFeedback),
    VM_DELETE(TransformFeedbacks, kTransformFeedback),
    VM_GEN(ProgramPipelines, kProgramPipeline),
    VM_DELETE(ProgramPipelines, kProgramPipeline),
    Swap<&__glewCreateShader, CreateShaderHook>(),
    Swap<&__glewDeleteShader, DeleteOneHook<&__glewDeleteShader, GlObjectKind::kShader>>(),
    Swap<&__glewCreateProgram, CreateProgramHook>(),
    Swap<&__glewDeleteProgram, DeleteOneHook<&__glewDeleteProgram, GlObjectKind::kProgram>>(),
};

#undef VM_GEN
#undef VM_DELETE

// RTLD_NEXT starts the search after the object that contains this code. An ordinary lookup would
// find the executable's own glGenTextures again, and the call would recurse.
template <typename Function>
Function NextDefinition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The strings must stay in the order of GlObjectKind, because the enum value is the index. A kind
// added without its string would yield a null pointer here.
const char* KindName(GlObjectKind kind) {
  static constexpr std::array<const char*, kGlObjectKindCount> kNames = {
      "texture", "framebuffer",        "renderbuffer",     "buffer", "vertex array", "sampler",
      "query",   "transform feedback", "program pipeline", "shader", "program"};
  return kNames[static_cast<size_t>(kind)];
}

int GlObjectCounts::Total() const {
  int total = 0;
  for (int count : perKind) total += count;
  return total;
}

std::string GlObjectCounts::ToString() const {
  std::string text;
  for (int k = 0; k < kGlObjectKindCount; ++k) {
    if (perKind[static_cast<size_t>(k)] == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::string(KindName(static_cast<GlObjectKind>(k))) + " " +
            std::to_string(perKind[static_cast<size_t>(k)]);
  }
  return text.empty() ? "none" : text;
}

// EXPECT is used because gtest's ASSERT macros return from the function and cannot be used in a
// constructor; the code after a failed check still runs.
GlObjectLedger::GlObjectLedger(const void* moduleAddress) {
  EXPECT_EQ(g_ledger, nullptr) << "GL object ledgers overlap";
  Dl_info info{};
  EXPECT_NE(dladdr(moduleAddress, &info), 0) << "the watched address lies in no loaded module";
  g_ledger = new LedgerState;
  g_ledger->moduleBase = info.dli_fbase;
  // The hooks go in last, when the state they read is complete.
  for (const SwappedEntry& entry : kSwapped) entry.install();
}

GlObjectLedger::~GlObjectLedger() {
  // Pointers are restored before the state goes away. Clearing g_ledger then turns the texture
  // definitions back into plain forwarding.
  for (const SwappedEntry& entry : kSwapped) entry.restore();
  delete g_ledger;
  g_ledger = nullptr;
}

// The counts are returned by value, so a test can keep one as a snapshot and compare it with a
// later one. These calls need the ledger alive.
GlObjectCounts GlObjectLedger::Created() const { return g_ledger->created; }
GlObjectCounts GlObjectLedger::Deleted() const { return g_ledger->deleted; }
GlObjectCounts GlObjectLedger::DeletedUnknown() const { return g_ledger->deletedUnknown; }

std::map<GlObjectKind, std::set<GLuint>> GlObjectLedger::Live() const {
  std::map<GlObjectKind, std::set<GLuint>> live;
  for (const auto& [kind, names] : g_ledger->live) {
    // Looking up a kind while booking leaves an empty set behind once its names are deleted.
    // Skipping those makes an empty map mean that nothing is live.
    if (!names.empty()) live[kind] = names;
  }
  return live;
}

}  // namespace vmtest

// GL 1.1 entry points are exports of the GL library, not GLEW pointers. Defined here, in the
// executable, they take precedence for every module of the process (the plugin included) and
// forward to the GL library's definition.
extern "C" __attribute__((visibility("default"))) void GLAPIENTRY glGenTextures(GLsizei count,
                                                                                GLuint* names) {
  // The lookup happens once, on the first call, and its result is kept for the process.
  static const auto next = vmtest::NextDefinition<void(GLAPIENTRY*)(GLsizei, GLuint*)>("glGenTextures");
  const void* caller = __builtin_return_address(0);
  next(count, names);
  vmtest::BookCreated(caller, vmtest::GlObjectKind::kTexture, count, names);
}

extern "C" __attribute__((visibility("default"))) void GLAPIENTRY glDeleteTextures(GLsizei count,
                                                                                   const GLuint* names) {
  static const auto next =
      vmtest::NextDefinition<void(GLAPIENTRY*)(GLsizei, const GLuint*)>("glDeleteTextures");
  vmtest::BookDeleted(__builtin_return_address(0), vmtest::GlObjectKind::kTexture, count, names);
  next(count, names);
}
