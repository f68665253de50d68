// The plugin leaves no GL object behind: every object an instance makes is deleted by its
// de-instantiation, links in flight included, and frames at a steady size make no object after the
// first frame that needs its render targets. Counted per kind by the GL object ledger, checked
// again by a name census.
#include <gtest/gtest.h>

#include "fxhost/check/gl_name_census.h"
#include "tests/support/gl_object_ledger.h"
#include "tests/support/host_fixture.h"

namespace vmtest {
namespace {

using fxhost::GlNameCensus;
using fxhost::TakeGlNameCensus;
using fxhost::FrameRunner;

// Programs InitGL builds: the composite specialised for the parameter values of the moment,
// downsample, dual filter down and dual filter up; each from a vertex and a fragment shader. A frame
// with other values builds its own composite, and a blur-kernel treatment its kernel's program.
constexpr int kProgramsAtInit = 4;
constexpr int kShadersPerProgram = 2;

const ParamSettings kGaussian = {{"Blur Area", 3}, {"Blur Type", 0}, {"Blur Amount", 0.5f}};
// The box blur outside a crop, kept so that it shows.
const ParamSettings kBox = {
    {"Blur Area", 1}, {"Blur Type", 1}, {"Blur Amount", 0.5f}, {"Left.Crop", 0.2f}, {"Outside", 1}};

class GlObjectTest : public HostTest {
 protected:
  // Names made by the plugin and not deleted, "texture 5, framebuffer 7".
  static std::string LiveText(const GlObjectLedger& ledger) {
    std::string text;
    for (const auto& [kind, names] : ledger.Live()) {
      for (GLuint name : names)
        text += std::string(text.empty() ? "" : ", ") + KindName(kind) + " " + std::to_string(name);
    }
    return text;
  }
};

TEST_F(GlObjectTest, CreateAndDestroyCyclesLeaveNoObjectBehind) {
  const int cycles = RunLength("VM_RELIABILITY_CYCLES", 1000);
  FrameRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Create(DetailedPicture(48, 32), 0, 0, 48, 32, &error)) << error;
  const GlNameCensus before = TakeGlNameCensus();
  int framesWithTargets = 0;
  int kernelFrames = 0;
  {
    GlObjectLedger ledger(PluginCode());
    for (int cycle = 0; cycle < cycles; ++cycle) {
      const FFInstanceID instance = Plugin().Instantiate(runner.Viewport());
      ASSERT_NE(instance, nullptr) << "cycle " << cycle;
      // Every fifth instance also draws, with either kind of pre-pass, so that de-instantiation
      // has render targets to release too.
      if (cycle % 5 == 0) {
        const bool box = cycle % 10 != 0;
        Set(instance, box ? kBox : kGaussian);
        ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS) << "cycle " << cycle;
        ++framesWithTargets;
        kernelFrames += box ? 1 : 0;
      }
      ASSERT_EQ(Plugin().Deinstantiate(instance), FF_SUCCESS) << "cycle " << cycle;
    }

    const GlObjectCounts created = ledger.Created();
    const int programs = cycles * kProgramsAtInit + framesWithTargets + kernelFrames;
    EXPECT_EQ(created[GlObjectKind::kProgram], programs);
    EXPECT_EQ(created[GlObjectKind::kShader], programs * kShadersPerProgram);
    EXPECT_EQ(created[GlObjectKind::kVertexArray], cycles);
    EXPECT_EQ(created[GlObjectKind::kBuffer], cycles);
    EXPECT_GE(created[GlObjectKind::kTexture], framesWithTargets * 2);
    EXPECT_EQ(created[GlObjectKind::kFramebuffer], created[GlObjectKind::kTexture]);
    EXPECT_EQ(ledger.Deleted().perKind, created.perKind)
        << "made: " << created.ToString() << "; deleted: " << ledger.Deleted().ToString();
    EXPECT_EQ(LiveText(ledger), "");
    EXPECT_EQ(ledger.DeletedUnknown().Total(), 0) << ledger.DeletedUnknown().ToString();
  }
  EXPECT_EQ(TakeGlNameCensus().NewSince(before), "");
  runner.Release();
}

struct SteadyRunCase {
  const char* name;
  ParamSettings settings;
  int targets;           // render targets the first frame makes at 256 x 144
  int programs;          // programs it builds: its composite, its blur kernel
  int readFramebuffers;  // the framebuffer an unchanged input is blitted from
};

TEST_F(GlObjectTest, SteadyFramesMakeNoObjectAfterTheFirst) {
  const int frames = RunLength("VM_RELIABILITY_FRAMES", 300);
  // Targets at 256 x 144: downsample steps + pyramid levels + output. Gaussian at 0.5 has a
  // radius of 8.2 px (one 2x step, 2 levels); at 1.0, 21.5 px (one 2x step, 3 levels). The
  // kernels need one step and the output.
  const std::vector<SteadyRunCase> cases = {
      {"gaussian, dual filter", kGaussian, 1 + 2 + 1, 1, 0},
      {"gaussian fast", {{"Blur Area", 3}, {"Blur Amount", 1.0f}, {"Blur Quality", 0}}, 1 + 3 + 1, 1, 0},
      {"box, blur kernel", kBox, 1 + 1, 2, 0},
      {"smear, blur kernel", {{"Blur Area", 2}, {"Blur Type", 21}, {"Blur Amount", 1.0f}}, 1 + 1, 2, 0},
      {"pixelate, no pre-pass", {{"Blur Area", 3}, {"Blur Type", 7}}, 0, 1, 0},
      {"no treatment: a blit, with InitGL's program in reserve", {}, 0, 0, 1},
  };
  FrameRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Create(DetailedPicture(256, 144), 0, 0, 256, 144, &error)) << error;
  for (const SteadyRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    GlObjectLedger ledger(PluginCode());
    const FFInstanceID instance = Start(runner, c.settings);
    ASSERT_NE(instance, nullptr);
    const GlObjectCounts afterInit = ledger.Created();
    ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);
    const GlObjectCounts afterFirst = ledger.Created();
    EXPECT_EQ(afterFirst[GlObjectKind::kTexture] - afterInit[GlObjectKind::kTexture], c.targets);
    EXPECT_EQ(afterFirst[GlObjectKind::kFramebuffer] - afterInit[GlObjectKind::kFramebuffer],
              c.targets + c.readFramebuffers);
    EXPECT_EQ(afterFirst[GlObjectKind::kProgram] - afterInit[GlObjectKind::kProgram], c.programs);
    EXPECT_EQ(afterFirst.Total() - afterInit.Total(),
              2 * c.targets + c.readFramebuffers + (1 + kShadersPerProgram) * c.programs)
        << afterFirst.ToString();

    for (int frame = 2; frame <= frames; ++frame) {
      ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS) << "frame " << frame;
      ASSERT_EQ(ledger.Created().Total(), afterFirst.Total()) << "frame " << frame;
      ASSERT_EQ(ledger.Deleted().Total(), 0) << "frame " << frame;
    }
    ASSERT_EQ(Plugin().Deinstantiate(instance), FF_SUCCESS);
    EXPECT_EQ(LiveText(ledger), "");
  }
  runner.Release();
}

using PendingLinksGlObjectTest = WithPendingLinks<GlObjectTest>;

// An instance released while its links are in flight deletes their programs and shaders with
// everything else: right after InitGL, which starts the full programs and leaves them pending, and
// after the frame that starts the variants of settings at rest.
TEST_F(PendingLinksGlObjectTest, ReleaseDuringPendingLinksLeavesNoObjectBehind) {
  // InitGL: the programs it always builds (its first link shows the links run in parallel), then
  // the full composite and blur-kernel programs, left pending.
  constexpr int kProgramsAtInitPending = kProgramsAtInit + 2;
  FrameRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Create(DetailedPicture(48, 32), 0, 0, 48, 32, &error)) << error;
  const GlNameCensus before = TakeGlNameCensus();
  {
    GlObjectLedger ledger(PluginCode());
    const FFInstanceID initialised = Plugin().Instantiate(runner.Viewport());
    ASSERT_NE(initialised, nullptr);
    EXPECT_EQ(ledger.Created()[GlObjectKind::kProgram], kProgramsAtInitPending);
    ASSERT_EQ(Plugin().Deinstantiate(initialised), FF_SUCCESS);

    const FFInstanceID resting = Start(runner, kBox);
    ASSERT_NE(resting, nullptr);
    // The third frame of the settings starts their composite and box-kernel variants.
    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(runner.Process(Plugin(), resting), FF_SUCCESS);
    EXPECT_EQ(ledger.Created()[GlObjectKind::kProgram], 2 * kProgramsAtInitPending + 2);
    ASSERT_EQ(Plugin().Deinstantiate(resting), FF_SUCCESS);

    EXPECT_EQ(ledger.Deleted().perKind, ledger.Created().perKind)
        << "made: " << ledger.Created().ToString() << "; deleted: " << ledger.Deleted().ToString();
    EXPECT_EQ(LiveText(ledger), "");
    EXPECT_EQ(ledger.DeletedUnknown().Total(), 0) << ledger.DeletedUnknown().ToString();
  }
  EXPECT_EQ(TakeGlNameCensus().NewSince(before), "");
  runner.Release();
}

}  // namespace
}  // namespace vmtest
