// What the preview page shows of each plugin of the chain: its parameters as controls, in the
// plugin's own groups (in the order of their first parameter) and order, a hue, saturation,
// brightness and alpha group as one colour control; and the description the page builds them
// from, as JSON.
#pragma once

#include <string>
#include <vector>

#include "fxhost/ffgl/plugin_description.h"

namespace fxhost {

enum class ControlKind { kNumber, kOption, kBoolean, kColor, kText };

struct ParamControl {
  ControlKind kind = ControlKind::kNumber;
  std::vector<size_t> positions;  // of its parameters; a colour's four from its hue
};

struct ControlGroup {
  std::string name;  // "(no group)" for parameters without one
  std::vector<ParamControl> controls;
};

std::vector<ControlGroup> ControlGroups(const std::vector<ParamDescription>& params);

// The sizes the page lays the pictures out at and whether the input is a clip.
struct PageFacts {
  int inputWidth = 0;
  int inputHeight = 0;
  bool clip = false;
  int outputWidth = 0;
  int outputHeight = 0;
};

// {"chain": [{"id", "name", "params": [{"name", "kind", "type", "minimum", "maximum", "default",
//  "options"}...], "groups": [{"name", "controls": [{"kind", "params": [positions]}]}]}...],
//  "input": {...}, "output": {...}}
std::string PageDescriptionJson(const std::vector<const PluginDescription*>& chain, const PageFacts& facts);

}  // namespace fxhost
