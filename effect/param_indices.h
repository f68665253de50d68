// Where each of the effect's parameters lives in the value store. A colour group is known by
// its hue index; its saturation, brightness and alpha follow at +1, +2 and +3.
#pragma once

#include <cstdint>

namespace veilmark {

struct ParamIndices {
  std::int32_t topCrop = 0;
  std::int32_t botCrop = 0;
  std::int32_t leftCrop = 0;
  std::int32_t rightCrop = 0;
  std::int32_t pixelExact = 0;
  std::int32_t invertMask = 0;
  std::int32_t topFeather = 0;
  std::int32_t botFeather = 0;
  std::int32_t leftFeather = 0;
  std::int32_t rightFeather = 0;
  std::int32_t shape = 0;
  std::int32_t shapeFit = 0;
  std::int32_t rotation = 0;
  std::int32_t cornerRound = 0;
  std::int32_t shapeFeather = 0;
  std::int32_t blurArea = 0;
  std::int32_t blurType = 0;
  std::int32_t blurAmount = 0;
  std::int32_t blurAngle = 0;
  std::int32_t blurCenterX = 0;
  std::int32_t blurCenterY = 0;
  std::int32_t blurFalloff = 0;
  std::int32_t blurScale = 0;
  std::int32_t blurMotion = 0;
  std::int32_t blurQuality = 0;
  std::int32_t blurMix = 0;
  std::int32_t blurBrightness = 0;
  std::int32_t blurSaturation = 0;
  std::int32_t blurGrain = 0;
  std::int32_t blurTint = 0;  // colour group
  std::int32_t outside = 0;
  std::int32_t fillOpacity = 0;
  std::int32_t fillColor = 0;  // colour group
};

}  // namespace veilmark
