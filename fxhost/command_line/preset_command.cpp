/*
 * Makes one fresh instance of each plugin in the chain, applies its settings, reads the parameters
 * back and writes the result as a single preset file. RunPreset checks the output path and owns
 * the session, PresetInSession walks the chain, and InstanceValues handles one plugin. The first
 * failure stops the walk, and one message at the end reports it, whether it came from a plugin or
 * from the write.
 */
#include "fxhost/command_line/preset_command.h"

#include "fxhost/command_line/command_help.h"
#include "fxhost/command_line/session_options.h"
#include "fxhost/platform/output_path.h"
#include "fxhost/presets/preset_settings.h"

namespace fxhost {
namespace {

const OptionDescription kOutOption{"--out", "FILE.json",
                                   "where the preset goes; it appears whole or not at all", true};

// The instance needs a viewport; the values do not depend on it.
constexpr FFGLViewportStruct kViewport{0, 0, 64, 64};

// Every parameter's value (code 9) of a new instance of the plugin at `place` after the settings,
// by index.
bool InstanceValues(const RenderSession& session, size_t place, const ParamSettings& settings,
                    std::vector<float>* values, std::string* error) {
  const PluginLibrary& plugin = session.Plugin(place);
  const FFInstanceID instance = plugin.Instantiate(kViewport);
  // Without an instance there is nothing to release, so this path can return at once; the paths
  // below must reach Deinstantiate.
  if (instance == nullptr) {
    *error = "the plugin failed to make an instance";
    return false;
  }
  // Once a value is refused, the && skips the remaining SetFloatParam calls, but the function
  // still runs on to release the instance.
  bool set = true;
  for (const ParamSetting& setting : settings.values)
    set = set && plugin.SetFloatParam(instance, setting.index, setting.value) == FF_SUCCESS;
  // One entry is pushed per described parameter, text ones included, so that entry i belongs to
  // params[i]: number, text, number gives three values with 0 in the middle.
  for (const ParamDescription& param : session.Description(place).params)
    values->push_back(IsTextType(param.type) ? 0.0f : plugin.GetFloatParam(instance, param.index));
  plugin.Deinstantiate(instance);
  if (!set) *error = "the plugin refused a value";
  return set;
}

// Everything after the session is opened; the caller closes it.
int PresetInSession(const CommandOptions& options, RenderSession* session, std::ostream& err) {
  std::vector<ParamSettings> settings;
  std::vector<Preset> given;
  const int status = OpenRenderSession(PresetCommand(), options, session, &settings, err, &given);
  if (status != kExitSuccess) return status;
  std::vector<Preset> chain;
  std::string error;
  bool written = true;
  // A failure at one place ends the loop before the next plugin is instantiated, which also keeps
  // its message in error from being overwritten.
  for (size_t place = 0; place < settings.size() && written; ++place) {
    std::vector<float> values;
    written = InstanceValues(*session, place, settings[place], &values, &error);
    // This also runs after a failed read, but the chain is then dropped, because the write below
    // needs written to be true.
    chain.push_back(PresetOfValues(session->Description(place), values));
    // Parameters that change over time keep the keys the given preset has for them.
    KeepPresetKeys(given[place], settings[place].tracks, &chain.back());
  }
  if (written && WritePresetFile(options.Value(kOutOption.name), chain, &error)) return kExitSuccess;
  err << Prefix(PresetCommand()) << error << "\n";
  return kExitFailure;
}

int RunPreset(const CommandOptions& options, std::ostream& /*out*/, std::ostream& err) {
  std::string error;
  // Checked before the session opens, so a bad path is refused without loading the plugin first.
  if (!CheckWritablePath(options.Value(kOutOption.name), &error)) {
    err << Prefix(PresetCommand()) << error << "\n";
    return kExitFailure;
  }
  RenderSession session;
  const int status = PresetInSession(options, &session, err);
  // PresetInSession has several early returns; closing here covers them all.
  session.Close();
  return status;
}

}  // namespace

const Command& PresetCommand() {
  static const Command command{
      "preset",
      {"PLUGIN"},
      "write a preset: every parameter's value after the settings, as a JSON file",
      {kOutOption, kPresetOption, kSetOption, kThenOption},
      "The values are those a new instance of the plugin holds after the settings (read back with FFGL "
      "get-parameter), so clamped values are written as the plugin keeps them. Options are written by name "
      "(by index where two options share a name), booleans as on or off, a colour group as #rrggbbaa when "
      "that form gives back the very same values (its four numbers otherwise), numbers in their shortest "
      "exact form; parameters with keyframes in the given preset keep them. Text and event parameters, and "
      "option parameters without options, hold nothing a preset keeps and are left out. A preset names its "
      "plugin by the four-character code and loads only into that plugin.\n"
      "A keyframed parameter is a list of [time in seconds, value] pairs: numbers and colours move linearly "
      "between keys, options and booleans hold until the next key.\n"
      "With --then the preset holds the whole chain, each plugin with its values in order (format version "
      "2); given as a plugin's --preset it sets that plugin and the ones after it.",
      "fxhost preset \"build/Olvanworks Veilmark4.so\" --out circle.json \\\n"
      "    --set \"Shape=Circle\" --set \"Blur Area=Outside Crop\" --set \"Blur Type=Lens Bokeh\"",
      RunPreset};
  return command;
}

}  // namespace fxhost
