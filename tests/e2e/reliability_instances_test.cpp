// Many instances on one context: sixteen instances with different parameters and frame sizes,
// drawn interleaved frame by frame, each give the picture they give when run alone. "Blur
// Motion" stays 0, so every frame of an instance is the same picture.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/host_fixture.h"

namespace vmtest {
namespace {

using fxhost::FrameRunner;
using fxhost::Picture;

struct InstanceCase {
  const char* name;
  int width;
  int height;
  ParamSettings settings;
};

const ParamSettings kCropBox = {
    {"Left.Crop", 0.2f}, {"Right.Crop", 0.75f}, {"Top.Crop", 0.15f}, {"Bot.Crop", 0.8f}};

ParamSettings WithCrop(ParamSettings settings) {
  settings.insert(settings.begin(), kCropBox.begin(), kCropBox.end());
  return settings;
}

// Sixteen uses of the effect, covering no pre-pass, both pre-pass kinds at every quality, the
// cell patterns, shapes and the look controls.
std::vector<InstanceCase> SixteenInstances() {
  return {
      {"defaults", 96, 64, {}},
      {"crop with fill", 96, 64,
       WithCrop(
           {{"Fill Opacity", 0.6f}, {"Fill Color", 0.3f}, {"Fill Color Sat", 1}, {"Fill Color Bri", 1}})},
      {"circle, feathered, kept outside", 80, 80,
       WithCrop({{"Shape", 2}, {"Shape Feather", 0.2f}, {"Outside", 1}})},
      {"gaussian outside crop", 96, 64, WithCrop({{"Blur Area", 1}, {"Blur Amount", 0.4f}, {"Outside", 1}})},
      {"gaussian high quality", 120, 72, {{"Blur Area", 3}, {"Blur Amount", 0.8f}, {"Blur Quality", 2}}},
      {"gaussian fast", 120, 72, {{"Blur Area", 3}, {"Blur Amount", 0.6f}, {"Blur Quality", 0}}},
      {"box inside crop", 96, 64, WithCrop({{"Blur Area", 2}, {"Blur Type", 1}, {"Blur Amount", 0.7f}})},
      {"lens bokeh", 64, 96, {{"Blur Area", 3}, {"Blur Type", 2}, {"Blur Amount", 0.9f}}},
      {"zoom off centre",
       96,
       64,
       {{"Blur Area", 3}, {"Blur Type", 3}, {"Blur Center X", 0.3f}, {"Blur Center Y", 0.6f}}},
      {"spin", 80, 80, {{"Blur Area", 3}, {"Blur Type", 5}, {"Blur Amount", 0.7f}}},
      {"frosted glass", 96, 64, {{"Blur Area", 3}, {"Blur Type", 6}, {"Blur Amount", 0.5f}}},
      {"pixelate", 96, 64, WithCrop({{"Blur Area", 1}, {"Blur Type", 7}, {"Outside", 1}})},
      {"crystallize", 120, 72, {{"Blur Area", 3}, {"Blur Type", 18}, {"Blur Scale", 0.1f}}},
      {"fluted glass", 96, 64, {{"Blur Area", 3}, {"Blur Type", 15}, {"Blur Amount", 0.6f}}},
      {"light streak at an angle",
       64,
       96,
       {{"Blur Area", 3}, {"Blur Type", 20}, {"Blur Angle", 30}, {"Blur Amount", 0.5f}}},
      {"hex bokeh with the look",
       96,
       64,
       {{"Blur Area", 3},
        {"Blur Type", 23},
        {"Blur Mix", 0.7f},
        {"Blur Brightness", 0.6f},
        {"Blur Saturation", 0.3f},
        {"Blur Grain", 0.4f},
        {"Blur Tint Alpha", 0.5f},
        {"Blur Tint Sat", 1}}},
  };
}

class InstancesTest : public HostTest {};

TEST_F(InstancesTest, SixteenInterleavedInstancesDrawAsTheyDoAlone) {
  const int frames = RunLength("VM_RELIABILITY_INSTANCE_FRAMES", 5);
  const std::vector<InstanceCase> cases = SixteenInstances();
  const Picture input = DetailedPicture(100, 70);
  std::vector<std::unique_ptr<FrameRunner>> runners;
  for (const InstanceCase& c : cases) {
    runners.push_back(std::make_unique<FrameRunner>());
    std::string error;
    ASSERT_TRUE(runners.back()->Create(input, 0, 0, c.width, c.height, &error)) << error;
  }

  std::vector<Picture> alone;
  for (size_t i = 0; i < cases.size(); ++i) {
    const FFInstanceID instance = Start(*runners[i], cases[i].settings);
    ASSERT_NE(instance, nullptr) << cases[i].name;
    alone.push_back(Render(*runners[i], instance));
    EXPECT_EQ(PictureDifference(Render(*runners[i], instance), alone.back()), "")
        << cases[i].name << ": a second frame alone";
    Plugin().Deinstantiate(instance);
  }
  // The cases differ from each other, so that a mixed-up instance shows.
  for (size_t i = 1; i < cases.size(); ++i) {
    EXPECT_NE(PictureDifference(alone[i], alone[i - 1]), "") << cases[i].name;
  }

  std::vector<FFInstanceID> instances;
  for (size_t i = 0; i < cases.size(); ++i) instances.push_back(Start(*runners[i], cases[i].settings));
  // Forwards on odd frames, backwards on even ones, so each instance follows different ones.
  for (int frame = 1; frame <= frames; ++frame) {
    for (size_t k = 0; k < cases.size(); ++k) {
      const size_t i = frame % 2 == 1 ? k : cases.size() - 1 - k;
      ASSERT_NE(instances[i], nullptr);
      EXPECT_EQ(PictureDifference(Render(*runners[i], instances[i]), alone[i]), "")
          << cases[i].name << ", frame " << frame;
    }
  }
  for (FFInstanceID instance : instances) Plugin().Deinstantiate(instance);
  for (std::unique_ptr<FrameRunner>& runner : runners) runner->Release();
}

}  // namespace
}  // namespace vmtest
