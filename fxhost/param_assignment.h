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

// Name is a parameter's exact name. The value is read by the parameter's kind: an option by
// its name or its index, a boolean as on or off, a colour group (named by its hue parameter)
// as "#rrggbb" or "#rrggbbaa", which sets hue, saturation, brightness and, when given, alpha;
// anything else as a number. Appends the values to send to *settings; false, with *error
// naming the culprit, when the text, the name or the value is not understood.
bool ParseParamAssignment(const std::string& text, const std::vector<ParamDescription>& params,
                          std::vector<ParamSetting>* settings, std::string* error);

}  // namespace fxhost
