// A ledger of the GL objects one loaded module (the plugin) creates and deletes. Every call that
// makes or deletes an object passes through it: GLEW's entry points are swapped while a ledger
// lives, and the GL 1.1 texture calls are interposed by this test executable. A call is booked
// to the module when the code that made it lies inside that module, so the host's own objects
// never count. (Every test executable that uses glGenTextures gets the interposed pair from the
// support library; while no ledger lives they only forward.)
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>

#include "gl/gl.h"

namespace vmtest {

enum class GlObjectKind {
  kTexture,
  kFramebuffer,
  kRenderbuffer,
  kBuffer,
  kVertexArray,
  kSampler,
  kQuery,
  kTransformFeedback,
  kProgramPipeline,
  kShader,
  kProgram,
};
constexpr int kGlObjectKindCount = 11;

const char* KindName(GlObjectKind kind);

// Objects per kind, counted by name (a call that makes n names counts n).
struct GlObjectCounts {
  std::array<int, kGlObjectKindCount> perKind{};

  int& operator[](GlObjectKind kind) { return perKind[static_cast<size_t>(kind)]; }
  int operator[](GlObjectKind kind) const { return perKind[static_cast<size_t>(kind)]; }
  int Total() const;
  std::string ToString() const;  // "texture 3, framebuffer 3" (kinds with a count only)
};

class GlObjectLedger {
 public:
  // Books the calls made from the module that contains moduleAddress (any of its functions).
  // Only one ledger may live at a time.
  explicit GlObjectLedger(const void* moduleAddress);
  ~GlObjectLedger();
  GlObjectLedger(const GlObjectLedger&) = delete;
  GlObjectLedger& operator=(const GlObjectLedger&) = delete;

  GlObjectCounts Created() const;
  // Deletions of non-zero names (GL ignores 0).
  GlObjectCounts Deleted() const;
  // Names the module made while the ledger lived and has not deleted.
  std::map<GlObjectKind, std::set<GLuint>> Live() const;
  // Non-zero names the module deleted that it had not made while the ledger lived, by kind.
  GlObjectCounts DeletedUnknown() const;
};

}  // namespace vmtest
