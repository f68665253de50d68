// What the rendering commands read before their first frame: the session for the PLUGIN
// operand, the --preset file and the --set settings against its parameters, and the --in picture.
#pragma once

#include <ostream>
#include <string>

#include "fxhost/command_line/command.h"
#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/render_session.h"
#include "fxhost/pictures/picture.h"

namespace fxhost {

extern const OptionDescription kSetOption;
extern const OptionDescription kPresetOption;

// Opens the session and reads the settings: the preset's first, then the --set texts, which
// win; their notes go to err once. Answers kExitSuccess, or the exit status after the message
// went to err with the session closed.
int OpenRenderSession(const Command& command, const CommandOptions& options, RenderSession* session,
                      ParamSettings* settings, std::ostream& err);

// Reads the picture premultiplied by its alpha, as textures in a host's effect chain are.
// Answers kExitSuccess, or the exit status after the message went to err with the session closed.
int ReadInputPicture(const Command& command, const std::string& path, RenderSession* session, Picture* input,
                     std::ostream& err);

// What a command that draws with one input says of a plugin that needs more (a mixer), which
// gets that input as each of them; empty for a plugin that needs one or none.
std::string InputsNote(const PluginDescription& description);

// OpenRenderSession, then ReadInputPicture of --in.
int ReadRenderInputs(const Command& command, const CommandOptions& options, RenderSession* session,
                     ParamSettings* settings, Picture* input, std::ostream& err);

}  // namespace fxhost
