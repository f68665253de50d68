/*
 * Checks that the ffglex binding scopes bind an object when opened and end exactly once with
 * nothing bound. ScopeCases describes each class as a row of callables, and Open hides the class
 * behind AnyScope, so two tests can walk every row through the same steps: make an object, open
 * the scope, query GL, end it, destroy the object. The framebuffer scope has tests of its own
 * because it covers two bindings, draw and read, and can restore the previous ones.
 */
#include "fx/scoped_bindings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_errors.h"
#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

GLint Integer(GLenum query) {
  GLint value = -1;
  glGetIntegerv(query, &value);
  return value;
}

// Lets one table hold scopes of unrelated classes.
class AnyScope {
 public:
  // Deleting through AnyScope has to run the wrapped scope's destructor, because that is how the
  // tests let a scope end.
  virtual ~AnyScope() = default;
  virtual void End() = 0;
};

template <typename Scope>
class HeldScope : public AnyScope {
 public:
  // Builds the scope in place from the arguments. Copying or moving a finished scope in would risk
  // the temporary's destructor unbinding the object straight away.
  template <typename... Args>
  explicit HeldScope(Args... args) : scope_(args...) {}
  void End() override { scope_.EndScope(); }

 private:
  Scope scope_;
};

// Scope is named by the caller while the argument types are deduced. That is why the rows write
// GLenum{GL_COPY_READ_BUFFER}: the bare macro is an int literal and would be passed on as int.
template <typename Scope, typename... Args>
std::unique_ptr<AnyScope> Open(Args... args) {
  return std::make_unique<HeldScope<Scope>>(args...);
}

struct ScopeCase {
  const char* name;
  GLenum bindingQuery;
  // What the query answers while the object is bound; 0 means unbound.
  std::function<GLint(GLuint object)> boundValue;
  // Makes a name to bind; the first test calls it twice per row and needs two different results,
  // the second calls it once.
  std::function<GLuint()> make;
  std::function<void(GLuint)> bind;
  std::function<std::unique_ptr<AnyScope>(GLuint)> open;
  std::function<void(GLuint)> destroy;
  const char* glFunction;  // the counted call that binds, or null for a GL 1.1 function
};

GLuint MakeBuffer() {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  return buffer;
}

void DeleteBuffer(GLuint buffer) { glDeleteBuffers(1, &buffer); }

// A generated name has no dimension until its first bind, so the same function serves the 2D and
// the 3D row.
GLuint MakeTextureName() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  return texture;
}

void DeleteTexture(GLuint texture) { glDeleteTextures(1, &texture); }

GLint Name(GLuint object) { return static_cast<GLint>(object); }

// For objects the test does not make: hands out a and b in turn.
std::function<GLuint()> Alternating(GLuint a, GLuint b) {
  // The flag flips before it is used, so the first call gives a and the second b: Alternating(5,
  // 3) makes unit 5 the previous one and unit 3 the scope's. The state lives in the returned
  // function and carries over between calls.
  return [a, b, next = false]() mutable {
    next = !next;
    return next ? a : b;
  };
}

ScopeCase BufferCase(const char* name, GLenum target, GLenum query,
                     std::function<std::unique_ptr<AnyScope>(GLuint)> open) {
  return {name,
          query,
          Name,
          MakeBuffer,
          [target](GLuint b) { glBindBuffer(target, b); },
          std::move(open),
          DeleteBuffer,
          "glBindBuffer"};
}

// The null at the end marks glBindTexture as a GL 1.1 function the call counter does not see, so
// these rows are judged by queries alone.
ScopeCase TextureCase(const char* name, GLenum target, GLenum query,
                      std::function<std::unique_ptr<AnyScope>(GLuint)> open) {
  return {name,
          query,
          Name,
          MakeTextureName,
          [target](GLuint t) { glBindTexture(target, t); },
          std::move(open),
          DeleteTexture,
          nullptr};
}

// The programs belong to the calling test, which must keep them alive while it uses the rows;
// their destroy step is therefore empty. The order passed to Alternating makes otherProgram the
// earlier binding and program the one under the scope.
std::vector<ScopeCase> ScopeCases(GLuint program, GLuint otherProgram) {
  return {
      BufferCase("ScopedBufferBinding", GL_COPY_READ_BUFFER, GL_COPY_READ_BUFFER_BINDING,
                 [](GLuint b) { return Open<ffglex::ScopedBufferBinding>(GLenum{GL_COPY_READ_BUFFER}, b); }),
      BufferCase("ScopedVBOBinding", GL_ARRAY_BUFFER, GL_ARRAY_BUFFER_BINDING,
                 [](GLuint b) { return Open<ffglex::ScopedVBOBinding>(b); }),
      BufferCase("ScopedIBOBinding", GL_ELEMENT_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER_BINDING,
                 [](GLuint b) { return Open<ffglex::ScopedIBOBinding>(b); }),
      BufferCase("ScopedUBOBinding", GL_UNIFORM_BUFFER, GL_UNIFORM_BUFFER_BINDING,
                 [](GLuint b) { return Open<ffglex::ScopedUBOBinding>(b); }),
      TextureCase("ScopedTextureBinding", GL_TEXTURE_3D, GL_TEXTURE_BINDING_3D,
                  [](GLuint t) { return Open<ffglex::ScopedTextureBinding>(GLenum{GL_TEXTURE_3D}, t); }),
      TextureCase("Scoped2DTextureBinding", GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D,
                  [](GLuint t) { return Open<ffglex::Scoped2DTextureBinding>(t); }),
      {"ScopedProgramBinding", GL_CURRENT_PROGRAM, Name, Alternating(otherProgram, program),
       [](GLuint p) { glUseProgram(p); }, [](GLuint p) { return Open<ffglex::ScopedProgramBinding>(p); },
       [](GLuint) {}, "glUseProgram"},
      {"ScopedVertexArrayBinding", GL_VERTEX_ARRAY_BINDING, Name,
       [] {
         GLuint vertexArray = 0;
         glGenVertexArrays(1, &vertexArray);
         return vertexArray;
       },
       [](GLuint v) { glBindVertexArray(v); },
       [](GLuint v) { return Open<ffglex::ScopedVertexArrayBinding>(v); },
       [](GLuint v) { glDeleteVertexArrays(1, &v); }, "glBindVertexArray"},
      {"ScopedRenderbufferBinding", GL_RENDERBUFFER_BINDING, Name,
       [] {
         GLuint renderbuffer = 0;
         glGenRenderbuffers(1, &renderbuffer);
         return renderbuffer;
       },
       [](GLuint r) { glBindRenderbuffer(GL_RENDERBUFFER, r); },
       [](GLuint r) { return Open<ffglex::ScopedRenderbufferBinding>(r); },
       [](GLuint r) { glDeleteRenderbuffers(1, &r); }, "glBindRenderbuffer"},
      // The "object" is a texture unit; unbound means unit 0.
      {"ScopedActiveTexture", GL_ACTIVE_TEXTURE,
       [](GLuint unit) { return static_cast<GLint>(GL_TEXTURE0 + unit); }, Alternating(5, 3),
       [](GLuint unit) { glActiveTexture(GL_TEXTURE0 + unit); },
       [](GLuint unit) { return Open<ffglex::ScopedActiveTexture>(unit); }, [](GLuint) {}, "glActiveTexture"},
  };
}

class ScopedBindingsTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    ClearGlErrors();
    // The element array binding belongs to a vertex array, so one is bound throughout.
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
  }
  void TearDown() override {
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray_);
    glActiveTexture(GL_TEXTURE0);
  }

  GLuint vertexArray_ = 0;
};

constexpr const char* kFlat = "out vec4 c; void main() { c = vec4(1.0); }";

TEST_F(ScopedBindingsTest, ScopeBindsAndEndsWithZeroNotThePreviousBinding) {
  TestProgram program(kFlat);
  TestProgram otherProgram(kFlat);
  ASSERT_TRUE(program.ok() && otherProgram.ok());
  for (const ScopeCase& c :
       ScopeCases(program.program().GetProgramID(), otherProgram.program().GetProgramID())) {
    SCOPED_TRACE(c.name);
    // The vertex array row ends with zero bound, so the fixture's array is bound again for each
    // row and their order does not matter.
    glBindVertexArray(vertexArray_);
    const GLuint previous = c.make();
    const GLuint object = c.make();
    // Without an earlier binding, a scope that restores and one that resets would both end at
    // zero. For the texture unit row the sequence is 5, then 3, then 0.
    c.bind(previous);
    {
      const auto scope = c.open(object);
      EXPECT_EQ(Integer(c.bindingQuery), c.boundValue(object));
    }
    EXPECT_EQ(Integer(c.bindingQuery), c.boundValue(0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    c.destroy(object);
    c.destroy(previous);
  }
}

TEST_F(ScopedBindingsTest, EndScopeThenDestructionUnbindsOnce) {
  TestProgram program(kFlat);
  ASSERT_TRUE(program.ok());
  const GLuint p = program.program().GetProgramID();
  for (const ScopeCase& c : ScopeCases(p, p)) {
    SCOPED_TRACE(c.name);
    glBindVertexArray(vertexArray_);
    const GLuint object = c.make();
    {
      GlCallCounter counter;
      auto scope = c.open(object);
      scope->End();
      EXPECT_EQ(Integer(c.bindingQuery), c.boundValue(0));
      // The second End, like the destruction after it, must add no GL call: a repeated unbind
      // would raise the count above 3, and one on destruction would undo the binding made by hand.
      scope->End();
      // Bound again by hand: the scope's end is behind it and must not undo this.
      c.bind(object);
      scope.reset();
      EXPECT_EQ(Integer(c.bindingQuery), c.boundValue(object));
      if (c.glFunction != nullptr) {
        EXPECT_EQ(counter.Count(c.glFunction), 3);  // open, end, by hand
      }
    }
    // Programs and texture units have an empty destroy step, so this is what returns them to their
    // unbound state.
    c.bind(0);
    c.destroy(object);
  }
}

// Two framebuffers to bind around a scope.
class FramebufferScopeTest : public ScopedBindingsTest {
 protected:
  void SetUp() override {
    ScopedBindingsTest::SetUp();
    fx::PassStateScope passes;
    for (fx::RenderTarget& target : targets_) ASSERT_TRUE(target.EnsureSize(2, 2, GL_RGBA8, passes));
  }
  void TearDown() override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (fx::RenderTarget& target : targets_) target.Release();
    ScopedBindingsTest::TearDown();
  }
  GLint Fbo(int i) const { return static_cast<GLint>(targets_[i].Framebuffer()); }

  fx::RenderTarget targets_[3];
};

TEST_F(FramebufferScopeTest, WithoutRestoreEndsWithFramebufferZero) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(Fbo(0)));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(Fbo(1)));
  {
    ffglex::ScopedFramebufferBinding scope(static_cast<GLuint>(Fbo(2)), false);
    EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), Fbo(2));
    EXPECT_EQ(Integer(GL_READ_FRAMEBUFFER_BINDING), Fbo(2));
  }
  EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(Integer(GL_READ_FRAMEBUFFER_BINDING), 0);
}

TEST_F(FramebufferScopeTest, WithRestoreBindsBackBothPreviousFramebuffers) {
  // Two different names here reveal a restore that mixes up draw and read or sets both from one.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(Fbo(0)));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(Fbo(1)));
  {
    ffglex::ScopedFramebufferBinding scope(static_cast<GLuint>(Fbo(2)), true);
    EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), Fbo(2));
    EXPECT_EQ(Integer(GL_READ_FRAMEBUFFER_BINDING), Fbo(2));
  }
  EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), Fbo(0));
  EXPECT_EQ(Integer(GL_READ_FRAMEBUFFER_BINDING), Fbo(1));
}

TEST_F(FramebufferScopeTest, EndScopeThenDestructionRestoresOnce) {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(Fbo(0)));
  // Counting starts after the first bind. Opening binds both targets in one call, ending takes
  // two, and the bind by hand is the fourth; destruction must add none.
  GlCallCounter counter;
  {
    ffglex::ScopedFramebufferBinding scope(static_cast<GLuint>(Fbo(2)), true);
    scope.EndScope();
    EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), Fbo(0));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(Fbo(1)));
  }
  EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), Fbo(1));
  EXPECT_EQ(counter.Count("glBindFramebuffer"), 4);  // open, draw and read on end, by hand
}

}  // namespace
}  // namespace vmtest
