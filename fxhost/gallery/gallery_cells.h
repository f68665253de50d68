// The cells of a gallery: the values one parameter takes across the sheet, with their labels.
#pragma once

#include <string>
#include <vector>

#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/plugin_description.h"

namespace fxhost {

struct GalleryCell {
  std::string label;
  std::vector<ParamSetting> settings;  // the varied parameter's value, and what goes with it
};

// A number is spread over at least two steps, its minimum and its maximum.
constexpr int kMinGallerySteps = 2;
constexpr int kMaxGallerySteps = 100;

// One cell per option of an option parameter, off and on for a boolean, and `steps` evenly
// spaced values from the minimum to the maximum, both included, for a number. The hue of a
// colour group (params[position] followed by its saturation, brightness and alpha) goes round at
// full saturation and brightness, which every cell sets, so that the hue shows whatever the
// group's values are. False, with *error set, for a parameter that holds text or has no range
// to spread over.
bool MakeGalleryCells(const std::vector<ParamDescription>& params, size_t position, int steps,
                      std::vector<GalleryCell>* cells, std::string* error);

}  // namespace fxhost
