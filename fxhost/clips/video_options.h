// Encoder options as users of ffmpeg know them, given as --video-option KEY=VALUE ("crf=18",
// "preset=slow", "b:v=8M", "x264-params=keyint=60") and handed to ffmpeg as "-KEY" and "VALUE",
// two arguments of its own, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

// The arguments for ffmpeg, in the order given. False, with *error naming the text, for a text
// with nothing before its first '=' or nothing after it, a key that is not an option name
// (letters, digits, '_', '-', ':' and '.', starting with a letter or a digit), and, in every
// spelling of their stream specifiers: the options that fxhost sets itself (its inputs and
// output, the codec, rate, size, times, frames and sound), with the option of fxhost that sets
// each; filters; options of ffmpeg itself or of its inputs (loglevel, progress, pass ...); and
// options of any stream but the video ("b:a"). Options of the encoder and of the result's format
// (movflags) pass.
bool VideoOptionArguments(const std::vector<std::string>& texts, std::vector<std::string>* arguments,
                          std::string* error);

}  // namespace fxhost
