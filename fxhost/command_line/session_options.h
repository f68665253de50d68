// The options every rendering command reads the same way (defined in fxhost/options): --preset
// and --set (a plugin's own: after --then, the chained plugin's), --max-memory; and the session
// they open, with the command's messages.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fxhost/command_line/command.h"
#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/render_session.h"
#include "fxhost/options/shared_options.h"
#include "fxhost/pictures/picture.h"
#include "fxhost/pictures/png_file.h"
#include "fxhost/presets/preset_file.h"
#include "fxhost/rendering/render_inputs.h"

namespace fxhost {

// --max-memory's value, or the default budget when it is not given. False, with *error naming
// the text, when it is not a size.
bool ReadMemoryOption(const CommandOptions& options, std::uint64_t* budget, std::string* error);

// False, with *error saying what `what` takes and how to raise the budget, when the estimate
// passes it.
bool CheckBudget(std::uint64_t estimate, std::uint64_t budget, const std::string& what, std::string* error);

// Opens the session on the PLUGIN operand and the plugins after --then, and reads each plugin's
// settings: its preset's first (a chain's preset sets the plugin it follows and those after it),
// then its --set texts, which win; their notes go to err once. *presets, when asked, gets each
// plugin's preset as given (empty for none). Answers kExitSuccess, or the exit status after the
// message went to err. The caller closes the session either way.
int OpenRenderSession(const Command& command, const CommandOptions& options, RenderSession* session,
                      std::vector<ParamSettings>* settings, std::ostream& err,
                      std::vector<Preset>* presets = nullptr);
// The same for a command of one plugin.
int OpenRenderSession(const Command& command, const CommandOptions& options, RenderSession* session,
                      ParamSettings* settings, std::ostream& err);

// The PNG at `path` read and looked over, not decoded, held to the session's largest side.
// Answers kExitSuccess, or the exit status after the message went to err.
int OpenInputPicture(const Command& command, const std::string& path, const RenderSession& session,
                     PngFile* file, std::ostream& err);

// Decodes the picture with its notes to err. Answers kExitSuccess, or the exit status after the
// message went to err.
int DecodeInputPicture(const Command& command, const PngFile& file, DamagedPicture damaged, Picture* input,
                       std::ostream& err);

}  // namespace fxhost
