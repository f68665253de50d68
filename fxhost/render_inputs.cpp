/*
 * Gathers what a rendering command needs before it draws: an open plugin session, settings and a
 * premultiplied picture. The session comes first because the later steps take the parameter list
 * and the largest allowed side from it. A failing step prints its message and ends the sequence
 * with an exit status.
 */
#include "fxhost/render_inputs.h"

#include "fxhost/picture_alpha.h"
#include "fxhost/png_io.h"

namespace fxhost {

const OptionSpec kSetOption{
    "--set", "\"Name=value\"",
    "a parameter by its exact name (see fxhost info): an option by name or index, a boolean as on or off, "
    "a colour group by its first name as #rrggbb or #rrggbbaa (alpha unchanged when not given), anything "
    "else as a number. A number outside the parameter's range is clamped as the plugin clamps it, with a "
    "note; when two settings name one parameter, the last wins",
    false, true};

int ReadRenderInputs(const Command& command, const CommandOptions& options, RenderSession* session,
                     ParamSettings* settings, Picture* input, std::ostream& err) {
  const std::string prefix = std::string("fxhost ") + command.name + ": ";
  std::string error;
  // Reads operands[0] unchecked, so the caller must have made sure of one operand.
  if (!session->Open(options.operands[0], &error)) {
    err << prefix << error << "\n";
    return kExitFailure;
  }
  if (!ParseParamAssignments(options.Values(kSetOption.name), session->Description().params, settings,
                             &error)) {
    err << prefix << error << "\n";
    session->Close();
    // The text of --set is at fault here, hence the usage status.
    return kExitUsage;
  }
  for (const std::string& note : settings->notes) err << prefix << note << "\n";
  if (!ReadPng(options.Value("--in"), session->MaxSide(), input, &error)) {
    err << prefix << error << "\n";
    session->Close();
    return kExitFailure;
  }
  Premultiply(input);
  return kExitSuccess;
}

}  // namespace fxhost
