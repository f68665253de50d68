// Scoped GL bindings: each binds on construction and binds 0 when it ends, at most once.
// Only ScopedFramebufferBinding, asked to, restores what was bound before.
#pragma once

#include "gl/gl.h"

namespace ffglex {

// The active flag every scope carries: true until the scope ends; not copyable, so neither
// are the scopes.
class ScopeFlag {
 public:
  ScopeFlag() = default;
  // With a copy, two flags would be true for one binding, and the second scope to end would unbind
  // whatever had been bound since.
  ScopeFlag(const ScopeFlag&) = delete;
  ScopeFlag& operator=(const ScopeFlag&) = delete;

  // True the first time only: the caller undoes its binding then.
  bool End() {
    const bool wasActive = active_;
    active_ = false;
    return wasActive;
  }

 private:
  bool active_ = true;
};

// Keeps the target so that the end unbinds the same one. Scopes on one target do not nest: with
// buffer 5 bound outside and 7 inside, the end of the inner scope leaves 0 bound while the outer
// one is still open.
class ScopedBufferBinding {
 public:
  ScopedBufferBinding(GLenum target, GLuint buffer) : target_(target) { glBindBuffer(target_, buffer); }
  virtual ~ScopedBufferBinding() { EndScope(); }
  void EndScope() {
    if (active_.End()) glBindBuffer(target_, 0);
  }

 private:
  GLenum target_;
  ScopeFlag active_;
};

// glVertexAttribPointer records the buffer bound here in the vertex array, so this scope may end
// once the attributes are set.
class ScopedVBOBinding : public ScopedBufferBinding {
 public:
  explicit ScopedVBOBinding(GLuint buffer) : ScopedBufferBinding(GL_ARRAY_BUFFER, buffer) {}
};

// The element buffer binding belongs to the bound vertex array. End the vertex array's scope
// first, or this one detaches the indices from it.
class ScopedIBOBinding : public ScopedBufferBinding {
 public:
  explicit ScopedIBOBinding(GLuint buffer) : ScopedBufferBinding(GL_ELEMENT_ARRAY_BUFFER, buffer) {}
};

// Binds the general target only; the indexed binding points that uniform blocks read from are left
// alone.
class ScopedUBOBinding : public ScopedBufferBinding {
 public:
  explicit ScopedUBOBinding(GLuint buffer) : ScopedBufferBinding(GL_UNIFORM_BUFFER, buffer) {}
};

// Binds and unbinds on whichever texture unit is active at that moment, so the same unit has to be
// active at both ends.
class ScopedTextureBinding {
 public:
  ScopedTextureBinding(GLenum target, GLuint texture) : target_(target) { glBindTexture(target_, texture); }
  virtual ~ScopedTextureBinding() { EndScope(); }
  void EndScope() {
    if (active_.End()) glBindTexture(target_, 0);
  }

 private:
  GLenum target_;
  ScopeFlag active_;
};

class Scoped2DTextureBinding : public ScopedTextureBinding {
 public:
  explicit Scoped2DTextureBinding(GLuint texture) : ScopedTextureBinding(GL_TEXTURE_2D, texture) {}
};

// The glUniform calls act on the current program, so they belong inside this scope.
class ScopedProgramBinding {
 public:
  explicit ScopedProgramBinding(GLuint program) { glUseProgram(program); }
  ~ScopedProgramBinding() { EndScope(); }
  void EndScope() {
    if (active_.End()) glUseProgram(0);
  }

 private:
  ScopeFlag active_;
};

class ScopedVertexArrayBinding {
 public:
  explicit ScopedVertexArrayBinding(GLuint vertexArray) { glBindVertexArray(vertexArray); }
  ~ScopedVertexArrayBinding() { EndScope(); }
  void EndScope() {
    if (active_.End()) glBindVertexArray(0);
  }

 private:
  ScopeFlag active_;
};

class ScopedFramebufferBinding {
 public:
  ScopedFramebufferBinding(GLuint framebuffer, bool restore) : restore_(restore) {
    if (restore_) {
      // Both are read before the bind below, because GL_FRAMEBUFFER replaces the draw and the read
      // binding together and the two may differ.
      glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedDraw_);
      glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &savedRead_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  }
  ~ScopedFramebufferBinding() { EndScope(); }
  void EndScope() {
    if (!active_.End()) return;
    // Without restore the saved names are still 0, so these calls bind the default framebuffer.
    // With it, a draw binding of 4 and a read binding of 6 each come back.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(savedDraw_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(savedRead_));
  }

 private:
  ScopeFlag active_;
  bool restore_;
  GLint savedDraw_ = 0;
  GLint savedRead_ = 0;
};

class ScopedRenderbufferBinding {
 public:
  explicit ScopedRenderbufferBinding(GLuint renderbuffer) { glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer); }
  ~ScopedRenderbufferBinding() { EndScope(); }
  void EndScope() {
    if (active_.End()) glBindRenderbuffer(GL_RENDERBUFFER, 0);
  }

 private:
  ScopeFlag active_;
};

// Takes a unit index, so 1 selects GL_TEXTURE1, and ends on unit 0 whatever was active before. A
// texture scope opened inside has to end first, or it would unbind on unit 0.
class ScopedActiveTexture {
 public:
  explicit ScopedActiveTexture(GLuint unit) { glActiveTexture(GL_TEXTURE0 + unit); }
  ~ScopedActiveTexture() { EndScope(); }
  void EndScope() {
    if (active_.End()) glActiveTexture(GL_TEXTURE0);
  }

 private:
  ScopeFlag active_;
};

}  // namespace ffglex
