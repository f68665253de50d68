// ffmpeg and ffprobe, found where their users put them: the program an environment variable
// names (FXHOST_FFMPEG, FXHOST_FFPROBE), else, on Windows, the one beside fxhost.exe, else the
// one on PATH.
#pragma once

#include <string>
#include <vector>

#include "fxhost/platform/child_process.h"

namespace fxhost {

// Starts the command, whose first word is "ffmpeg" or "ffprobe", with that program where it was
// found. False, with *error saying where it was looked for and where to put it, when it is
// nowhere or cannot be started.
bool StartFfmpegProgram(ChildProcess* child, std::vector<std::string> command, ChildPipe pipe,
                        std::string* error);

}  // namespace fxhost
