// Frames through the built plugin with the programs it specialises per frame: a frame that shows
// its input unchanged is a blit where that gives the composite's pixels and the shortest composite
// otherwise; a change of treatment builds at most one composite and one pre-pass program; the
// programs held stay within the caches' bounds and leave with the instance.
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

TEST_F(FrameProgramsTest, ProgramsStayWithinTheCachesAndAChangeOfTreatmentBuildsAtMostTwo) {
  FrameRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Create(DetailedPicture(96, 64), 0, 0, 96, 64, &error)) << error;
  // Downsample, dual filter down and up; the composites held; one program per kernel at most.
  constexpr int kFixedPrepassPrograms = 3;
  const int bound = kFixedPrepassPrograms + static_cast<int>(Veilmark4::kCompositeProgramsHeld) +
                    static_cast<int>(veilmark::kKernels.size() - 1);
  GlObjectLedger ledger(PluginCode());
  const FFInstanceID instance = Start(
      runner,
      {{"Blur Area", static_cast<float>(IdOf(veilmark::BlurArea::kEverywhere))}, {"Blur Amount", 0.6f}});
  ASSERT_NE(instance, nullptr);
  // Every treatment twice over, so that the composites of the first round have been evicted.
  for (int round = 0; round < 2; ++round) {
    for (const veilmark::Treatment& t : veilmark::kTreatments) {
      SCOPED_TRACE(std::string(t.name) + " round " + std::to_string(round));
      Set(instance, {{"Blur Type", static_cast<float>(IdOf(t.id))}});
      const int before = ledger.Created()[GlObjectKind::kProgram];
      ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);
      EXPECT_LE(ledger.Created()[GlObjectKind::kProgram] - before, 2);
      const int live = ledger.Created()[GlObjectKind::kProgram] - ledger.Deleted()[GlObjectKind::kProgram];
      EXPECT_LE(live, bound);
      const int afterFirst = ledger.Created()[GlObjectKind::kProgram];
      ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);
      EXPECT_EQ(ledger.Created()[GlObjectKind::kProgram], afterFirst) << "the second frame builds nothing";
    }
  }
  EXPECT_GT(ledger.Deleted()[GlObjectKind::kProgram], 0) << "evicted composites are released at once";
  ASSERT_EQ(Plugin().Deinstantiate(instance), FF_SUCCESS);
  EXPECT_TRUE(ledger.Live().empty());
  EXPECT_EQ(ledger.Created().ToString(), ledger.Deleted().ToString());
  runner.Release();
}

}  // namespace
}  // namespace vmtest
