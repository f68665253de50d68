/*
 * Plays the host of a GL context: each test sets state directly, reads it back, runs passes
 * through a PassStateScope and compares what GL reports during and after the scope. Readings are
 * vectors of GLint, so one equality fits states of different sizes. A table of rows drives the
 * first test, while the others cover framebuffer bindings and viewport, ending a scope twice, and
 * program and texture bindings. The state lives in the context rather than in the fixture, so
 * ResetHostState runs between rows and cases and again in TearDown.
 */
#include "fx/pass_state_scope.h"

#include <array>
#include <functional>
#include <vector>

#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_errors.h"
#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

using Values = std::vector<GLint>;

// GL writes as many values as the query has, so count must be at least that. An element GL leaves
// unwritten stays -1 and shows up in the comparison.
Values Integers(GLenum query, size_t count) {
  Values values(count, -1);
  glGetIntegerv(query, values.data());
  return values;
}

Values Capability(GLenum capability) { return {glIsEnabled(capability)}; }

Values ColourMask() {
  std::array<GLboolean, 4> mask{};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask.data());
  return {mask[0], mask[1], mask[2], mask[3]};
}

// Leaves room for two values because GL can report front and back modes separately. The first is
// enough, as the tests set both faces together.
Values PolygonMode() { return {Integers(GL_POLYGON_MODE, 2)[0]}; }

// GL_SAMPLER_BINDING reports on the active unit, so each unit is made active in turn. Unit 0 is
// active afterwards, whatever was active before.
Values Samplers() {
  Values samplers;
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
    glActiveTexture(unit);
    samplers.push_back(Integers(GL_SAMPLER_BINDING, 1)[0]);
  }
  glActiveTexture(GL_TEXTURE0);
  return samplers;
}

// One piece of host state: how the host sets it away from the default, how it reads, what an
// own pass draws under, and whether the draw into the host's framebuffer keeps the host's value.
struct StateRow {
  const char* name;
  // The sampler rows use the argument; the other setters ignore it to share one signature.
  std::function<void(GLuint sampler)> setHost;
  std::function<Values()> read;
  Values own;
  bool hostTargetKeepsHostValue;
};

// Reads back as {0, 1, 0, 1}, which differs from the own value of four ones.
void WriteGreenAndAlphaOnly(GLuint) { glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE); }

void DrawLines(GLuint) { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }

void BindSamplerOnUnitsZeroAndOne(GLuint sampler) {
  glBindSampler(0, sampler);
  glBindSampler(1, sampler);
}

// A capability the host enables and passes find disabled.
StateRow CapabilityRow(const char* name, GLenum capability, bool hostTargetKeepsHostValue) {
  // The capability is captured by value because the lambdas stay in the static table after this
  // call returns.
  return {name,
          [capability](GLuint) { glEnable(capability); },
          [capability] { return Capability(capability); },
          {GL_FALSE},
          hostTargetKeepsHostValue};
}

// The rows marked false hold state that would change which geometry is drawn or how textures are
// sampled, even when the target is the host's.
const std::vector<StateRow>& Rows() {
  static const std::vector<StateRow> rows = {
      CapabilityRow("blend", GL_BLEND, true),
      CapabilityRow("scissor", GL_SCISSOR_TEST, true),
      CapabilityRow("depth test", GL_DEPTH_TEST, true),
      CapabilityRow("sRGB", GL_FRAMEBUFFER_SRGB, true),
      CapabilityRow("logic op", GL_COLOR_LOGIC_OP, true),
      CapabilityRow("culling", GL_CULL_FACE, false),
      {"colour mask", WriteGreenAndAlphaOnly, ColourMask, Values(4, GL_TRUE), true},
      {"polygon mode", DrawLines, PolygonMode, {GL_FILL}, false},
      {"samplers", BindSamplerOnUnitsZeroAndOne, Samplers, {0, 0}, false},
  };
  return rows;
}

// Must undo whatever a row's setHost changes, so a new row needs its default added here, or its
// value leaks into the next row. The current program is not reset here.
void ResetHostState() {
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_FRAMEBUFFER_SRGB);
  glDisable(GL_COLOR_LOGIC_OP);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBindSampler(0, 0);
  glBindSampler(1, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
}

class PassStateScopeTest : public GlTest {
 protected:
  // The base SetUp comes first, before any GL call here. The scope that EnsureSize needs ends on
  // return, before the test body starts.
  void SetUp() override {
    GlTest::SetUp();
    fx::PassStateScope passes;
    for (fx::RenderTarget& target : targets_) ASSERT_TRUE(target.EnsureSize(8, 4, GL_RGBA8, passes));
    glGenSamplers(1, &sampler_);
  }
  void TearDown() override {
    ResetHostState();
    glDeleteSamplers(1, &sampler_);
    for (fx::RenderTarget& target : targets_) target.Release();
    ClearGlErrors();
  }

  fx::RenderTarget targets_[3];
  // Stays 0 if SetUp stops at a failed target; glDeleteSamplers ignores that name.
  GLuint sampler_ = 0;
};

TEST_F(PassStateScopeTest, OwnPassesGetTheirStateTheHostDrawKeepsWhatItShouldAndTheEndPutsAllBack) {
  for (const StateRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    row.setHost(sampler_);
    const Values host = row.read();
    ASSERT_NE(host, row.own) << "the host value must differ from the own one";
    // Drops errors raised while setting and reading the host state, so the check after the scope
    // sees later ones only.
    ClearGlErrors();
    {
      fx::PassStateScope passes;
      passes.UseOwnTarget(targets_[0].Framebuffer(), targets_[0].Width(), targets_[0].Height());
      EXPECT_EQ(row.read(), row.own) << "own pass";
      passes.UseHostTarget();
      // For blending, host {1} and own {0}, this expects 1; for culling, with the same values, it
      // expects 0.
      EXPECT_EQ(row.read(), row.hostTargetKeepsHostValue ? host : row.own) << "host draw";
      // The host draw may have brought host values back, so own state must be applied again here,
      // not just on the first pass.
      passes.UseOwnTarget(targets_[1].Framebuffer(), targets_[1].Width(), targets_[1].Height());
      EXPECT_EQ(row.read(), row.own) << "own pass after the host draw";
    }
    EXPECT_EQ(row.read(), host) << "after the scope";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ResetHostState();
  }
}

TEST_F(PassStateScopeTest, HostFramebuffersAndViewportComeBackOnlyAfterAnOwnPass) {
  // Draw and read bindings differ on purpose: restoring both from one saved name would fail the
  // comparison. The viewport matches no target's size either.
  const auto bindHost = [this] {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets_[0].Framebuffer());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_[1].Framebuffer());
    glViewport(1, 2, 30, 40);
  };
  // Draw framebuffer, read framebuffer, viewport.
  const auto read = [] {
    Values values = Integers(GL_VIEWPORT, 4);
    values.insert(values.begin(),
                  {Integers(GL_DRAW_FRAMEBUFFER_BINDING, 1)[0], Integers(GL_READ_FRAMEBUFFER_BINDING, 1)[0]});
    return values;
  };
  bindHost();
  const Values host = read();
  const auto own = static_cast<GLint>(targets_[2].Framebuffer());
  {
    fx::PassStateScope passes;
    passes.UseOwnTarget(targets_[2].Framebuffer(), 8, 4);
    EXPECT_EQ(read(), (Values{own, own, 0, 0, 8, 4}));
    passes.UseHostTarget();
    EXPECT_EQ(read(), host);
  }
  EXPECT_EQ(read(), host);

  // Without an own pass the host's bindings are never touched.
  GlCallCounter counter;
  {
    fx::PassStateScope passes;
    passes.UseHostTarget();
  }
  // Counted after the inner block, so binds made by the scope's constructor and destructor are
  // included.
  EXPECT_EQ(counter.Count("glBindFramebuffer"), 0);
  EXPECT_EQ(read(), host);
}

TEST_F(PassStateScopeTest, ScopeStartsWithUnitZeroActiveAndEndsOnce) {
  glActiveTexture(GL_TEXTURE3);
  glEnable(GL_BLEND);
  fx::PassStateScope passes;
  EXPECT_EQ(Integers(GL_ACTIVE_TEXTURE, 1)[0], GL_TEXTURE0);
  passes.UseOwnTarget(targets_[0].Framebuffer(), 8, 4);
  passes.EndScope();
  EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
  // Changes blending between the two ends. If the second end restored the saved state again,
  // blending would be back on and the last check would fail.
  glDisable(GL_BLEND);
  passes.EndScope();
  EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE) << "a second end changes nothing";
}

// Program, unit 0 texture, unit 1 texture, active unit.
Values Inputs() {
  // The active unit is read before the loop changes it and set again afterwards, so reading leaves
  // the state as it was.
  const GLint active = Integers(GL_ACTIVE_TEXTURE, 1)[0];
  Values values = Integers(GL_CURRENT_PROGRAM, 1);
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
    glActiveTexture(unit);
    values.push_back(Integers(GL_TEXTURE_BINDING_2D, 1)[0]);
  }
  glActiveTexture(static_cast<GLenum>(active));
  values.push_back(active);
  return values;
}

TEST_F(PassStateScopeTest, EachPassGetsItsProgramAndTexturesAndAFrameThatDrewEndsWithNone) {
  TestProgram first("out vec4 c;\nvoid main() { c = vec4(1.0); }\n");
  TestProgram second("out vec4 c;\nvoid main() { c = vec4(0.5); }\n");
  ASSERT_TRUE(first.ok() && second.ok());
  const auto name = [](TestProgram& p) { return static_cast<GLint>(p.program().GetProgramID()); };
  const auto texture = [this](int i) { return static_cast<GLint>(targets_[i].Texture()); };
  struct Case {
    const char* name;
    std::function<void(fx::PassStateScope&)> frame;
    bool drew;
  };
  const std::vector<Case> cases = {
      {"no pass", [](fx::PassStateScope&) {}, false},
      {"own passes",
       [&](fx::PassStateScope& passes) {
         passes.UseOwnTarget(targets_[2].Framebuffer(), 8, 4);
         passes.UseInputs(first.program().GetProgramID(), {targets_[0].Texture(), targets_[1].Texture()});
         EXPECT_EQ(Inputs(), (Values{name(first), texture(0), texture(1), GL_TEXTURE0}));
         // Passing 0 must empty unit 1; otherwise it would still hold texture(1) from the call
         // before.
         passes.UseInputs(second.program().GetProgramID(), {targets_[1].Texture(), 0});
         EXPECT_EQ(Inputs(), (Values{name(second), texture(1), 0, GL_TEXTURE0}));
       },
       true},
      {"a draw into the host's framebuffer",
       [&](fx::PassStateScope& passes) {
         passes.UseHostTarget();
         passes.UseInputs(first.program().GetProgramID(), {targets_[0].Texture(), targets_[0].Texture()});
         EXPECT_EQ(Inputs(), (Values{name(first), texture(0), texture(0), GL_TEXTURE0}));
       },
       true},
      {"a blit",
       [&](fx::PassStateScope& passes) {
         // A blit uses neither program nor textures, yet it counts as drawing, so the frame must
         // still end with none bound.
         passes.UseOwnReadFramebuffer(targets_[2].Framebuffer());
         passes.BlitToHostTarget(8, 4);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glBindFramebuffer(GL_FRAMEBUFFER, targets_[1].Framebuffer());
    glUseProgram(first.program().GetProgramID());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, targets_[1].Texture());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targets_[0].Texture());
    // Reads {first, texture 0, texture 1, GL_TEXTURE0}. Its first three names are nonzero, so
    // inputs left alone can't be mistaken for cleared ones.
    const Values host = Inputs();
    ClearGlErrors();
    {
      fx::PassStateScope passes;
      c.frame(passes);
    }
    // After a frame that drew, the host's program and textures are not restored but unbound; a
    // scope without passes leaves them in place.
    EXPECT_EQ(Inputs(), c.drew ? (Values{0, 0, 0, GL_TEXTURE0}) : host);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glUseProgram(0);
    ResetHostState();
  }
}

}  // namespace
}  // namespace vmtest
