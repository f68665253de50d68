// The cells of a gallery: the values one parameter takes across the sheet, with their labels.
#pragma once

#include <string>
#include <vector>

#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/plugin_description.h"

namespace fxhost {

struct GalleryCell {
  std::string label;
  ParamSetting setting;
};

constexpr int kMaxGallerySteps = 100;

// One cell per option of an option parameter, off and on for a boolean, and `steps` evenly
// spaced values from the minimum to the maximum, both included, for a number. False, with
// *error set, for a parameter that holds text or has no range to spread over.
bool MakeGalleryCells(const ParamDescription& param, int steps, std::vector<GalleryCell>* cells,
                      std::string* error);

}  // namespace fxhost
