// "Name=value" as a user writes a parameter setting on the command line, turned into the
// float values a host sends, by the plugin's own parameter descriptions.
#pragma once

#include <string>
#include <vector>

#include "fxhost/plugin_description.h"

namespace fxhost {

struct ParamSetting {
  FFUInt32 index = 0;
  float value = 0.0f;
};

// The values to send in order, and what the user should hear about them once: a value clamped
// into its range, a parameter that two settings name.
struct ParamSettings {
  std::vector<ParamSetting> values;
  std::vector<std::string> notes;
};

// Each text is "Name=value" with a parameter's exact name. The value is read by the parameter's
// kind: an option by its name or its index, a boolean as on or off, a colour group (named by its
// hue parameter) as "#rrggbb" or "#rrggbbaa", which sets hue, saturation, brightness and, when
// given, alpha; anything else as a number. A number outside its parameter's range, or an option
// index past the options, is clamped the way the plugin's value store clamps it, with a note.
// Later settings win. False, with *error naming the culprit and offering the closest names, when
// a text, a name or a value is not understood.
// The parameter of that exact name, or null with *error offering the closest names.
const ParamDescription* FindParam(const std::vector<ParamDescription>& params, const std::string& name,
                                  std::string* error);

bool ParseParamAssignments(const std::vector<std::string>& texts, const std::vector<ParamDescription>& params,
                           ParamSettings* settings, std::string* error);

}  // namespace fxhost
