// The help texts of fxhost, made from the command tables: the list of commands, one command's
// usage with every option, its notes and an example, and the short form shown after a mistake.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fxhost/command_line/command.h"

namespace fxhost {

// "fxhost render PLUGIN --in PICTURE.png ... [--set "Name=value"]..."
std::string UsageLine(const Command& command);

void WriteCommandList(const std::vector<const Command*>& commands, std::ostream& out);
// "fxhost help help": what help itself does.
void WriteHelpHelp(std::ostream& out);
void WriteCommandHelp(const Command& command, std::ostream& out);
// "fxhost NAME: ", which every line the command writes to standard error starts with.
std::string Prefix(const Command& command);
// "fxhost NAME: error", the usage line and where the full help is.
void WriteUsageError(const Command& command, const std::string& error, std::ostream& err);

// The text broken into lines of at most `width` characters at spaces, each but the first
// indented by `indent` spaces; the first is taken to start at that column too. Line breaks in
// the text are kept.
std::string Wrapped(const std::string& text, size_t indent, size_t width);

}  // namespace fxhost
