// The look fxhost preview shows, as the page has changed it: a preset (the one given on the command
// line or one uploaded since), then "Name=value" settings as --set takes them, and the frame on the
// timeline. Plain data; every change is checked here with fxhost's own messages, and the mailbox
// numbers the versions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/plugin_description.h"
#include "fxhost/presets/preset_file.h"

namespace fxhost {

struct PreviewSettings {
  long long version = 0;
  std::string presetName;  // the preset as the user named it; empty without one
  // As read, for the keys a saved preset keeps; null without one. Shared, since the settings are
  // copied at every change and a preset may be large.
  std::shared_ptr<const Preset> preset;
  // Later texts win; a text whose parameters a later one sets again is dropped.
  std::vector<std::string> sets;
  int frame = 0;  // on the timeline; a render shows at most its last frame
};

// The values and tracks a render sends, as fxhost render --preset FILE --set ... reads them, with
// the notes it prints; numbers as the plugin keeps them (`kept`, empty for the tracks alone).
ParamSettings EffectiveSettings(const PreviewSettings& settings, const PluginDescription& description,
                                const KeptValue& kept);

// The texts laid over the settings. False, with the message fxhost prints for the same --set, when
// one is not understood; the settings stay as they were then.
bool ApplySets(const std::vector<std::string>& texts, const PluginDescription& description,
               PreviewSettings* settings, std::string* error);

// The preset's text read as fxhost render --preset reads a file, `name` standing for the file in
// messages, and checked against the plugin. It takes time in proportion to the text, so it is done
// before the settings are taken for a change. False, with fxhost's message, when it is refused.
bool ReadPreviewPreset(const std::string& text, const std::string& name, const PluginDescription& description,
                       std::shared_ptr<const Preset>* preset, std::string* error);

// The preset, as read, in place of the preset and the sets.
void UsePreset(std::shared_ptr<const Preset> preset, const std::string& name, PreviewSettings* settings);

// The parameter (a colour group by its first name: the whole group) back at its default.
bool ResetParam(const std::string& name, const PluginDescription& description, PreviewSettings* settings,
                std::string* error);

// Every parameter at its default: no preset, no sets.
void ResetAll(PreviewSettings* settings);

}  // namespace fxhost
