/*
 * Turns one parameter into a list of labelled settings, choosing by type: text is refused, options
 * and booleans list their states, and whatever remains is treated as a numeric range. The range
 * and step checks come after the types that need neither. Cells are appended, so *cells should
 * come in empty.
 */
#include "fxhost/gallery/gallery_cells.h"

#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

// Labels show values as a user would type them; four digits tell the steps apart.
constexpr int kLabelDigits = 4;
// The saturation and brightness a colour group's hue is shown at.
constexpr float kFull = 1.0f;

}  // namespace

bool MakeGalleryCells(const std::vector<ParamDescription>& params, size_t position, int steps,
                      std::vector<GalleryCell>* cells, std::string* error) {
  const ParamDescription& param = params[position];
  if (IsTextType(param.type)) {
    *error = "'" + param.name + "' holds text; a gallery varies options, booleans and numbers";
    return false;
  }
  if (param.type == FF_TYPE_OPTION) {
    // An option is sent as its position in the list, so the third one is the value 2.
    for (size_t i = 0; i < param.options.size(); ++i)
      cells->push_back({param.options[i], {{param.index, static_cast<float>(i)}}});
    if (!cells->empty()) return true;
    *error = "'" + param.name + "' has no options";
    return false;
  }
  if (param.type == FF_TYPE_BOOLEAN) {
    cells->push_back({"off", {{param.index, 0.0f}}});
    cells->push_back({"on", {{param.index, 1.0f}}});
    return true;
  }
  // Written as a negation so that a limit that is not a number is refused as well.
  if (!(param.maximum > param.minimum)) {
    *error = "'" + param.name + "' has no range to spread over: the plugin gives it as " +
             NumberText(param.minimum) + " to " + NumberText(param.maximum) +
             (param.maximum < param.minimum ? " (its maximum below its minimum)" : "");
    return false;
  }
  // Also keeps the division by steps - 1 below from dividing by zero.
  if (steps < kMinGallerySteps) {
    *error =
        "'" + param.name + "' needs at least " + std::to_string(kMinGallerySteps) + " steps to spread over";
    return false;
  }
  const bool colour = IsColorGroup(params, position);
  for (int i = 0; i < steps; ++i) {
    // Dividing by steps - 1 puts a cell on both ends: 0 to 1 in 5 steps gives 0, 0.25, 0.5, 0.75
    // and 1.
    const float value = param.minimum + (param.maximum - param.minimum) * static_cast<float>(i) / (steps - 1);
    GalleryCell cell{NumberText(value, kLabelDigits), {{param.index, value}}};
    // Relies on saturation and brightness having the two indices right after the hue's; alpha is
    // left as the instance has it.
    if (colour)
      cell.settings.insert(cell.settings.end(), {{param.index + 1, kFull}, {param.index + 2, kFull}});
    cells->push_back(cell);
  }
  return true;
}

}  // namespace fxhost
