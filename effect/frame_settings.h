// What one frame's parameter values mean, read once and converted once: the crop in pixels with
// y up, the shape, the treatment's controls, the outside and the look. Pure computation; the
// composite's uniforms, its program key and the pre-pass plan are all made from these.
#pragma once

#include <array>
#include <cstdint>

#include "color/hsv.h"
#include "effect/param_view.h"
#include "effect/treatments.h"

namespace veilmark {

// The frame size in pixels: the stored viewport with 0 counted as 1.
struct FrameSize {
  float width;
  float height;
};

struct CropSettings {
  std::array<float, 4> edges;    // left, right, bottom, top
  std::array<float, 4> feather;  // left, right, bottom, top
  bool snap;                     // "Pixel Exact"
  bool invert;
};

struct ShapeSettings {
  std::int32_t shape;  // the "Shape" option as read
  bool stretch;        // "Stretch to Crop"
  float rotation;      // radians
  float round;         // corner radius
  float feather;
};

struct BlurControls {
  std::int32_t area;  // the "Blur Area" option as read
  BlurType type;      // beyond the list: the nearest end
  float amount;
  float radius;                    // base radius R
  bool active;                     // the treatment is on this frame
  float angle;                     // radians
  std::array<float, 2> direction;  // cos and sin of the angle
  std::array<float, 2> center;     // 0..1 of the frame, x from the left, y from the bottom
  std::int32_t quality;            // the "Blur Quality" option as read
  // Frames larger than 1080p: the 16:9 width that fits the frame over 1920, at least 1.
  float resolutionScale;
  float falloff;  // the progressive ramp and the focus band
  float cell;     // the cell treatments' cell size
};

struct OutsideSettings {
  std::int32_t outside;  // the "Outside" option as read
  color::Rgb fill;
  float fillAlpha;
};

struct LookSettings {
  float mix;
  float brightness;           // a factor, 1 neutral
  float saturation;           // a factor, 1 neutral
  std::array<float, 4> tint;  // rgb and the amount
  float grain;
  bool active;  // any control away from neutral
};

// All lengths in pixels of the frame.
struct FrameSettings {
  FrameSize size;
  CropSettings crop;
  ShapeSettings shape;
  BlurControls blur;
  OutsideSettings outside;
  LookSettings look;
};

FrameSettings ReadFrameSettings(const ParamView& params, FrameSize size);

}  // namespace veilmark
