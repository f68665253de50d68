// The JSON of a preset, read as a file from anywhere must be read: in one pass, linear in the
// text, that builds the value and refuses, with the line and the key, what the rest of fxhost cannot hold (numbers
// beyond a double, nesting deep enough to exhaust the stack) or would take silently (a key
// given twice, of which the last would win).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace fxhost {

using PresetJson = nlohmann::ordered_json;

// Far more than a preset uses (an object of parameters, a list of keys, a key: 4), far less
// than the stack holds.
constexpr int kMaxPresetDepth = 32;

// False, with *message saying what is wrong and where: text in UTF-16, JSON syntax errors with
// their line and column, and "line L, key 'K': ..." for a number beyond a double, an object or list nested
// deeper than kMaxPresetDepth, or a key given twice in one object.
bool ReadPresetJson(const std::string& text, PresetJson* root, std::string* message);

}  // namespace fxhost
