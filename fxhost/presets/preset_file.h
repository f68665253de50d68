// A look kept in a file: a JSON object with the preset format and its version, the plugin's
// four-character code and name, and the parameters by their host-visible names, each value
// written as --set takes it or as a list of [time in seconds, value] keys:
//   {"format": "fxhost preset", "version": 1, "plugin": "OV03", "plugin_name": "...",
//    "parameters": {"Shape": "Circle", "Top.Crop": [[0, 0.5], [2, 0.1]], ...}}
// The look of a chain of plugins is version 2, one such plugin object per plugin in order:
//   {"format": "fxhost preset", "version": 2,
//    "chain": [{"plugin": "OV03", "plugin_name": "...", "parameters": {...}}, {...}]}
// A preset of one plugin is still written as version 1, which every fxhost reads.
// This file knows the JSON; what the values mean for a plugin is preset_settings' business.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

constexpr const char* kPresetFormat = "fxhost preset";
constexpr int kPresetVersion = 1;
constexpr int kPresetChainVersion = 2;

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
// nor keys. A preset of one plugin is a chain of one.
bool ReadPresetFile(const std::string& path, std::vector<Preset>* chain, std::string* error);
// The same for a preset's text, with `source` naming it in messages as the file's path would.
bool ParsePresetText(const std::string& text, const std::string& source, std::vector<Preset>* chain,
                     std::string* error);
// The same for where one plugin is meant: a chain of more is refused.
bool ReadPresetFile(const std::string& path, Preset* preset, std::string* error);
bool ParsePresetText(const std::string& text, const std::string& source, Preset* preset, std::string* error);

// What WritePresetFile writes: version 1 for one plugin, version 2 for a chain of more.
std::string PresetText(const Preset& preset);
std::string PresetText(const std::vector<Preset>& chain);

// One parameter per line, in the preset's order. The file appears whole or not at all.
bool WritePresetFile(const std::string& path, const Preset& preset, std::string* error);
bool WritePresetFile(const std::string& path, const std::vector<Preset>& chain, std::string* error);

}  // namespace fxhost
