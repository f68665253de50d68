/*
 * Checks and applies changes to the look of a plugin chain, and turns a look into the values and
 * tracks to render. A preset arrives in two steps: ReadPreviewPreset parses and checks it without
 * touching the settings, then UsePresets puts the result into the looks. ApplySets lays texts over
 * one look, and ResetParam goes through it with defaults written as texts. EffectiveSettings reads
 * the stored preset and texts afresh at each call. Nothing here locks or changes the version, so
 * both are left to the caller.
 */
#include "fxhost/preview/preview_settings.h"

#include <algorithm>
#include <set>
#include <utility>

#include "fxhost/ffgl/chain_place.h"
#include "fxhost/presets/preset_settings.h"

namespace fxhost {
namespace {

constexpr size_t kColorGroupSize = 4;

// The parameter indices a text sets; empty when it is not understood.
std::set<FFUInt32> SetIndices(const std::string& text, const PluginDescription& description) {
  ParamSettings read;
  std::string ignored;
  std::set<FFUInt32> indices;
  if (!ParseParamAssignments({text}, description.params, {}, &read, &ignored)) return indices;
  for (const ParamSetting& setting : read.values) indices.insert(setting.index);
  return indices;
}

// The sets without those the text makes useless: each earlier text whose parameters it all sets.
void DropCovered(const std::string& text, const PluginDescription& description,
                 std::vector<std::string>* sets) {
  const std::set<FFUInt32> covering = SetIndices(text, description);
  sets->erase(std::remove_if(sets->begin(), sets->end(),
                             [&](const std::string& earlier) {
                               // Both sets are sorted, as std::includes requires. A new text
                               // setting {2, 3} drops an earlier one setting {2}; a new {2} leaves
                               // an earlier {2, 3}, whose 3 still counts.
                               const std::set<FFUInt32> covered = SetIndices(earlier, description);
                               return std::includes(covering.begin(), covering.end(), covered.begin(),
                                                    covered.end());
                             }),
              sets->end());
}

std::string TooLong(const std::string& name, size_t presets, size_t place, size_t length) {
  // Places count from 0 but are shown from 1: two presets at place 2 of three plugins read as
  // "loaded at plugin 3 of 3".
  return "preset '" + name + "' holds a chain of " + std::to_string(presets) + " plugins, loaded at plugin " +
         std::to_string(place + 1) + " of " + std::to_string(length);
}

std::vector<float> DefaultValues(const PluginDescription& description) {
  std::vector<float> values;
  for (const ParamDescription& param : description.params) values.push_back(param.defaultValue);
  return values;
}

// The names of the parameters a reset of the named one covers.
std::vector<std::string> ResetNames(const std::vector<ParamDescription>& params, size_t position) {
  const size_t count = IsColorGroup(params, position) ? kColorGroupSize : 1;
  std::vector<std::string> names;
  for (size_t i = position; i < position + count; ++i) names.push_back(params[i].name);
  return names;
}

}  // namespace

PreviewSettings DefaultSettings(size_t length) {
  PreviewSettings settings;
  settings.looks.resize(length);
  return settings;
}

ParamSettings EffectiveSettings(const PluginLook& look, const PluginDescription& description,
                                const KeptValue& kept) {
  ParamSettings effective;
  std::string error;
  // A preset or text that fails becomes a note instead of ending the call, so the caller still
  // gets settings.
  if (look.preset != nullptr &&
      !ReadPresetSettings(*look.preset, look.presetName, description, kept, &effective, &error)) {
    effective.notes.push_back(error);
  }
  ParamSettings overrides;
  if (!ParseParamAssignments(look.sets, description.params, kept, &overrides, &error))
    effective.notes.push_back(error);
  // Laid on last, so that the texts win over the preset.
  OverrideSettings(overrides, description.params, &effective);
  return effective;
}

std::vector<KeyframeTrack> ChainTracks(const PreviewSettings& settings,
                                       const std::vector<const PluginDescription*>& chain) {
  std::vector<KeyframeTrack> tracks;
  for (size_t place = 0; place < chain.size(); ++place) {
    // Needs a look for each plugin of the chain. The settings are a temporary, so their tracks can
    // be moved out.
    for (KeyframeTrack& track : EffectiveSettings(settings.looks[place], *chain[place], {}).tracks)
      tracks.push_back(std::move(track));
  }
  return tracks;
}

bool ApplySets(const std::vector<std::string>& texts, const PluginDescription& description, PluginLook* look,
               std::string* error) {
  ParamSettings read;
  // All texts are parsed before the look is touched, so one bad text leaves it unchanged.
  if (!ParseParamAssignments(texts, description.params, {}, &read, error)) return false;
  for (const std::string& text : texts) {
    // Dropping comes before adding, or the text would cover and remove itself. Texts of one call
    // also replace each other: "A=1" then "A=2" keeps only "A=2".
    DropCovered(text, description, &look->sets);
    look->sets.push_back(text);
  }
  return true;
}

bool ReadPreviewPreset(const std::string& text, const std::string& name, size_t place,
                       const std::vector<const PluginDescription*>& chain,
                       std::vector<std::shared_ptr<const Preset>>* presets, std::string* error) {
  std::vector<Preset> read;
  if (!ParsePresetText(text, name, &read, error)) return false;
  if (place + read.size() > chain.size()) {
    *error = TooLong(name, read.size(), place, chain.size());
    return false;
  }
  // From here a failure can leave the earlier links in the list, so it is usable only when the
  // result is true.
  presets->clear();
  for (size_t link = 0; link < read.size(); ++link) {
    ParamSettings checked;
    // Only the verdict and the message matter; the values read are discarded.
    if (!ReadPresetSettings(read[link], name, *chain[place + link], {}, &checked, error)) {
      *error = InChain(place + link, chain.size()) + *error;
      return false;
    }
    presets->push_back(std::make_shared<const Preset>(std::move(read[link])));
  }
  return true;
}

bool UsePresets(const std::vector<std::shared_ptr<const Preset>>& presets, const std::string& name,
                size_t place, PreviewSettings* settings, std::string* error) {
  std::vector<PluginLook>& looks = settings->looks;
  const size_t end = place + presets.size();
  if (end > looks.size()) {
    *error = TooLong(name, presets.size(), place, looks.size());
    return false;
  }
  // Every covered plugin is checked before any is changed. With a chain preset loaded at place 0
  // over places 0 to 2, a new one at place 1 is refused, while one at place 0 passes.
  for (size_t covered = place; covered < end; ++covered) {
    const PluginLook& look = looks[covered];
    if (look.preset != nullptr && look.presetPlace < place) {
      *error = ChainPlace(covered) + " has its preset from '" + look.presetName + "', loaded at plugin " +
               std::to_string(look.presetPlace + 1) + ": load this one there, or reset all first";
      return false;
    }
  }
  // A chain preset loaded at one of these plugins goes as a whole, so that the look stays what
  // one command line gives.
  for (PluginLook& look : looks) {
    // This also reaches plugins past the new presets: one preset at place 0 replacing a chain of
    // three clears places 1 and 2 too, though their sets stay.
    if (look.preset != nullptr && look.presetPlace >= place && look.presetPlace < end) {
      look.preset = nullptr;
      look.presetName.clear();
    }
  }
  for (size_t link = 0; link < presets.size(); ++link) {
    // Each link records the place of loading, not its own, which is how the checks above recognise
    // a chain preset's plugins.
    looks[place + link] = PluginLook{name, presets[link], place, {}};
  }
  return true;
}

bool ResetParam(const std::string& name, const PluginDescription& description, PluginLook* look,
                std::string* error) {
  const ParamDescription* param = FindParam(description.params, name, error);
  if (param == nullptr) return false;
  // The subtraction gives an index only because the pointer found points into description.params.
  const std::vector<std::string> names =
      ResetNames(description.params, static_cast<size_t>(param - description.params.data()));
  std::vector<std::string> texts;
  for (const PresetEntry& entry : PresetOfValues(description, DefaultValues(description)).entries) {
    if (std::find(names.begin(), names.end(), entry.name) != names.end())
      texts.push_back(entry.name + "=" + entry.value.text);
  }
  // The defaults are stored as texts rather than the old texts just removed, so they also override
  // a value from the preset.
  return ApplySets(texts, description, look, error);
}

void ResetAll(PreviewSettings* settings) {
  // The frame, the version and the number of looks stay as they are.
  for (PluginLook& look : settings->looks) look = PluginLook{};
}

}  // namespace fxhost
