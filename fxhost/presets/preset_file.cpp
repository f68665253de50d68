/*
 * Turns preset text into a list of Preset, one per plugin, and back. For reading, ReadPresetJson
 * builds the JSON tree, and ReadPreset checks the keys, format and version before it takes the
 * single or the chain layout. The readers below it complain without naming the file;
 * ParsePresetText puts the source in front, and sets the caller's result only when everything has
 * passed. Writing assembles the text by hand, to keep one parameter per line, and passes it to
 * ReplaceFileContents.
 */
#include "fxhost/presets/preset_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fxhost/ffgl/chain_place.h"
#include "fxhost/platform/file_replace.h"
#include "fxhost/presets/preset_json_reader.h"
#include "fxhost/text/closest_names.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

using Json = PresetJson;

// Reading, writing and messages share these keys, so changing one changes the file format.
constexpr const char* kFormatKey = "format";
constexpr const char* kVersionKey = "version";
constexpr const char* kPluginKey = "plugin";
constexpr const char* kPluginNameKey = "plugin_name";
constexpr const char* kParametersKey = "parameters";
constexpr const char* kChainKey = "chain";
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
    // Signed, unsigned and floating numbers are separate types in the library; all three land
    // here.
    default:
      return "the number " + json.dump();
  }
}

// "\"plugin\" is missing" or "\"plugin\" is a list".
std::string KeyIs(const Json& root, const char* key) {
  // contains goes first, because operator[] on a const object must not be given a missing key.
  return std::string("\"") + key + "\" is " + (root.contains(key) ? KindOf(root[key]) : "missing");
}

bool ReadText(const std::string& path, std::string* text, std::string* error) {
  // Binary mode keeps the bytes as they are, without Windows' translation of line ends.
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
  // The flag records that the file held a bare number, so ValueJson can write it bare again; the
  // text "0.5" in quotes stays a text.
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
  // The size is tested before the elements are touched. [2, 0.1] passes; [2] and ["2", 0.1] do
  // not.
  if (!json.is_array() || json.size() != 2 || !json[0].is_number()) return false;
  key->time = json[0].get<double>();
  // ReadValue refuses null, lists and objects, so a key's value cannot itself be a list of keys.
  return std::isfinite(key->time) && ReadValue(json[1], &key->value);
}

// *error is the complaint about the entry, without the file's name.
bool ReadEntry(const std::string& name, const Json& json, PresetEntry* entry, std::string* error) {
  entry->name = name;
  // The JSON type alone decides: a list is always keys, and anything else must be one fixed value.
  if (!json.is_array()) {
    if (ReadValue(json, &entry->value)) return true;
    *error = Quoted(name) + " is " + json.type_name() + "; write a number, a text, true or false, or keys " +
             kKeyForm + ", ...";
    return false;
  }
  // An entry with no keys means a fixed value to the rest of the code, so an empty list would pass
  // for an entry whose value is empty.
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
    // Equal times are allowed: keys at 0, 2, 2 pass, while 0, 2, 1 is refused at key 3, counted
    // from 1.
    if (!entry->keys.empty() && key.time < entry->keys.back().time) {
      *error = Quoted(name) + ": key " + std::to_string(i + 1) + " at " + json[i][0].dump() +
               " s comes before the key ahead of it; keys go in time order";
      return false;
    }
    entry->keys.push_back(key);
  }
  return true;
}

// A slip in a key is an error, not ignored. When DidYouMean has nothing close to offer, the
// message lists the known keys instead.
bool CheckKeys(const Json& object, const std::vector<std::string>& known, std::string* error) {
  for (const auto& item : object.items()) {
    if (std::find(known.begin(), known.end(), item.key()) != known.end()) continue;
    const std::string suggestion = DidYouMean(item.key(), known);
    *error = "unknown key " + Quoted(item.key()) + "; " +
             (suggestion.empty() ? "the keys are " + QuotedList(known) : suggestion);
    return false;
  }
  return true;
}

// The format and its version: kPresetVersion for one plugin, kPresetChainVersion for a chain.
bool CheckFormat(const Json& root, long long* read, std::string* error) {
  // A format that is not a text compares unequal too, so it needs no type check of its own.
  if (!root.contains(kFormatKey) || root[kFormatKey] != kPresetFormat) {
    *error = std::string("not an fxhost preset: it needs \"") + kFormatKey + "\": \"" + kPresetFormat + "\"";
    return false;
  }
  // The conditional makes a temporary, which the const reference keeps alive. A missing version
  // becomes null and fails the integer test, as does 1.0, a floating number to the library.
  const Json& version = root.contains(kVersionKey) ? root[kVersionKey] : Json();
  if (!version.is_number_integer() || version.get<long long>() < 1) {
    *error = KeyIs(root, kVersionKey) + "; it is a whole number from 1";
    return false;
  }
  *read = version.get<long long>();
  if (*read > kPresetChainVersion) {
    *error = "format version " + version.dump() + " is newer than this fxhost reads (version " +
             std::to_string(kPresetChainVersion) + ")";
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
  // The name is optional: when it is missing or not a text, pluginName stays empty and reading
  // goes on.
  if (root.contains(kPluginNameKey) && root[kPluginNameKey].is_string())
    preset->pluginName = root[kPluginNameKey].get<std::string>();
  return true;
}

// One plugin's identity and parameters, from the file's top (version 1) or a link of its chain.
bool ReadPluginPreset(const Json& object, Preset* preset, std::string* error) {
  // On failure the preset may be left half filled; the callers pass a local one and drop it.
  if (!ReadIdentity(object, preset, error)) return false;
  if (!object.contains(kParametersKey) || !object[kParametersKey].is_object()) {
    *error =
        KeyIs(object, kParametersKey) + "; it is an object of parameters by name, {\"Name\": value, ...}";
    return false;
  }
  for (const auto& item : object[kParametersKey].items()) {
    PresetEntry entry;
    if (!ReadEntry(item.key(), item.value(), &entry, error)) return false;
    preset->entries.push_back(entry);
  }
  return true;
}

bool ReadChain(const Json& root, std::vector<Preset>* chain, std::string* error) {
  if (!root.contains(kChainKey) || !root[kChainKey].is_array() || root[kChainKey].empty()) {
    *error = KeyIs(root, kChainKey) + "; it is a list of plugins in the chain's order, each {\"" +
             kPluginKey + "\": ..., \"" + kParametersKey + "\": {...}}";
    return false;
  }
  const Json& links = root[kChainKey];
  for (size_t i = 0; i < links.size(); ++i) {
    Preset link;
    std::string message;
    if (!links[i].is_object()) {
      message = "it is " + KindOf(links[i]) + ", not an object";
    } else if (CheckKeys(links[i], {kPluginKey, kPluginNameKey, kParametersKey}, &message)) {
      // The result can be ignored because every failure in ReadPluginPreset sets the message,
      // which is tested below. A new failure path there must set it too, or the faulty link would
      // be accepted.
      ReadPluginPreset(links[i], &link, &message);
    }
    if (!message.empty()) {
      *error = ChainPlace(i) + ": " + message;
      return false;
    }
    chain->push_back(link);
  }
  return true;
}

bool ReadPreset(const Json& root, std::vector<Preset>* chain, std::string* error) {
  if (!root.is_object()) {
    *error = "not an fxhost preset: it is a JSON " + std::string(root.type_name()) + ", not an object";
    return false;
  }
  // The version is not checked yet, so the presence of the chain key picks the list of allowed
  // keys. This also refuses a file that has both "chain" and a top-level "plugin".
  const bool chained = root.contains(kChainKey);
  long long version = 0;
  if (!CheckKeys(root,
                 chained ? std::vector<std::string>{kFormatKey, kVersionKey, kChainKey}
                         : std::vector<std::string>{kFormatKey, kVersionKey, kPluginKey, kPluginNameKey,
                                                    kParametersKey},
                 error) ||
      !CheckFormat(root, &version, error))
    return false;
  // CheckFormat has left only 1 or 2. A version 2 file without a chain gets this far, and
  // ReadChain then reports the missing key.
  if (version >= kPresetChainVersion) return ReadChain(root, chain, error);
  if (chained) {
    *error = Quoted(kChainKey) + " is a key of format version " + std::to_string(kPresetChainVersion) +
             "; this preset says version " + std::to_string(version);
    return false;
  }
  Preset preset;
  if (!ReadPluginPreset(root, &preset, error)) return false;
  chain->push_back(preset);
  return true;
}

// Numbers as written when they are JSON numbers ("0.3", "-180"), so the file shows the
// shortest form; anything else as a JSON text.
std::string ValueJson(const PresetValue& value) {
  // The flag alone is not enough: ".5" is no JSON number, and written bare it would spoil the
  // whole file. Parsing with exceptions off turns such text into a discarded value, so it is
  // written in quotes.
  if (value.number && Json::parse(value.text, nullptr, false).is_number()) return value.text;
  return Json(value.text).dump();
}

// Called only when there are keys; without any it would give "[]", which ReadEntry refuses.
std::string KeysJson(const std::vector<PresetKey>& keys) {
  std::string text = "[";
  for (size_t i = 0; i < keys.size(); ++i) {
    text += (i == 0 ? "[" : ", [") + ShortestNumberText(keys[i].time) + ", " + ValueJson(keys[i].value) + "]";
  }
  return text + "]";
}

}  // namespace

namespace {

// The identity and parameters of one plugin's preset, as members of an object indented by `indent`.
std::string PluginPresetText(const Preset& preset, const std::string& indent) {
  // The braces around these members are the caller's. Passing names and texts through Json's dump
  // adds their quotes and escapes.
  std::string text;
  text += indent + "\"" + kPluginKey + "\": " + Json(preset.pluginId).dump() + ",\n";
  text += indent + "\"" + kPluginNameKey + "\": " + Json(preset.pluginName).dump() + ",\n";
  text += indent + "\"" + kParametersKey + "\": {";
  for (size_t i = 0; i < preset.entries.size(); ++i) {
    const PresetEntry& entry = preset.entries[i];
    // The comma goes before every entry but the first, since JSON allows none after the last.
    text += (i == 0 ? "\n" : ",\n") + indent + "  " + Json(entry.name).dump() + ": " +
            (entry.keys.empty() ? ValueJson(entry.value) : KeysJson(entry.keys));
  }
  return text + "\n" + indent + "}\n";
}

// The opening members of both layouts. The text ends in a comma, so another member must follow it.
std::string FormatText(int version) {
  return std::string("  \"") + kFormatKey + "\": " + Json(kPresetFormat).dump() + ",\n" + "  \"" +
         kVersionKey + "\": " + std::to_string(version) + ",\n";
}

}  // namespace

std::string PresetText(const Preset& preset) {
  return "{\n" + FormatText(kPresetVersion) + PluginPresetText(preset, "  ") + "}\n";
}

std::string PresetText(const std::vector<Preset>& chain) {
  // A chain of one takes the version 1 layout. The chain should not be empty: ReadChain refuses
  // the empty list that would be written.
  if (chain.size() == 1) return PresetText(chain.front());
  std::string text = "{\n" + FormatText(kPresetChainVersion) + "  \"" + kChainKey + "\": [";
  for (size_t i = 0; i < chain.size(); ++i)
    text += std::string(i == 0 ? "\n" : ",\n") + "    {\n" + PluginPresetText(chain[i], "      ") + "    }";
  return text + "\n  ]\n}\n";
}

bool ReadPresetFile(const std::string& path, std::vector<Preset>* chain, std::string* error) {
  std::string text;
  // ReadText's complaint already names the path; for the parser the path serves as the source.
  return ReadText(path, &text, error) && ParsePresetText(text, path, chain, error);
}

bool ReadPresetFile(const std::string& path, Preset* preset, std::string* error) {
  std::string text;
  return ReadText(path, &text, error) && ParsePresetText(text, path, preset, error);
}

bool ParsePresetText(const std::string& text, const std::string& source, std::vector<Preset>* chain,
                     std::string* error) {
  Json root;
  std::string message;
  // Everything is read into locals, so a failure at the last link still leaves *chain untouched.
  std::vector<Preset> read;
  if (ReadPresetJson(text, &root, &message) && ReadPreset(root, &read, &message)) {
    *chain = read;
    return true;
  }
  *error = "preset " + Quoted(source) + ": " + message;
  return false;
}

bool ParsePresetText(const std::string& text, const std::string& source, Preset* preset, std::string* error) {
  std::vector<Preset> chain;
  if (!ParsePresetText(text, source, &chain, error)) return false;
  // Success means at least one plugin, because ReadChain refuses an empty list; only a longer
  // chain has to be turned away before front() is taken.
  if (chain.size() > 1) {
    *error = "preset " + Quoted(source) + " holds a chain of " + std::to_string(chain.size()) +
             " plugins; it sets one plugin and the ones after it, as fxhost render's --preset and --then do";
    return false;
  }
  *preset = chain.front();
  return true;
}

bool WritePresetFile(const std::string& path, const std::vector<Preset>& chain, std::string* error) {
  const std::string text = PresetText(chain);
  std::string message;
  // The text is complete before the file is touched, and goes over as plain bytes, so its line
  // ends stay "\n".
  if (ReplaceFileContents(path, std::vector<std::uint8_t>(text.begin(), text.end()), &message)) return true;
  *error = "cannot write the preset " + Quoted(path) + ": " + message;
  return false;
}

bool WritePresetFile(const std::string& path, const Preset& preset, std::string* error) {
  // As a chain of one, this still comes out as version 1.
  return WritePresetFile(path, std::vector<Preset>{preset}, error);
}

}  // namespace fxhost
