// Frames through the built plugin with the programs it specialises per frame: a frame that shows
// its input unchanged is a blit where that gives the composite's pixels and the shortest composite
// otherwise; a run of changes links no variant until it rests, and where links run in parallel no
// frame waits for one: the full programs draw, showing the variants' picture, until the variants
// are linked.
#include <cmath>
#include <string>
#include <vector>

#include "effect/option_lists.h"
#include "effect/treatments.h"
#include "effect/veilmark4.h"
#include "tests/support/composite_rig.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_object_ledger.h"
#include "tests/support/host_fixture.h"
#include "tests/support/program_origins.h"

namespace vmtest {
namespace {

using fxhost::FrameRunner;
using fxhost::Picture;
using veilmark::IdOf;

// The picture the full composite program draws with the default values at this size, as 8-bit
// rows from the top, like a read-back of the host framebuffer.
Picture FullCompositePicture(GLuint input, int width, int height, std::array<float, 2> maxUV) {
  CompositeRig rig;
  EXPECT_TRUE(rig.ok());
  CompositeUniforms u = DefaultCompositeUniforms(width, height);
  u.maxUV = maxUV;
  const Image image = rig.Draw(width, height, u, input, input);
  Picture picture{width, height, {}};
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgba c = image.At(x, y);
      for (const float v : {c.r, c.g, c.b, c.a}) {
        picture.rgba.push_back(
            static_cast<std::uint8_t>(std::lround(std::min(std::max(v, 0.0f), 1.0f) * 255.0f)));
      }
    }
  }
  return picture;
}

class FrameProgramsTest : public HostTest {};

struct IdentityCase {
  const char* name;
  int allocatedWidth;  // 0: the picture's own size
  int allocatedHeight;
  int viewportWidth;
  int viewportHeight;
  bool hostBlends;
  int blits;
};

TEST_F(FrameProgramsTest, UnchangedInputIsBlittedWhereThatGivesTheCompositesPixels) {
  constexpr int kW = 48;
  constexpr int kH = 36;
  const std::vector<IdentityCase> cases = {
      {"picture the viewport's size", 0, 0, kW, kH, false, 1},
      {"picture padded in its texture", 64, 40, kW, kH, false, 1},
      {"viewport larger than the picture: drawn", 0, 0, 72, 54, false, 0},
      {"padded, viewport smaller than the picture: drawn", 64, 64, 40, 30, false, 0},
      {"host blending: drawn, since a blit would ignore it", 0, 0, kW, kH, true, 0},
  };
  const Picture input = DetailedPicture(kW, kH, 3);
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.name);
    FrameRunner runner;
    std::string error;
    ASSERT_TRUE(
        runner.Create(input, c.allocatedWidth, c.allocatedHeight, c.viewportWidth, c.viewportHeight, &error))
        << error;
    const FFInstanceID instance = Start(runner, {});
    runner.ClearOutput(0, 0, 0, 0);
    if (c.hostBlends) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ZERO);  // blending that leaves the picture as drawn
    }
    int blits = 0;
    {
      GlCallCounter counter;
      ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);
      blits = counter.Count("glBlitFramebuffer");
    }
    glDisable(GL_BLEND);
    EXPECT_EQ(blits, c.blits);
    const float maxU =
        c.allocatedWidth > 0 ? static_cast<float>(kW) / static_cast<float>(c.allocatedWidth) : 1.0f;
    const float maxV =
        c.allocatedHeight > 0 ? static_cast<float>(kH) / static_cast<float>(c.allocatedHeight) : 1.0f;
    const Picture expected =
        FullCompositePicture(runner.InputTexture(), c.viewportWidth, c.viewportHeight, {maxU, maxV});
    EXPECT_EQ(PictureDifference(runner.ReadOutput(), expected), "");
    if (c.viewportWidth == kW && c.viewportHeight == kH) {
      EXPECT_EQ(PictureDifference(runner.ReadOutput(), input), "") << "the input itself";
    }
    Plugin().Deinstantiate(instance);
    runner.Release();
  }
}

// On a driver that links on the calling thread (llvmpipe): a change after a rest links its variants
// at once; the changes that follow it within the rest draw with the full programs, built in the
// first frame that needs each; the variants of where the run stops are linked once the settings
// have rested three frames, and nothing after. The programs held stay within the caches' bounds and
// leave with the instance.
TEST_F(FrameProgramsTest, ARunOfChangesLinksNoVariantUntilItRests) {
  FrameRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Create(DetailedPicture(96, 64), 0, 0, 96, 64, &error)) << error;
  // Downsample, dual filter down and up; the composites held and the full one; a program per
  // kernel at most and the full one.
  constexpr int kFixedPrepassPrograms = 3;
  const int bound = kFixedPrepassPrograms + static_cast<int>(Veilmark4::kCompositeProgramsHeld) + 1 +
                    static_cast<int>(veilmark::kKernels.size() - 1) + 1;
  GlObjectLedger ledger(PluginCode());
  const FFInstanceID instance = Start(
      runner,
      {{"Blur Area", static_cast<float>(IdOf(veilmark::BlurArea::kEverywhere))}, {"Blur Amount", 0.6f}});
  ASSERT_NE(instance, nullptr);
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);

  ProgramRecorder recorder;
  std::vector<std::string> runLinks;
  // Every treatment but the first, one per frame, then every one again.
  for (int round = 0; round < 2; ++round) {
    for (const veilmark::Treatment& t : veilmark::kTreatments) {
      if (round == 0 && t.id == veilmark::BlurType::kGaussian) continue;
      SCOPED_TRACE(std::string(t.name) + " round " + std::to_string(round));
      Set(instance, {{"Blur Type", static_cast<float>(IdOf(t.id))}});
      recorder.Clear();
      ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);
      const bool first = round == 0 && t.id == veilmark::BlurType::kBox;
      for (const std::string& linked : recorder.Linked()) {
        EXPECT_EQ(linked, first ? "kernel variant" : linked.substr(0, linked.find(' ')) + " full");
        if (!first) runLinks.push_back(linked);
      }
      const int live = ledger.Created()[GlObjectKind::kProgram] - ledger.Deleted()[GlObjectKind::kProgram];
      EXPECT_LE(live, bound);
    }
  }
  EXPECT_EQ(runLinks, (std::vector<std::string>{"kernel full", "composite full"}))
      << "each full program once, in the first frame that needs it";

  std::vector<std::vector<std::string>> restLinks;
  std::vector<std::vector<std::string>> restDraws;
  for (int frame = 0; frame < 5; ++frame) {
    recorder.Clear();
    ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);
    restLinks.push_back(recorder.Linked());
    restDraws.push_back(recorder.Used());
  }
  // The run stopped on Triangle Pixelate: a composite of its own and no blur kernel.
  const std::vector<std::string> full = {"composite full"};
  const std::vector<std::string> variant = {"composite variant"};
  EXPECT_EQ(restLinks, (std::vector<std::vector<std::string>>{{}, variant, {}, {}, {}}));
  EXPECT_EQ(restDraws, (std::vector<std::vector<std::string>>{full, variant, variant, variant, variant}));

  ASSERT_EQ(Plugin().Deinstantiate(instance), FF_SUCCESS);
  EXPECT_TRUE(ledger.Live().empty());
  EXPECT_EQ(ledger.Created().ToString(), ledger.Deleted().ToString());
  runner.Release();
}

using PendingLinksTest = WithPendingLinks<HostTest>;

// A change draws with the full programs, started with the instance, until the settings rest and
// the variants they then start are linked: no frame waits for a link, and every frame shows the
// picture the variants show.
TEST_F(PendingLinksTest, FramesDrawWithTheFullProgramsUntilTheVariantsAreLinked) {
  FrameRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Create(DetailedPicture(96, 64), 0, 0, 96, 64, &error)) << error;
  const FFInstanceID instance = Start(runner, {});
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);
  // Light Streak outside a circle, kept: a composite variant and a blur-kernel one (motion).
  Set(instance, {{"Shape", static_cast<float>(IdOf(veilmark::Shape::kCircle))},
                 {"Left.Crop", 0.2f},
                 {"Right.Crop", 0.8f},
                 {"Blur Area", static_cast<float>(IdOf(veilmark::BlurArea::kOutsideCrop))},
                 {"Blur Type", static_cast<float>(IdOf(veilmark::BlurType::kLightStreak))},
                 {"Blur Amount", 0.5f},
                 {"Outside", static_cast<float>(IdOf(veilmark::Outside::kKeep))}});
  ProgramRecorder recorder;
  std::vector<std::vector<std::string>> used;
  std::vector<std::vector<std::string>> linked;
  std::vector<Picture> pictures;
  for (int frame = 1; frame <= 8; ++frame) {
    recorder.Clear();
    ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);
    used.push_back(recorder.Used());
    linked.push_back(recorder.Linked());
    pictures.push_back(runner.ReadOutput());
  }
  const std::vector<std::string> full = {"kernel full", "composite full"};
  const std::vector<std::string> variants = {"kernel variant", "composite variant"};
  // The composite's program is chosen before the pre-pass runs.
  const std::vector<std::string> started = {"composite variant", "kernel variant"};
  // The settings rest on their third frame, which starts both variants; the links read pending on
  // that frame's poll and the two after it.
  EXPECT_EQ(used, (std::vector<std::vector<std::string>>{full, full, full, full, full, variants, variants,
                                                         variants}));
  EXPECT_EQ(linked, (std::vector<std::vector<std::string>>{{}, {}, started, {}, {}, {}, {}, {}}));
  for (size_t frame = 0; frame + 1 < pictures.size(); ++frame) {
    EXPECT_EQ(PictureDifference(pictures[frame], pictures.back()), "") << "frame " << frame + 1;
  }
  ASSERT_EQ(Plugin().Deinstantiate(instance), FF_SUCCESS);
  runner.Release();
}

}  // namespace
}  // namespace vmtest
