// What the rendering commands read before their first frame: the session for the PLUGIN
// operand, the --set settings against its parameters and the --in picture.
#pragma once

#include <ostream>

#include "fxhost/command.h"
#include "fxhost/param_assignment.h"
#include "fxhost/picture.h"
#include "fxhost/render_session.h"

namespace fxhost {

extern const OptionSpec kSetOption;

// Opens the session, reads the settings (their notes go to err once) and the picture, which
// arrives premultiplied by its alpha, as textures in a host's effect chain are. Answers
// kExitSuccess, or the exit status after the message went to err with the session closed.
int ReadRenderInputs(const Command& command, const CommandOptions& options, RenderSession* session,
                     ParamSettings* settings, Picture* input, std::ostream& err);

}  // namespace fxhost
