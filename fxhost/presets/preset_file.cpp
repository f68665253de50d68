#include "fxhost/presets/preset_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fxhost/platform/file_replace.h"
#include "fxhost/presets/preset_json_reader.h"
#include "fxhost/text/closest_names.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

using Json = PresetJson;

constexpr const char* kFormatKey = "format";
constexpr const char* kVersionKey = "version";
constexpr const char* kPluginKey = "plugin";
constexpr const char* kPluginNameKey = "plugin_name";
constexpr const char* kParametersKey = "parameters";
constexpr const char* kKeyForm = "[time in seconds, value]";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// What a user calls the kind of a JSON value: "a list", "a number" ...
std::string KindOf(const Json& json) {
  switch (json.type()) {
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::string:
      return "the text " + json.dump();
    case Json::value_t::boolean:
      return std::string(json.get<bool>() ? "true" : "false");
    case Json::value_t::null:
      return "null";
    default:
      return "the number " + json.dump();
  }
}

// "\"plugin\" is missing" or "\"plugin\" is a list".
std::string KeyIs(const Json& root, const char* key) {
  return std::string("\"") + key + "\" is " + (root.contains(key) ? KindOf(root[key]) : "missing");
}

bool ReadText(const std::string& path, std::string* text, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read the preset " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  *text = contents.str();
  return true;
}

// A value as --set takes it: numbers as their shortest text, true and false as on and off.
bool ReadValue(const Json& json, PresetValue* value) {
  if (json.is_number()) {
    *value = PresetValue{json.dump(), true};
  } else if (json.is_string()) {
    *value = PresetValue{json.get<std::string>(), false};
  } else if (json.is_boolean()) {
    *value = PresetValue{json.get<bool>() ? "on" : "off", false};
  } else {
    return false;
  }
  return true;
}

bool ReadKey(const Json& json, PresetKey* key) {
  if (!json.is_array() || json.size() != 2 || !json[0].is_number()) return false;
  key->time = json[0].get<double>();
  return std::isfinite(key->time) && ReadValue(json[1], &key->value);
}

// *error is the complaint about the entry, without the file's name.
bool ReadEntry(const std::string& name, const Json& json, PresetEntry* entry, std::string* error) {
  entry->name = name;
  if (!json.is_array()) {
    if (ReadValue(json, &entry->value)) return true;
    *error = Quoted(name) + " is " + json.type_name() + "; write a number, a text, true or false, or keys " +
             kKeyForm + ", ...";
    return false;
  }
  if (json.empty()) {
    *error = Quoted(name) + " has an empty list of keys; write [" + kKeyForm + ", ...]";
    return false;
  }
  for (size_t i = 0; i < json.size(); ++i) {
    PresetKey key;
    if (!ReadKey(json[i], &key)) {
      *error = Quoted(name) + ": key " + std::to_string(i + 1) + " " + json[i].dump() + " is not " + kKeyForm;
      return false;
    }
    if (!entry->keys.empty() && key.time < entry->keys.back().time) {
      *error = Quoted(name) + ": key " + std::to_string(i + 1) + " at " + json[i][0].dump() +
               " s comes before the key ahead of it; keys go in time order";
      return false;
    }
    entry->keys.push_back(key);
  }
  return true;
}

bool CheckKeys(const Json& root, std::string* error) {
  const std::vector<std::string> known = {kFormatKey, kVersionKey, kPluginKey, kPluginNameKey,
                                          kParametersKey};
  for (const auto& item : root.items()) {
    if (std::find(known.begin(), known.end(), item.key()) != known.end()) continue;
    const std::string suggestion = DidYouMean(item.key(), known);
    *error = "unknown key " + Quoted(item.key()) + "; " +
             (suggestion.empty() ? "the keys are " + QuotedList(known) : suggestion);
    return false;
  }
  return true;
}

bool CheckFormat(const Json& root, std::string* error) {
  if (!root.contains(kFormatKey) || root[kFormatKey] != kPresetFormat) {
    *error = std::string("not an fxhost preset: it needs \"") + kFormatKey + "\": \"" + kPresetFormat + "\"";
    return false;
  }
  const Json& version = root.contains(kVersionKey) ? root[kVersionKey] : Json();
  if (!version.is_number_integer() || version.get<long long>() < 1) {
    *error = KeyIs(root, kVersionKey) + "; it is a whole number from 1";
    return false;
  }
  if (version.get<long long>() > kPresetVersion) {
    *error = "format version " + version.dump() + " is newer than this fxhost reads (version " +
             std::to_string(kPresetVersion) + ")";
    return false;
  }
  return true;
}

bool ReadIdentity(const Json& root, Preset* preset, std::string* error) {
  if (!root.contains(kPluginKey) || !root[kPluginKey].is_string()) {
    *error = KeyIs(root, kPluginKey) + "; it is the plugin's four-character code, as \"OV03\"";
    return false;
  }
  preset->pluginId = root[kPluginKey].get<std::string>();
  if (root.contains(kPluginNameKey) && root[kPluginNameKey].is_string())
    preset->pluginName = root[kPluginNameKey].get<std::string>();
  return true;
}

bool ReadPreset(const Json& root, Preset* preset, std::string* error) {
  if (!root.is_object()) {
    *error = "not an fxhost preset: it is a JSON " + std::string(root.type_name()) + ", not an object";
    return false;
  }
  if (!CheckKeys(root, error) || !CheckFormat(root, error) || !ReadIdentity(root, preset, error))
    return false;
  if (!root.contains(kParametersKey) || !root[kParametersKey].is_object()) {
    *error = KeyIs(root, kParametersKey) + "; it is an object of parameters by name, {\"Name\": value, ...}";
    return false;
  }
  for (const auto& item : root[kParametersKey].items()) {
    PresetEntry entry;
    if (!ReadEntry(item.key(), item.value(), &entry, error)) return false;
    preset->entries.push_back(entry);
  }
  return true;
}

// Numbers as written when they are JSON numbers ("0.3", "-180"), so the file shows the
// shortest form; anything else as a JSON text.
std::string ValueJson(const PresetValue& value) {
  if (value.number && Json::parse(value.text, nullptr, false).is_number()) return value.text;
  return Json(value.text).dump();
}

std::string KeysJson(const std::vector<PresetKey>& keys) {
  std::string text = "[";
  for (size_t i = 0; i < keys.size(); ++i) {
    text += (i == 0 ? "[" : ", [") + ShortestNumberText(keys[i].time) + ", " + ValueJson(keys[i].value) + "]";
  }
  return text + "]";
}

}  // namespace

std::string PresetText(const Preset& preset) {
  std::string text = "{\n";
  text += std::string("  \"") + kFormatKey + "\": " + Json(kPresetFormat).dump() + ",\n";
  text += std::string("  \"") + kVersionKey + "\": " + std::to_string(kPresetVersion) + ",\n";
  text += std::string("  \"") + kPluginKey + "\": " + Json(preset.pluginId).dump() + ",\n";
  text += std::string("  \"") + kPluginNameKey + "\": " + Json(preset.pluginName).dump() + ",\n";
  text += std::string("  \"") + kParametersKey + "\": {";
  for (size_t i = 0; i < preset.entries.size(); ++i) {
    const PresetEntry& entry = preset.entries[i];
    text += (i == 0 ? "\n    " : ",\n    ") + Json(entry.name).dump() + ": " +
            (entry.keys.empty() ? ValueJson(entry.value) : KeysJson(entry.keys));
  }
  return text + "\n  }\n}\n";
}

bool ReadPresetFile(const std::string& path, Preset* preset, std::string* error) {
  std::string text;
  return ReadText(path, &text, error) && ParsePresetText(text, path, preset, error);
}

bool ParsePresetText(const std::string& text, const std::string& source, Preset* preset, std::string* error) {
  Json root;
  std::string message;
  Preset read;
  if (ReadPresetJson(text, &root, &message) && ReadPreset(root, &read, &message)) {
    *preset = read;
    return true;
  }
  *error = "preset " + Quoted(source) + ": " + message;
  return false;
}

bool WritePresetFile(const std::string& path, const Preset& preset, std::string* error) {
  const std::string text = PresetText(preset);
  std::string message;
  if (ReplaceFileContents(path, std::vector<std::uint8_t>(text.begin(), text.end()), &message)) return true;
  *error = "cannot write the preset " + Quoted(path) + ": " + message;
  return false;
}

}  // namespace fxhost
