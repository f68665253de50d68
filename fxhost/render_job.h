// One headless render: an EGL context, the input picture as a host's padded texture, one
// instance at the output size with its parameters set, and frames at a steady pace.
#pragma once

#include <string>
#include <vector>

#include "fxhost/frame_runner.h"
#include "fxhost/param_assignment.h"
#include "fxhost/plugin_library.h"

namespace fxhost {

struct RenderJob {
  int outputWidth = 1;
  int outputHeight = 1;
  std::vector<ParamSetting> settings;  // sent in order after instantiation
  int frames = 1;
  double framesPerSecond = 60.0;
};

// Each side of the input texture's allocation: the next power of two, as many hosts allocate.
int PaddedSide(int side);

// Renders job.frames frames of the input (premultiplied RGBA8) and answers the last one in
// *output (premultiplied, row 0 at the top). The host time of frame i is i / framesPerSecond,
// and frames are spaced by that period in real time, since the plugin animates by its own clock.
// False, with *error set, when GL, the instance, a parameter or a frame fails.
bool RunRenderJob(const PluginLibrary& plugin, const Picture& input, const RenderJob& job, Picture* output,
                  std::string* error);

}  // namespace fxhost
