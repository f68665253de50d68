/*
 * Turns "Name=value" texts into indexed float values, checked against the plugin's parameter
 * descriptions. ParseParamAssignments takes the texts in order; each is split at its first '=',
 * its parameter is found by exact name, and ParseParamValue picks a reader by the parameter's
 * type. A reader that refuses a text fills *error and returns false, which ends the whole run,
 * while a note goes with a value that is accepted but changed. Numbers and option indices pass
 * through the caller's `kept` function, so what is stored is the plugin's own answer. Repeated
 * settings all stay in the list, in order, and add a note.
 */
#include "fxhost/ffgl/param_assignment.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "color/hsv.h"
#include "fxhost/text/closest_names.h"
#include "fxhost/text/hex_color.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

// The types that must follow a hue, in this order. ParseColor's index + 1, + 2 and + 3 rely on the
// same order, so the two change together.
constexpr FFUInt32 kColorComponents[] = {FF_TYPE_SATURATION, FF_TYPE_BRIGHTNESS, FF_TYPE_ALPHA};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::vector<std::string> ParamNames(const std::vector<ParamDescription>& params) {
  std::vector<std::string> names;
  for (const ParamDescription& param : params) names.push_back(param.name);
  return names;
}

std::string UnknownName(const std::string& name, const std::vector<ParamDescription>& params) {
  const std::string suggestion = DidYouMean(name, ParamNames(params));
  return "unknown parameter " + Quoted(name) + (suggestion.empty() ? "" : "; " + suggestion) +
         " (names are exact; fxhost info PLUGIN lists them)";
}

// One value with what the user should hear about it.
struct Reading {
  float value = 0.0f;
  std::string note;
};

// For an option the range is its index: with 4 options, 3 is inside and 4 is not. The option list
// must not be empty here, since size() - 1 is unsigned and would wrap; ParseOption returns before
// that can happen. For other types a maximum that is not above the minimum means no range at all,
// and every value counts as inside.
bool InsideRange(const ParamDescription& param, float value) {
  if (param.type == FF_TYPE_OPTION)
    return value >= 0.0f && value <= static_cast<float>(param.options.size() - 1);
  return !(param.maximum > param.minimum) || (value >= param.minimum && value <= param.maximum);
}

// What the plugin keeps of the value, asked of it; the note says how that differs in the user's
// terms.
Reading Kept(const ParamDescription& param, float value, const KeptValue& kept) {
  // Calling an empty std::function throws, so it is tested first; without one the value stands as
  // given and no note arises.
  Reading reading{kept ? kept(param, value) : value, ""};
  if (reading.value == value) return reading;
  const std::string range = param.type == FF_TYPE_OPTION
                                ? "options 0 to " + std::to_string(param.options.size() - 1)
                                : "range " + NumberText(param.minimum) + " to " + NumberText(param.maximum);
  // With a range of 0 to 1, a 2 that the plugin keeps as 1 is noted as outside its range, and the
  // plugin gets 1. A value inside the range that the plugin still changes gets the same note
  // without the range part.
  reading.note = Quoted(param.name) + " " + NumberText(value) +
                 (InsideRange(param, value) ? "" : " is outside its " + range) + "; the plugin gets " +
                 NumberText(reading.value);
  const float position = reading.value;
  // The plugin's answer becomes a subscript here, so it must be a whole number within the list; an
  // answer such as 1.5 is noted without an option name.
  if (param.type == FF_TYPE_OPTION && position == std::floor(position) && InsideRange(param, position))
    reading.note += " (" + Quoted(param.options[static_cast<size_t>(position)]) + ")";
  return reading;
}

bool ParseNumber(const ParamDescription& param, const std::string& text, const KeptValue& kept,
                 Reading* reading, std::string* error) {
  float number = 0.0f;
  const NumberReading read = ReadNumberText(text, &number);
  // A number that is not finite fails this test and, not being kBeyondRange, ends in the last
  // error as not a number.
  if (read == NumberReading::kNumber && std::isfinite(number)) {
    *reading = Kept(param, number, kept);
    return true;
  }
  if (read == NumberReading::kBeyondRange) {
    *error = Quoted(text) + " is " + BeyondRangeText<float>() + ", the values a plugin takes (for " +
             Quoted(param.name) + ")";
    return false;
  }
  *error = param.type == FF_TYPE_HUE
               ? Quoted(text) + " is neither a colour (#rrggbb or #rrggbbaa) nor a hue number for " +
                     Quoted(param.name)
               : Quoted(text) + " is not a number (for " + Quoted(param.name) + ")";
  return false;
}

bool ParseOption(const ParamDescription& param, const std::string& text, const KeptValue& kept,
                 Reading* reading, std::string* error) {
  if (param.options.empty()) {
    *error = Quoted(param.name) + " is an option parameter without options: the plugin offers nothing to set";
    return false;
  }
  // Names are tried before indices, so an option that is itself named "2" wins over the option at
  // index 2.
  const auto named = std::find(param.options.begin(), param.options.end(), text);
  if (named != param.options.end()) {
    // A second option of the same name makes the text ambiguous. The error gives the indices of
    // the first two, and an index then tells them apart.
    const auto again = std::find(named + 1, param.options.end(), text);
    if (again != param.options.end()) {
      *error = Quoted(param.name) + " has more than one option named " + Quoted(text) + " (" +
               std::to_string(named - param.options.begin()) + " and " +
               std::to_string(again - param.options.begin()) + "); give its index";
      return false;
    }
    // A position found in the list is a valid index by construction, so it skips `kept` and leaves
    // the note empty.
    reading->value = static_cast<float>(named - param.options.begin());
    return true;
  }
  long position = 0;
  // The index is not checked against the list here. With 4 options, a 9 goes to Kept, which notes
  // it when the plugin answers with another value.
  if (ParseNumberText(text, &position)) {
    *reading = Kept(param, static_cast<float>(position), kept);
    return true;
  }
  *error = Quoted(param.name) + " has no option " + Quoted(text);
  const std::string suggestion = DidYouMean(text, param.options);
  *error += (suggestion.empty() ? "." : "; " + suggestion) + " Its options are " +
            QuotedList(param.options, ", ") + ", or their index 0 to " +
            std::to_string(param.options.size() - 1);
  return false;
}

bool ParseBoolean(const ParamDescription& param, const std::string& text, Reading* reading,
                  std::string* error) {
  // Only these two exact spellings count: "On", "true" and "1" are refused. The value is 1 or 0
  // and needs no question to the plugin.
  if (text == "on" || text == "off") {
    reading->value = text == "on" ? 1.0f : 0.0f;
    return true;
  }
  *error = Quoted(param.name) + " is on or off, not " + Quoted(text);
  return false;
}

bool ParseColor(const std::vector<ParamDescription>& params, size_t hue, const std::string& text,
                std::vector<ParamSetting>* values, std::string* error) {
  const std::string& name = params[hue].name;
  HexColor color;
  if (!ParseHexColor(text, &color)) {
    *error = Quoted(text) + " is not a colour for " + Quoted(name) + " (write #rrggbb or #rrggbbaa)";
    return false;
  }
  // The colour is written to consecutive indices, so the parameters after the hue must be known to
  // be its components before anything is appended.
  if (!IsColorGroup(params, hue)) {
    *error = Quoted(name) + " is not followed by its saturation, brightness and alpha parameters";
    return false;
  }
  const color::Hsv hsv = color::RgbToHsv({color.red, color.green, color.blue});
  const FFUInt32 index = params[hue].index;
  // A hue at index 4 sets 4, 5 and 6, and index 7 only when the text has alpha digits; otherwise
  // alpha is left out of the list and nothing is sent for it. These values do not pass through
  // `kept`.
  values->insert(values->end(), {{index, hsv.hue}, {index + 1, hsv.saturation}, {index + 2, hsv.value}});
  if (color.hasAlpha) values->push_back({index + 3, color.alpha});
  return true;
}

bool ParseAssignment(const std::string& text, const std::vector<ParamDescription>& params,
                     const KeptValue& kept, std::vector<ParamSetting>* values, std::string* note,
                     std::string* error) {
  // The split is at the first '=', so "A=b=c" sets A to "b=c". An empty name is refused here, but
  // an empty value goes on to the type's reader.
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    *error = Quoted(text) + " is not a setting: write \"Name=value\"";
    return false;
  }
  const ParamDescription* param = FindParam(params, text.substr(0, equals), error);
  if (param == nullptr) return false;
  // FindParam's pointer points into `params`, so subtracting the start gives the position.
  // ParseColor needs it to look at the parameters that follow.
  return ParseParamValue(params, static_cast<size_t>(param - params.data()), text.substr(equals + 1), kept,
                         values, note, error);
}

std::string ParamName(const std::vector<ParamDescription>& params, FFUInt32 index) {
  for (const ParamDescription& param : params) {
    if (param.index == index) return param.name;
  }
  return std::to_string(index);
}

}  // namespace

bool IsColorGroup(const std::vector<ParamDescription>& params, size_t hue) {
  if (hue >= params.size() || params[hue].type != FF_TYPE_HUE) return false;
  for (size_t i = 0; i < std::size(kColorComponents); ++i) {
    // The size is checked before the subscript, so a hue at the end of the list is simply no group
    // instead of a read past the end.
    if (hue + 1 + i >= params.size() || params[hue + 1 + i].type != kColorComponents[i]) return false;
  }
  return true;
}

// The returned pointer points into `params` and holds only as long as that vector is neither
// changed nor destroyed.
const ParamDescription* FindParam(const std::vector<ParamDescription>& params, const std::string& name,
                                  std::string* error) {
  const auto param =
      std::find_if(params.begin(), params.end(), [&](const ParamDescription& p) { return p.name == name; });
  if (param != params.end()) return &*param;
  *error = UnknownName(name, params);
  return nullptr;
}

bool ParseParamValue(const std::vector<ParamDescription>& params, size_t position, const std::string& text,
                     const KeptValue& kept, std::vector<ParamSetting>* values, std::string* note,
                     std::string* error) {
  // The position is used unchecked; callers must pass one below params.size().
  const ParamDescription& param = params[position];
  // Only a '#' selects the colour reader. A hue given as "0.5" falls through to ParseNumber and
  // sets the hue alone, whether or not it leads a group.
  if (param.type == FF_TYPE_HUE && !text.empty() && text[0] == '#') {
    // *note is left untouched on this path, so a caller must pass one that is empty, as
    // ParseParamAssignments does.
    return ParseColor(params, position, text, values, error);
  }
  if (IsTextType(param.type)) {
    *error = Quoted(param.name) + " is a text parameter, which cannot be set here";
    return false;
  }
  Reading reading;
  // Types without a reader of their own, among them a hue without '#' and single colour
  // components, are read as plain numbers.
  const bool parsed = param.type == FF_TYPE_OPTION    ? ParseOption(param, text, kept, &reading, error)
                      : param.type == FF_TYPE_BOOLEAN ? ParseBoolean(param, text, &reading, error)
                                                      : ParseNumber(param, text, kept, &reading, error);
  if (!parsed) return false;
  values->push_back({param.index, reading.value});
  *note = reading.note;
  return true;
}

bool ParseParamAssignments(const std::vector<std::string>& texts, const std::vector<ParamDescription>& params,
                           const KeptValue& kept, ParamSettings* settings, std::string* error) {
  // Each parameter's settings: how many, the first and the last; said once per parameter.
  struct Repeats {
    int count = 0;
    // Both pointers point at elements of `texts`, which outlives the map, and so tell the settings
    // apart by place, not by content.
    const std::string* first = nullptr;
    const std::string* last = nullptr;
  };
  std::map<FFUInt32, Repeats> setBy;
  std::vector<FFUInt32> repeated;  // in the order their second setting came
  for (const std::string& text : texts) {
    std::vector<ParamSetting> values;
    std::string note;
    // The first bad text ends the run; what earlier texts added to *settings stays there, so a
    // caller should use it only after true.
    if (!ParseAssignment(text, params, kept, &values, &note, error)) return false;
    if (!note.empty()) settings->notes.push_back(note);
    for (const ParamSetting& value : values) {
      Repeats& repeats = setBy[value.index];
      // Addresses are compared: one text that sends a parameter twice counts once, while two equal
      // texts in the list count as two settings.
      if (repeats.last == &text) continue;
      // Testing for exactly 2 lists a parameter once, however many more settings follow.
      if (++repeats.count == 2) repeated.push_back(value.index);
      if (repeats.first == nullptr) repeats.first = &text;
      repeats.last = &text;
    }
    settings->values.insert(settings->values.end(), values.begin(), values.end());
  }
  // A colour group's parameters are set together: one note for the group, by its first.
  std::vector<std::pair<const std::string*, const std::string*>> said;
  for (const FFUInt32 index : repeated) {
    const Repeats& repeats = setBy[index];
    // Two colour texts for a hue at index 4 put 4, 5 and 6 into `repeated`, all with the same
    // first and last text, so only index 4 gets a note.
    if (std::find(said.begin(), said.end(), std::make_pair(repeats.first, repeats.last)) != said.end())
      continue;
    said.emplace_back(repeats.first, repeats.last);
    const std::string name = Quoted(ParamName(params, index));
    settings->notes.push_back(repeats.count == 2
                                  ? name + " is set twice, by " + Quoted(*repeats.first) + " and then by " +
                                        Quoted(*repeats.last) + "; the last wins"
                                  : name + " is set " + std::to_string(repeats.count) + " times, first by " +
                                        Quoted(*repeats.first) + " and last by " + Quoted(*repeats.last) +
                                        "; the last wins");
  }
  return true;
}

}  // namespace fxhost
