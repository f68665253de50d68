// Encoder options as users of ffmpeg know them, given as --video-option KEY=VALUE ("crf=18",
// "preset=slow", "b:v=8M", "x264-params=keyint=60") and handed to ffmpeg as "-KEY" and "VALUE",
// two arguments of its own, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

// The arguments for ffmpeg, in the order given. False, with *error naming the text, for a text
// with nothing before its first '=' or nothing after it, a key that is not an option name
// (letters, digits, '_', '-', ':' and '.', starting with a letter or a digit), and the options
// that fxhost sets itself (its inputs and output, the codec, rate, size, times and sound), with
// the option of fxhost that sets each.
bool VideoOptionArguments(const std::vector<std::string>& texts, std::vector<std::string>* arguments,
                          std::string* error);

}  // namespace fxhost
