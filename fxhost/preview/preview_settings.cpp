#include "fxhost/preview/preview_settings.h"

#include <algorithm>
#include <set>
#include <utility>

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
                               const std::set<FFUInt32> covered = SetIndices(earlier, description);
                               return std::includes(covering.begin(), covering.end(), covered.begin(),
                                                    covered.end());
                             }),
              sets->end());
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

ParamSettings EffectiveSettings(const PreviewSettings& settings, const PluginDescription& description,
                                const KeptValue& kept) {
  ParamSettings effective;
  std::string error;
  if (settings.preset != nullptr &&
      !ReadPresetSettings(*settings.preset, settings.presetName, description, kept, &effective, &error)) {
    effective.notes.push_back(error);
  }
  ParamSettings overrides;
  if (!ParseParamAssignments(settings.sets, description.params, kept, &overrides, &error))
    effective.notes.push_back(error);
  OverrideSettings(overrides, description.params, &effective);
  return effective;
}

bool ApplySets(const std::vector<std::string>& texts, const PluginDescription& description,
               PreviewSettings* settings, std::string* error) {
  ParamSettings read;
  if (!ParseParamAssignments(texts, description.params, {}, &read, error)) return false;
  for (const std::string& text : texts) {
    DropCovered(text, description, &settings->sets);
    settings->sets.push_back(text);
  }
  return true;
}

bool ReadPreviewPreset(const std::string& text, const std::string& name, const PluginDescription& description,
                       std::shared_ptr<const Preset>* preset, std::string* error) {
  Preset read;
  ParamSettings checked;
  if (!ParsePresetText(text, name, &read, error) ||
      !ReadPresetSettings(read, name, description, {}, &checked, error))
    return false;
  *preset = std::make_shared<const Preset>(std::move(read));
  return true;
}

void UsePreset(std::shared_ptr<const Preset> preset, const std::string& name, PreviewSettings* settings) {
  settings->presetName = name;
  settings->preset = std::move(preset);
  settings->sets.clear();
}

bool ResetParam(const std::string& name, const PluginDescription& description, PreviewSettings* settings,
                std::string* error) {
  const ParamDescription* param = FindParam(description.params, name, error);
  if (param == nullptr) return false;
  const std::vector<std::string> names =
      ResetNames(description.params, static_cast<size_t>(param - description.params.data()));
  std::vector<std::string> texts;
  for (const PresetEntry& entry : PresetOfValues(description, DefaultValues(description)).entries) {
    if (std::find(names.begin(), names.end(), entry.name) != names.end())
      texts.push_back(entry.name + "=" + entry.value.text);
  }
  return ApplySets(texts, description, settings, error);
}

void ResetAll(PreviewSettings* settings) {
  settings->presetName.clear();
  settings->preset = nullptr;
  settings->sets.clear();
}

}  // namespace fxhost
