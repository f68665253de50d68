/*
 * Turns one "Name=value" text into numeric settings for a plugin's parameters.
 * ParseParamAssignment splits the text and finds the parameter, ParseValue picks the parser by the
 * parameter's type, and the results are appended to the caller's list, so repeated calls collect
 * settings in order. A call that fails fills *error and adds nothing to the list. Numbers are not
 * held against the parameter's range here.
 */
#include "fxhost/param_assignment.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "fxhost/hex_color.h"
#include "fxhost/number_text.h"

namespace fxhost {
namespace {

// Listed in the order in which the parameters must follow the hue; HasColorComponents compares
// them one by one.
constexpr FFUInt32 kColorComponents[] = {FF_TYPE_SATURATION, FF_TYPE_BRIGHTNESS, FF_TYPE_ALPHA};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool ParseNumber(const std::string& text, float* number) {
  // from_chars also accepts "inf" and "nan", which isfinite turns away.
  return ParseNumberText(text, number) && std::isfinite(*number);
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  // Given both ends, std::equal answers false for texts of different length instead of reading
  // past the shorter one. The casts are needed because tolower is undefined for negative char
  // values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string UnknownName(const std::string& name, const std::vector<ParamDescription>& params) {
  std::string message = "unknown parameter " + Quoted(name);
  for (const ParamDescription& param : params) {
    if (EqualIgnoringCase(param.name, name))
      return message + " (names are exact: did you mean " + Quoted(param.name) + "?)";
  }
  return message + " (fxhost info PLUGIN lists the names)";
}

std::string OptionList(const ParamDescription& param) {
  std::string list;
  for (size_t i = 0; i < param.options.size(); ++i) list += (i == 0 ? "" : ", ") + Quoted(param.options[i]);
  return list;
}

bool ParseOption(const ParamDescription& param, const std::string& value, float* option, std::string* error) {
  // Names are tried before indices: with options named 2, 4 and 8, the value "2" picks the first
  // option and sets 0, not the option at index 2.
  const auto named = std::find(param.options.begin(), param.options.end(), value);
  if (named != param.options.end()) {
    *option = static_cast<float>(named - param.options.begin());
    return true;
  }
  size_t position = 0;
  // Parsing as an unsigned whole number refuses "-1" and "1.5".
  if (ParseNumberText(value, &position) && position < param.options.size()) {
    *option = static_cast<float>(position);
    return true;
  }
  *error = Quoted(param.name) + " has no option " + Quoted(value);
  if (!param.options.empty()) {
    *error += "; its options are " + OptionList(param) + ", or their index 0 to " +
              std::to_string(param.options.size() - 1);
  }
  return false;
}

bool ParseBoolean(const ParamDescription& param, const std::string& value, float* on, std::string* error) {
  if (value == "on" || value == "off") {
    *on = value == "on" ? 1.0f : 0.0f;
    return true;
  }
  *error = Quoted(param.name) + " is on or off, not " + Quoted(value);
  return false;
}

// The saturation, brightness and alpha of a colour group follow its hue parameter.
bool HasColorComponents(const std::vector<ParamDescription>& params, size_t hue) {
  for (size_t i = 0; i < std::size(kColorComponents); ++i) {
    // The bounds test comes first, so a hue near the end of the list is refused without reading
    // past it.
    if (hue + 1 + i >= params.size() || params[hue + 1 + i].type != kColorComponents[i]) return false;
  }
  return true;
}

bool ParseColor(const std::vector<ParamDescription>& params, size_t hue, const std::string& value,
                std::vector<ParamSetting>* settings, std::string* error) {
  const std::string& name = params[hue].name;
  HexColor color;
  if (!ParseHexColor(value, &color)) {
    *error = Quoted(value) + " is not a colour for " + Quoted(name) + " (write #rrggbb or #rrggbbaa)";
    return false;
  }
  if (!HasColorComponents(params, hue)) {
    *error = Quoted(name) + " is not followed by its saturation, brightness and alpha parameters";
    return false;
  }
  const HsvColor hsv = RgbToHsv(color.red, color.green, color.blue);
  const FFUInt32 index = params[hue].index;
  // Plugin indices are counted on from the hue's own, while the check above went by list position.
  // With the hue at index 4, #ff0000 sets 4 to 0, 5 to 1 and 6 to 1.
  settings->insert(settings->end(), {{index, hsv.hue}, {index + 1, hsv.saturation}, {index + 2, hsv.value}});
  // Without alpha digits no alpha setting is made, so the plugin's alpha stays as it is.
  if (color.hasAlpha) settings->push_back({index + 3, color.alpha});
  return true;
}

bool ParseValue(const std::vector<ParamDescription>& params, size_t position, const std::string& value,
                std::vector<ParamSetting>* settings, std::string* error) {
  const ParamDescription& param = params[position];
  // Only a value with '#' sets the whole group; a hue given as a plain number goes on to the
  // number branch below and sets the hue alone.
  if (param.type == FF_TYPE_HUE && !value.empty() && value[0] == '#') {
    return ParseColor(params, position, value, settings, error);
  }
  if (IsTextType(param.type)) {
    *error = Quoted(param.name) + " is a text parameter, which cannot be set here";
    return false;
  }
  float number = 0.0f;
  bool parsed = false;
  if (param.type == FF_TYPE_OPTION) {
    parsed = ParseOption(param, value, &number, error);
  } else if (param.type == FF_TYPE_BOOLEAN) {
    parsed = ParseBoolean(param, value, &number, error);
  } else {
    // Unlike the option and boolean parsers, ParseNumber writes no message, so the errors are
    // worded here.
    parsed = ParseNumber(value, &number);
    if (!parsed && param.type == FF_TYPE_HUE) {
      *error = Quoted(value) + " is neither a colour (#rrggbb or #rrggbbaa) nor a hue number for " +
               Quoted(param.name);
    } else if (!parsed) {
      *error = Quoted(value) + " is not a number (for " + Quoted(param.name) + ")";
    }
  }
  if (parsed) settings->push_back({param.index, number});
  return parsed;
}

}  // namespace

bool ParseParamAssignment(const std::string& text, const std::vector<ParamDescription>& params,
                          std::vector<ParamSetting>* settings, std::string* error) {
  // The first '=' splits the text, so a value may contain more of them: "a=b=c" sets a to "b=c".
  // An empty name is refused, but an empty value goes on to the parser for the type.
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    *error = Quoted(text) + " is not a setting: write \"Name=value\"";
    return false;
  }
  const std::string name = text.substr(0, equals);
  // When several parameters share a name, the first in the list is taken.
  const auto param =
      std::find_if(params.begin(), params.end(), [&](const ParamDescription& p) { return p.name == name; });
  if (param == params.end()) {
    *error = UnknownName(name, params);
    return false;
  }
  return ParseValue(params, static_cast<size_t>(param - params.begin()), text.substr(equals + 1), settings,
                    error);
}

}  // namespace fxhost
