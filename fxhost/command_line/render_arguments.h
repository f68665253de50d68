// The options of fxhost render read into values, each refused with a message naming it when it
// cannot be read: sizes, counts, times ([HH:]MM:SS[.ms] too), the rate and its bound, the codec,
// the encoder options, the sound and whether a damaged clip is rendered all the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/clips/clip_probe.h"
#include "fxhost/clips/clip_reader.h"
#include "fxhost/clips/sound_plan.h"
#include "fxhost/command_line/command_options.h"

namespace fxhost {

struct RenderArguments {
  int width = 0;  // 0: the input's size
  int height = 0;
  int frames = 0;  // 0: not given
  FrameRate rate;  // empty text: not given
  ClipRange range;
  bool hasStart = false;
  std::string codec;
  std::vector<std::string> videoOptions;  // ffmpeg's arguments, "-crf", "18"
  SoundChoice sound = SoundChoice::kAuto;
  bool keepGoing = false;
  bool quiet = false;
  std::uint64_t memoryBudget = 0;
};

// False, with *error naming the option, its text and what it should be.
bool ReadRenderArguments(const CommandOptions& options, RenderArguments* arguments, std::string* error);

}  // namespace fxhost
