// One headless render on a current context: one instance at the runner's output size with its
// parameters set, then frames at host times that follow the frame rate, never the wall clock,
// so that a render is the same however fast the machine is.
#pragma once

#include <string>
#include <vector>

#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/plugin_library.h"

namespace fxhost {

struct RenderJob {
  std::vector<ParamSetting> settings;  // sent in order after instantiation
  std::vector<KeyframeTrack> tracks;   // sent before each frame, at its time
  int frames = 1;                      // the most frames; a feed may end sooner
  double framesPerSecond = 60.0;
};

// Where the frames of a render come from and go to.
class FrameFeed {
 public:
  virtual ~FrameFeed() = default;
  // Puts frame `index`'s input into the runner. False at the end of the input, with *error
  // empty, or with *error set when the input failed.
  virtual bool Input(int index, FrameRunner* runner, std::string* error) = 0;
  // Takes frame `index`'s output from the runner.
  virtual bool Output(int index, const FrameRunner& runner, std::string* error) = 0;
};

// The host time of a frame: its index over the frame rate.
double FrameTime(int index, double framesPerSecond);

// Each side of the input texture's allocation: the next power of two, as many hosts allocate.
int PaddedSide(int side);

// Makes the runner for the input (premultiplied RGBA8) in a padded texture, as hosts pad
// textures, and an output of the given size.
bool CreatePaddedRunner(const Picture& input, int outputWidth, int outputHeight, FrameRunner* runner,
                        std::string* error);

// Renders up to job.frames frames with a new instance, which gets the runner's input as each of
// the inputs it needs (see InputsNote): before frame i the tracks' values at its
// host time i / framesPerSecond, then that time (code 20), then the frame. Answers the number of
// frames rendered in *rendered. False, with *error set, when the instance, a parameter, a frame
// or the feed fails.
bool RenderSequence(const PluginLibrary& plugin, FrameRunner* runner, const RenderJob& job, FrameFeed* feed,
                    int* rendered, std::string* error);

// Renders job.frames frames of the runner's input and answers the last one in *output
// (premultiplied, row 0 at the top).
bool RenderFrames(const PluginLibrary& plugin, FrameRunner* runner, const RenderJob& job, Picture* output,
                  std::string* error);

}  // namespace fxhost
