// What a preset means for a plugin: its entries read against the plugin's parameters into the
// values and tracks a render sends, the --set settings laid over them, and an instance's
// current values written back as a preset.
#pragma once

#include <string>
#include <vector>

#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/plugin_description.h"
#include "fxhost/presets/preset_file.h"

namespace fxhost {

// The preset's values and tracks for the plugin. Options and booleans hold between keys,
// everything else moves linearly; a colour group's keys move by red, green, blue and alpha.
// Numbers become what the plugin keeps of them (`kept`), noted once per parameter where that
// differs. False, with *error naming `source` and the key (with the closest names for a slip),
// for a preset of another plugin, an unknown name, a value the parameter does not take, or keys
// that mix colours and numbers.
bool ReadPresetSettings(const Preset& preset, const std::string& source, const PluginDescription& description,
                        const KeptValue& kept, ParamSettings* settings, std::string* error);

// Lays the overrides (from --set) over the settings: their values are sent last, so they win,
// and a track of a parameter they set ends, with a note.
void OverrideSettings(const ParamSettings& overrides, const std::vector<ParamDescription>& params,
                      ParamSettings* settings);

// The preset (null: none) that `source` names, and then the --set texts, in one.
bool ReadSettings(const PluginDescription& description, const KeptValue& kept, const Preset* preset,
                  const std::string& source, const std::vector<std::string>& setTexts,
                  ParamSettings* settings, std::string* error);
// The same for the preset file at presetPath, when it is not empty.
bool ReadSettings(const PluginDescription& description, const KeptValue& kept, const std::string& presetPath,
                  const std::vector<std::string>& setTexts, ParamSettings* settings, std::string* error);

// The values an instance answers (code 9), one per parameter in index order, as a preset: every
// parameter but text and event parameters and option parameters without options, options by name
// (of the position the plugin reads; by index when another option has that name or it is empty), booleans as
// on or off, a colour group as #rrggbbaa when that reads back to the very same values (else its four
// numbers), numbers in their shortest exact form.
Preset PresetOfValues(const PluginDescription& description, const std::vector<float>& values);

// Parameters that change over time (the tracks) keep the keys the given preset has for them.
void KeepPresetKeys(const Preset& given, const std::vector<KeyframeTrack>& tracks, Preset* preset);

}  // namespace fxhost
