#include "fxhost/command_line/render_inputs.h"

#include "fxhost/pictures/picture_alpha.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/presets/preset_settings.h"

namespace fxhost {
namespace {

std::string Prefix(const Command& command) { return std::string("fxhost ") + command.name + ": "; }

}  // namespace

const OptionDescription kSetOption{
    "--set", "\"Name=value\"",
    "a parameter by its exact name as fxhost info lists it (a parameter without a name of its own is named by "
    "its index: 'Amount #3', '#3'): an option by name or index, a boolean as on or off, "
    "a colour group by its first name as #rrggbb or #rrggbbaa (alpha unchanged when not given), anything "
    "else as a number. A number outside the parameter's range is clamped as the plugin clamps it, with a "
    "note; when two settings name one parameter, the last wins",
    false, true};

const OptionDescription kPresetOption{
    "--preset", "FILE",
    "a preset written by fxhost preset (or by hand): its values and keyframes are set first, the --set "
    "settings after them, so they win"};

int OpenRenderSession(const Command& command, const CommandOptions& options, RenderSession* session,
                      ParamSettings* settings, std::ostream& err) {
  std::string error;
  if (!session->Open(options.operands[0], &error)) {
    err << Prefix(command) << error << "\n";
    return kExitFailure;
  }
  if (!ReadSettings(session->Description(), options.Value(kPresetOption.name),
                    options.Values(kSetOption.name), settings, &error)) {
    err << Prefix(command) << error << "\n";
    session->Close();
    return kExitUsage;
  }
  for (const std::string& note : settings->notes) err << Prefix(command) << note << "\n";
  return kExitSuccess;
}

int ReadInputPicture(const Command& command, const std::string& path, RenderSession* session, Picture* input,
                     std::ostream& err) {
  std::string error;
  if (!ReadPng(path, session->MaxSide(), input, &error)) {
    err << Prefix(command) << error << "\n";
    session->Close();
    return kExitFailure;
  }
  Premultiply(input);
  return kExitSuccess;
}

std::string InputsNote(const PluginDescription& description) {
  const FFUInt32 needed = description.capabilities.minimumInputs;
  if (needed <= 1) return "";
  return "the plugin needs " + std::to_string(needed) + " inputs; fxhost has one, which it gives as each of "
         "them";
}

int ReadRenderInputs(const Command& command, const CommandOptions& options, RenderSession* session,
                     ParamSettings* settings, Picture* input, std::ostream& err) {
  const int status = OpenRenderSession(command, options, session, settings, err);
  if (status != kExitSuccess) return status;
  return ReadInputPicture(command, options.Value("--in"), session, input, err);
}

}  // namespace fxhost
