/*
 * Turns a preset into the values and tracks a render sends, and an instance's values back into a
 * preset. On the way in, ReadSettings reads the preset through ReadPresetSettings, parses the
 * --set texts and has OverrideSettings lay them on top; an entry becomes either plain values or
 * one track. The readers fill a local result and copy it out on success, so a failed read leaves
 * the caller's settings as they were. On the way back, PresetOfValues writes constants, and
 * KeepPresetKeys can then put a preset's keys in their place.
 */
#include "fxhost/presets/preset_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "color/hsv.h"
#include "fxhost/text/hex_color.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

constexpr float kByteMax = 255.0f;
constexpr size_t kColorGroupSize = 4;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string PluginText(const std::string& id, const std::string& name) {
  return Quoted(id) + (name.empty() ? "" : " (" + name + ")");
}

// The ids alone decide; the names serve the message, so a renamed plugin still takes its presets.
bool CheckPlugin(const Preset& preset, const PluginDescription& description, std::string* error) {
  if (preset.pluginId == description.id) return true;
  *error = "\"plugin\" is " + PluginText(preset.pluginId, preset.pluginName) + ", but the plugin given is " +
           PluginText(description.id, description.name);
  return false;
}

// An option or boolean has no meaningful value halfway between two keys, so its track steps
// instead of blending.
bool IsHeld(FFUInt32 type) { return type == FF_TYPE_OPTION || type == FF_TYPE_BOOLEAN; }

// Red, green, blue and maybe alpha of a colour text; empty for any other value.
std::vector<float> ColorComponents(const ParamDescription& param, const std::string& text) {
  HexColor color;
  // The type is tested first, so a colour text given to any other parameter yields no components
  // and is left to ParseParamValue to judge.
  if (param.type != FF_TYPE_HUE || !ParseHexColor(text, &color)) return {};
  std::vector<float> components = {color.red, color.green, color.blue};
  if (color.hasAlpha) components.push_back(color.alpha);
  return components;
}

// A track of keys as ParseParamValue reads each value. *note is the first note of a value the
// plugin keeps otherwise.
bool ReadTrack(const std::vector<ParamDescription>& params, size_t position, const PresetEntry& entry,
               const KeptValue& kept, KeyframeTrack* track, std::string* note, std::string* error) {
  const ParamDescription& param = params[position];
  *track = KeyframeTrack{
      entry.name, param.index, false, IsHeld(param.type) ? TrackBlend::kHold : TrackBlend::kLinear, {}};
  // Each key is read twice: ColorComponents gives what the track blends, ParseParamValue gives the
  // settings to send and reports a bad value. A failure leaves *track half filled, and ReadEntry
  // then drops it.
  for (size_t i = 0; i < entry.keys.size(); ++i) {
    TrackKey key{entry.keys[i].time, {}, ColorComponents(param, entry.keys[i].value.text)};
    std::string keyNote;
    if (!ParseParamValue(params, position, entry.keys[i].value.text, kept, &key.settings, &keyNote, error))
      return false;
    // The first note that is not empty stays, so a track with many adjusted keys yields one note.
    if (note->empty()) *note = keyNote;
    // Must come before the next line, which gives a number key a component too and would make it
    // look like a colour.
    track->color = !key.components.empty();
    // A number key blends by the value the plugin keeps, not by the number as written.
    if (key.components.empty()) key.components = {key.settings[0].value};
    // The count tells the kinds of key apart: 1 for a number, 3 for a colour, 4 for a colour with
    // alpha. With #ff0000 as key 1 and #ff000080 as key 2, 4 differs from 3 and the track is
    // refused, since there would be no alpha to blend from.
    if (i > 0 && (key.components.size() != track->keys[0].components.size())) {
      *error = Quoted(entry.name) + ": key " + std::to_string(i + 1) + " is " + entry.keys[i].value.text +
               ", unlike key 1 (" + entry.keys[0].value.text +
               "); give every key a number, or every key a colour with alpha or every key one without";
      return false;
    }
    track->keys.push_back(key);
  }
  return true;
}

// Adds one entry to *settings, which collects over all entries of the preset. Entries without keys
// append to the values, entries with keys become a track, and at most one note is added either
// way.
bool ReadEntry(const std::vector<ParamDescription>& params, const PresetEntry& entry, const KeptValue& kept,
               ParamSettings* settings, std::string* error) {
  const ParamDescription* param = FindParam(params, entry.name, error);
  if (param == nullptr) return false;
  // FindParam must return a pointer into params itself, not to a copy, for this subtraction to
  // give the position.
  const size_t position = static_cast<size_t>(param - params.data());
  std::string note;
  if (entry.keys.empty()) {
    if (!ParseParamValue(params, position, entry.value.text, kept, &settings->values, &note, error))
      return false;
  } else {
    KeyframeTrack track;
    if (!ReadTrack(params, position, entry, kept, &track, &note, error)) return false;
    settings->tracks.push_back(track);
  }
  if (!note.empty()) settings->notes.push_back(note);
  return true;
}

// The parameter indices a track sends.
std::vector<FFUInt32> TrackIndices(const KeyframeTrack& track) {
  // Taken from the first key on its own, so the track needs at least one key; ReadEntry builds a
  // track only for an entry that has some.
  std::vector<FFUInt32> indices;
  for (const ParamSetting& setting : track.keys.front().settings) indices.push_back(setting.index);
  return indices;
}

std::string HexByte(float fraction) {
  // Two digits and the terminating null. The clamp keeps the number within 0 to 255, so a third
  // digit cannot occur; 0.5 gives 127.5, which rounds to 128 and is written "80".
  char text[3];
  std::snprintf(text, sizeof text, "%02x",
                static_cast<unsigned>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * kByteMax)));
  return text;
}

// "#rrggbbaa" for the group at `hue` when it reads back as exactly these values, else empty.
std::string ExactColorText(const std::vector<float>& values, size_t hue) {
  // The four values are hue, saturation, brightness and alpha from `hue` on; the caller makes sure
  // that all four exist.
  const color::Rgb rgb = color::HsvToRgb({values[hue], values[hue + 1], values[hue + 2]});
  const std::string text =
      "#" + HexByte(rgb.red) + HexByte(rgb.green) + HexByte(rgb.blue) + HexByte(values[hue + 3]);
  HexColor color;
  ParseHexColor(text, &color);
  const color::Hsv hsv = color::RgbToHsv({color.red, color.green, color.blue});
  // Compared exactly, without a tolerance: a byte has 256 steps, so a value between two steps
  // would come back changed. Such a group is written as numbers instead.
  const bool exact = hsv.hue == values[hue] && hsv.saturation == values[hue + 1] &&
                     hsv.value == values[hue + 2] && color.alpha == values[hue + 3];
  return exact ? text : std::string();
}

PresetValue ValueOf(const ParamDescription& param, float value) {
  // Exactly 0.5 is off. The second member of the result is true for a number and false for a word.
  if (param.type == FF_TYPE_BOOLEAN) return {value > 0.5f ? "on" : "off", false};
  if (param.type != FF_TYPE_OPTION) return {ShortestNumberText(value), true};
  // The plugin reads an option position rounded, halves away from zero. An option is written by
  // its name when the name tells it, else by its index (a value the plugin answers past its
  // options names the nearest).
  const long position = std::lround(std::clamp(value, 0.0f, static_cast<float>(param.options.size() - 1)));
  const std::string& name = param.options[static_cast<size_t>(position)];
  // A name that two options share could not tell which of them was meant.
  if (name.empty() || std::count(param.options.begin(), param.options.end(), name) > 1)
    return {std::to_string(position), true};
  return {name, false};
}

// Text and event parameters hold no value to keep, nor an option parameter without options.
bool IsKept(const ParamDescription& param) {
  return !IsTextType(param.type) && param.type != FF_TYPE_EVENT &&
         (param.type != FF_TYPE_OPTION || !param.options.empty());
}

}  // namespace

bool ReadPresetSettings(const Preset& preset, const std::string& source, const PluginDescription& description,
                        const KeptValue& kept, ParamSettings* settings, std::string* error) {
  const std::string prefix = "preset " + Quoted(source) + ": ";
  std::string message;
  ParamSettings read;
  if (!CheckPlugin(preset, description, &message)) {
    *error = prefix + message;
    return false;
  }
  // The first bad entry ends the reading, and what earlier entries added to `read` is dropped with
  // it.
  for (const PresetEntry& entry : preset.entries) {
    if (!ReadEntry(description.params, entry, kept, &read, &message)) {
      *error = prefix + message;
      return false;
    }
  }
  // The parser's notes do not know where a value came from; those of --set are added later and
  // stay without this prefix.
  for (std::string& note : read.notes) note = prefix + note;
  *settings = read;
  return true;
}

void OverrideSettings(const ParamSettings& overrides, const std::vector<ParamDescription>& params,
                      ParamSettings* settings) {
  // Collected as indices because one track can send several parameters, and setting any of them by
  // --set ends the whole track.
  std::set<FFUInt32> overridden;
  for (const ParamSetting& setting : overrides.values) overridden.insert(setting.index);
  std::vector<KeyframeTrack> kept;
  for (const KeyframeTrack& track : settings->tracks) {
    const std::vector<FFUInt32> indices = TrackIndices(track);
    // The iterator points into `indices`, so both have to live until the note below is made.
    const auto hit = std::find_if(indices.begin(), indices.end(),
                                  [&](FFUInt32 index) { return overridden.count(index) != 0; });
    if (hit == indices.end()) {
      kept.push_back(track);
      continue;
    }
    // Finds the parameter that was set, which need not be the one the track is named after:
    // setting only a colour's alpha ends the colour's track, and the note names both.
    const auto param = std::find_if(params.begin(), params.end(),
                                    [&](const ParamDescription& p) { return p.index == *hit; });
    settings->notes.push_back(Quoted(param != params.end() ? param->name : track.name) +
                              " is set by --set, so the preset's keys for " + Quoted(track.name) +
                              " are not used");
  }
  settings->tracks = kept;
  // Appended, not merged: an index may now occur twice, and the later value wins when they are
  // sent in order.
  settings->values.insert(settings->values.end(), overrides.values.begin(), overrides.values.end());
  settings->notes.insert(settings->notes.end(), overrides.notes.begin(), overrides.notes.end());
}

bool ReadSettings(const PluginDescription& description, const KeptValue& kept, const Preset* preset,
                  const std::string& source, const std::vector<std::string>& setTexts,
                  ParamSettings* settings, std::string* error) {
  ParamSettings read;
  if (preset != nullptr && !ReadPresetSettings(*preset, source, description, kept, &read, error))
    return false;
  ParamSettings overrides;
  // Parsed even after a good preset has been read, so a bad --set text fails the whole call.
  if (!ParseParamAssignments(setTexts, description.params, kept, &overrides, error)) return false;
  OverrideSettings(overrides, description.params, &read);
  *settings = read;
  return true;
}

bool ReadSettings(const PluginDescription& description, const KeptValue& kept, const std::string& presetPath,
                  const std::vector<std::string>& setTexts, ParamSettings* settings, std::string* error) {
  Preset preset;
  if (!presetPath.empty() && !ReadPresetFile(presetPath, &preset, error)) return false;
  // An empty path passes null, so the empty local preset is not checked against the plugin's id,
  // which it would fail.
  return ReadSettings(description, kept, presetPath.empty() ? nullptr : &preset, presetPath, setTexts,
                      settings, error);
}

Preset PresetOfValues(const PluginDescription& description, const std::vector<float>& values) {
  Preset preset{description.id, description.name, {}};
  const std::vector<ParamDescription>& params = description.params;
  // Values pair with parameters by position; if one list is longer, its surplus is ignored.
  for (size_t i = 0; i < params.size() && i < values.size(); ++i) {
    // JSON has no way to write infinity or NaN, so such a value is left out.
    if (!IsKept(params[i]) || !std::isfinite(values[i])) continue;
    if (IsColorGroup(params, i) && i + kColorGroupSize <= values.size()) {
      const std::string color = ExactColorText(values, i);
      if (!color.empty()) {
        preset.entries.push_back({params[i].name, {color, false}, {}});
        // Skips the rest of the group: from position 2 this moves to 5, and the loop's own step
        // goes on to 6.
        i += kColorGroupSize - 1;
        continue;
      }
    }
    preset.entries.push_back({params[i].name, ValueOf(params[i], values[i]), {}});
  }
  return preset;
}

// Goes by the tracks, not by the keys in `given`: a parameter whose track OverrideSettings removed
// keeps its constant. Entries are replaced whole and in place, so the order stays and no entry is
// added.
void KeepPresetKeys(const Preset& given, const std::vector<KeyframeTrack>& tracks, Preset* preset) {
  for (const KeyframeTrack& track : tracks) {
    const auto keyed = std::find_if(given.entries.begin(), given.entries.end(),
                                    [&](const PresetEntry& entry) { return entry.name == track.name; });
    const auto kept = std::find_if(preset->entries.begin(), preset->entries.end(),
                                   [&](const PresetEntry& entry) { return entry.name == track.name; });
    if (keyed != given.entries.end() && kept != preset->entries.end()) *kept = *keyed;
  }
}

}  // namespace fxhost
