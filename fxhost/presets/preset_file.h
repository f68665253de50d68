// A look kept in a file: a JSON object with the preset format and its version, the plugin's
// four-character code and name, and the parameters by their host-visible names, each value
// written as --set takes it or as a list of [time in seconds, value] keys:
//   {"format": "fxhost preset", "version": 1, "plugin": "OV03", "plugin_name": "...",
//    "parameters": {"Shape": "Circle", "Top.Crop": [[0, 0.5], [2, 0.1]], ...}}
// This file knows the JSON; what the values mean for a plugin is preset_settings' business.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

constexpr const char* kPresetFormat = "fxhost preset";
constexpr int kPresetVersion = 1;

// One value as --set takes it; numbers are written as JSON numbers, everything else as text.
struct PresetValue {
  std::string text;
  bool number = false;
};

struct PresetKey {
  double time = 0.0;
  PresetValue value;
};

struct PresetEntry {
  std::string name;
  PresetValue value;            // when keys is empty
  std::vector<PresetKey> keys;  // a parameter that changes over time
};

struct Preset {
  std::string pluginId;
  std::string pluginName;
  std::vector<PresetEntry> entries;  // in the file's order
};

// False, with *error naming the file and, where one is at fault, the key (with the closest
// valid names for a slip): unreadable files, JSON errors with their line and column, numbers
// beyond a double, nesting deeper than kMaxPresetDepth and keys given twice with their line,
// another format or a newer version, values that are neither a number, a text, true or false
// nor keys.
bool ReadPresetFile(const std::string& path, Preset* preset, std::string* error);
// The same for a preset's text, with `source` naming it in messages as the file's path would.
bool ParsePresetText(const std::string& text, const std::string& source, Preset* preset, std::string* error);

// What WritePresetFile writes.
std::string PresetText(const Preset& preset);

// One parameter per line, in the preset's order. The file appears whole or not at all.
bool WritePresetFile(const std::string& path, const Preset& preset, std::string* error);

}  // namespace fxhost
