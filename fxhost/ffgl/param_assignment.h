// "Name=value" as a user writes a parameter setting on the command line, turned into the
// float values a host sends, by the plugin's own parameter descriptions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fxhost/ffgl/keyframe_track.h"
#include "fxhost/ffgl/param_setting.h"
#include "fxhost/ffgl/plugin_description.h"

namespace fxhost {

// The values to send in order once after instantiation, the tracks to send before every frame,
// and what the user should hear about them once: a value the plugin keeps otherwise (clamped into
// its range), a parameter that two settings name.
struct ParamSettings {
  std::vector<ParamSetting> values;
  std::vector<KeyframeTrack> tracks;
  std::vector<std::string> notes;
};

// What the plugin keeps of a number sent to a parameter, as the plugin answers it (ValueProbe);
// empty where there is no plugin to ask, and the settings are only read for their mistakes: the
// numbers are then taken as given.
using KeptValue = std::function<float(const ParamDescription& param, float value)>;

// True when the parameter at `position` is a hue followed by its saturation, brightness and
// alpha: a colour group, set as one by a colour text.
bool IsColorGroup(const std::vector<ParamDescription>& params, size_t position);

// The parameter of that exact name, or null with *error offering the closest names.
const ParamDescription* FindParam(const std::vector<ParamDescription>& params, const std::string& name,
                                  std::string* error);

// The values that one value text sends to the parameter at `position`, appended to *values. The
// text is read by the parameter's kind: an option by its name or its index, a boolean as on or
// off, a colour group (named by its hue parameter) as "#rrggbb" or "#rrggbbaa", which sets hue,
// saturation, brightness and, when given, alpha; anything else as a number. A number, or an
// option's index, becomes what the plugin keeps of it (`kept`), and when that differs *note says
// so: outside the parameter's range, clamped as the plugin clamps it. False, with *error naming
// the parameter, when the text is not understood.
bool ParseParamValue(const std::vector<ParamDescription>& params, size_t position, const std::string& text,
                     const KeptValue& kept, std::vector<ParamSetting>* values, std::string* note,
                     std::string* error);

// Each text is "Name=value" with a parameter's exact name and a value as ParseParamValue reads
// it. Later settings win. False, with *error naming the culprit and offering the closest names,
// when a text, a name or a value is not understood.
bool ParseParamAssignments(const std::vector<std::string>& texts, const std::vector<ParamDescription>& params,
                           const KeptValue& kept, ParamSettings* settings, std::string* error);

}  // namespace fxhost
