// ffmpeg and ffprobe as the clip tests use them: making tiny clips, describing a clip as the
// test needs it, and decoding its frames, all through the programs the user runs.
#pragma once

#include <string>
#include <vector>

#include "fxhost/pictures/picture.h"
#include "tests/support/process_run.h"

namespace vmtest {

// Runs ffmpeg (found on PATH) with the arguments after its quiet defaults.
ProcessResult RunFfmpeg(const std::vector<std::string>& arguments);

// Where the shell finds a program on PATH; empty when it does not.
std::string ProgramPath(const std::string& name);

struct ClipFacts {
  long long frames = 0;  // counted by decoding
  int width = 0;
  int height = 0;
  std::string rate;        // "10/1"
  std::string audioCodec;  // empty without sound
};

// What ffprobe finds in the clip; frames stay 0 when it cannot read it.
ClipFacts DescribeClip(const std::string& path);

// Every frame of the clip as straight RGBA, row 0 at the top, at the clip's size.
std::vector<fxhost::Picture> DecodeFrames(const std::string& path, int width, int height);

}  // namespace vmtest
