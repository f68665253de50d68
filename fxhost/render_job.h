// One headless render on a current context: one instance at the runner's output size with its
// parameters set, frames at a steady pace, and the last frame read back.
#pragma once

#include <string>
#include <vector>

#include "fxhost/frame_runner.h"
#include "fxhost/param_assignment.h"
#include "fxhost/plugin_library.h"

namespace fxhost {

struct RenderJob {
  std::vector<ParamSetting> settings;  // sent in order after instantiation
  int frames = 1;
  double framesPerSecond = 60.0;
};

// Each side of the input texture's allocation: the next power of two, as many hosts allocate.
int PaddedSide(int side);

// Makes the runner for the input (premultiplied RGBA8) in a padded texture, as hosts pad
// textures, and an output of the given size.
bool CreatePaddedRunner(const Picture& input, int outputWidth, int outputHeight, FrameRunner* runner,
                        std::string* error);

// Renders job.frames frames of the runner's input with a new instance and answers the last one
// in *output (premultiplied, row 0 at the top). The host time of frame i is i / framesPerSecond,
// and frames are spaced by that period in real time, since the plugin animates by its own clock.
// False, with *error set, when the instance, a parameter or a frame fails.
bool RenderFrames(const PluginLibrary& plugin, const FrameRunner& runner, const RenderJob& job,
                  Picture* output, std::string* error);

}  // namespace fxhost
