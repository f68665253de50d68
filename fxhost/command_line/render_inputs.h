// What the rendering commands read before their first frame: the session for the PLUGIN
// operand, the --preset file and the --set settings against its parameters, the memory budget,
// and the --in picture, looked over before it is decoded.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "fxhost/command_line/command.h"
#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/render_session.h"
#include "fxhost/pictures/picture.h"
#include "fxhost/pictures/png_file.h"

namespace fxhost {

extern const OptionDescription kSetOption;
extern const OptionDescription kPresetOption;
extern const OptionDescription kMemoryOption;

// --max-memory's value, or the default budget when it is not given. False, with *error naming
// the text, when it is not a size.
bool ReadMemoryOption(const CommandOptions& options, std::uint64_t* budget, std::string* error);

// False, with *error saying what `what` takes and how to raise the budget, when the estimate
// passes it.
bool CheckBudget(std::uint64_t estimate, std::uint64_t budget, const std::string& what, std::string* error);

// Opens the session and reads the settings: the preset's first, then the --set texts, which
// win; their notes go to err once. Answers kExitSuccess, or the exit status after the message
// went to err with the session closed.
int OpenRenderSession(const Command& command, const CommandOptions& options, RenderSession* session,
                      ParamSettings* settings, std::ostream& err);

// The PNG at `path` read and looked over, not decoded; a side beyond the session's largest is
// refused. Answers kExitSuccess, or the exit status after the message went to err with the
// session closed.
int OpenInputPicture(const Command& command, const std::string& path, RenderSession* session, PngFile* file,
                     std::ostream& err);

// "the 1280 x 720 PNG 'in.png' (8-bit RGBA)".
std::string InputPictureText(const PngFile& file);

// The memory that decoding the picture takes, or `drawing` when that is more.
std::uint64_t InputPictureBytes(const PngFile& file, std::uint64_t drawing);

// What a command does with a damaged picture.
enum class DamagedPicture {
  kFail,
  kFailUnlessKeptGoing,  // the command has --keep-going, which was not given: the message says so
  kKeepGoing,            // what it decodes is rendered, with a warning
};

// Decodes the picture, premultiplied by its alpha as textures in a host's effect chain are. An
// animated PNG gives its still picture, with a note. Answers kExitSuccess, or the exit status
// after the message went to err with the session closed.
int DecodeInputPicture(const Command& command, const PngFile& file, DamagedPicture damaged,
                       RenderSession* session, Picture* input, std::ostream& err);

// What a command that draws with one input says of a plugin that needs more (a mixer), which
// gets that input as each of them; empty for a plugin that needs one or none.
std::string InputsNote(const PluginDescription& description);

}  // namespace fxhost
