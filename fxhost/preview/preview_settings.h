// The look fxhost preview shows, as the page has changed it: for each plugin of the chain a preset
// (the one given on the command line or one uploaded since), then "Name=value" settings as --set
// takes them; and the frame on the timeline. Plain data; every change is checked here with
// fxhost's own messages, and the mailbox numbers the versions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/plugin_description.h"
#include "fxhost/presets/preset_file.h"

namespace fxhost {

// One plugin's look, as --preset and --set after it give it.
struct PluginLook {
  std::string presetName;  // the preset as the user named it; empty without one
  // As read, for the keys a saved preset keeps; null without one. Shared, since the settings are
  // copied at every change and a preset may be large.
  std::shared_ptr<const Preset> preset;
  // The plugin the preset was given to: this one, or an earlier one whose chain preset reaches it.
  size_t presetPlace = 0;
  // Later texts win; a text whose parameters a later one sets again is dropped.
  std::vector<std::string> sets;
};

struct PreviewSettings {
  long long version = 0;
  std::vector<PluginLook> looks;  // one per plugin of the chain, in its order
  int frame = 0;                  // on the timeline; a render shows at most its last frame
};

// Settings of a chain of `length` plugins at their defaults.
PreviewSettings DefaultSettings(size_t length);

// The values and tracks a render sends, as fxhost render --preset FILE --set ... reads them, with
// the notes it prints; numbers as the plugin keeps them (`kept`, empty for the tracks alone).
ParamSettings EffectiveSettings(const PluginLook& look, const PluginDescription& description,
                                const KeptValue& kept);

// Every plugin's tracks, which together make a picture's timeline.
std::vector<KeyframeTrack> ChainTracks(const PreviewSettings& settings,
                                       const std::vector<const PluginDescription*>& chain);

// The texts laid over the look. False, with the message fxhost prints for the same --set, when
// one is not understood; the look stays as it was then.
bool ApplySets(const std::vector<std::string>& texts, const PluginDescription& description, PluginLook* look,
               std::string* error);

// The preset's text read as fxhost render --preset reads a file given to plugin `place` of the
// chain (a chain's preset sets that plugin and those after it), `name` standing for the file in
// messages, and checked against each plugin it sets. It takes time in proportion to the text, so
// it is done before the settings are taken for a change. False, with fxhost's message, when it is
// refused.
bool ReadPreviewPreset(const std::string& text, const std::string& name, size_t place,
                       const std::vector<const PluginDescription*>& chain,
                       std::vector<std::shared_ptr<const Preset>>* presets, std::string* error);

// The presets, as read for plugin `place`, in place of the looks they set: their presets and
// sets. A preset given to another plugin that reached these is taken away from every plugin it
// set. False, changing nothing, when one of these plugins has its preset from an earlier plugin's
// chain preset, as the command line refuses two presets for one plugin.
bool UsePresets(const std::vector<std::shared_ptr<const Preset>>& presets, const std::string& name,
                size_t place, PreviewSettings* settings, std::string* error);

// The parameter (a colour group by its first name: the whole group) back at its default.
bool ResetParam(const std::string& name, const PluginDescription& description, PluginLook* look,
                std::string* error);

// Every parameter of every plugin at its default: no presets, no sets.
void ResetAll(PreviewSettings* settings);

}  // namespace fxhost
