// Resize storms: the host resizes (code 23) before every frame, between sizes from a few pixels
// to a few hundred, with treatments that need the pre-pass. Every frame must be the picture a
// fresh instance draws at that size, and the storm must leave no GL object behind.
#include <gtest/gtest.h>

#include "tests/support/gl_object_ledger.h"
#include "tests/support/host_fixture.h"

namespace vmtest {
namespace {

using fxhost::FrameRunner;
using fxhost::Picture;

struct FrameSize {
  int width;
  int height;
};

// Wide and tall, tiny (sides that halve to 1), odd, and large enough for deeper pyramids.
const std::vector<FrameSize> kSizes = {{96, 64}, {300, 170}, {33, 21}, {7, 5}, {128, 128}, {50, 190}, {1, 1}};

struct StormCase {
  const char* name;
  ParamSettings settings;
};

const ParamSettings kCrop = {{"Left.Crop", 0.2f}, {"Right.Crop", 0.8f}, {"Outside", 1}};

class ResizeTest : public HostTest {
 protected:
  static Picture RenderAt(FrameRunner& runner, FFInstanceID instance, FrameSize size) {
    std::string error;
    EXPECT_TRUE(runner.ResizeOutput(size.width, size.height, &error)) << error;
    EXPECT_EQ(Plugin().Resize(instance, runner.Viewport()), FF_SUCCESS);
    return Render(runner, instance);
  }
};

TEST_F(ResizeTest, EveryFrameAtANewSizeIsThePictureOfThatSize) {
  const int rounds = RunLength("VM_RELIABILITY_RESIZE_ROUNDS", 6);
  std::vector<StormCase> cases = {
      {"gaussian, dual filter", {{"Blur Area", 1}, {"Blur Amount", 0.6f}}},
      {"gaussian fast", {{"Blur Area", 1}, {"Blur Amount", 1.0f}, {"Blur Quality", 0}}},
      {"gaussian high", {{"Blur Area", 1}, {"Blur Amount", 0.9f}, {"Blur Quality", 2}}},
      {"box, blur kernel", {{"Blur Area", 1}, {"Blur Type", 1}, {"Blur Amount", 0.8f}}},
      {"smear, blur kernel", {{"Blur Area", 1}, {"Blur Type", 21}, {"Blur Amount", 1.0f}}},
  };
  for (StormCase& c : cases) c.settings.insert(c.settings.begin(), kCrop.begin(), kCrop.end());

  FrameRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Create(DetailedPicture(120, 80), 0, 0, kSizes[0].width, kSizes[0].height, &error))
      << error;
  for (const StormCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Picture> fresh;
    for (const FrameSize& size : kSizes) {
      ASSERT_TRUE(runner.ResizeOutput(size.width, size.height, &error)) << error;
      const FFInstanceID instance = Start(runner, c.settings);
      ASSERT_NE(instance, nullptr);
      fresh.push_back(Render(runner, instance));
      Plugin().Deinstantiate(instance);
    }

    GlObjectLedger ledger(PluginCode());
    ASSERT_TRUE(runner.ResizeOutput(kSizes[0].width, kSizes[0].height, &error)) << error;
    const FFInstanceID instance = Start(runner, c.settings);
    ASSERT_NE(instance, nullptr);
    // Each round walks the sizes with another stride (seven sizes, a prime count, so every
    // stride visits each size once), so every size follows several others.
    for (int round = 0; round < rounds; ++round) {
      const size_t stride = 1 + static_cast<size_t>(round) % (kSizes.size() - 1);
      for (size_t k = 0; k < kSizes.size(); ++k) {
        const size_t i = (k * stride + static_cast<size_t>(round)) % kSizes.size();
        EXPECT_EQ(PictureDifference(RenderAt(runner, instance, kSizes[i]), fresh[i]), "")
            << "round " << round << ", " << SizeText(kSizes[i].width, kSizes[i].height);
      }
    }
    Plugin().Deinstantiate(instance);
    EXPECT_TRUE(ledger.Live().empty());
    EXPECT_EQ(ledger.Created().perKind, ledger.Deleted().perKind);
  }
  runner.Release();
}

}  // namespace
}  // namespace vmtest
