// One headless render on a current context: one instance per plugin of the chain (one plugin
// alone is a chain of one) at the output size with its parameters set, then frames at host times
// that follow the frame rate, never the wall clock, so that a render is the same however fast the
// machine is. Each frame passes down the chain as a host's effect stack passes it.
#pragma once

#include <string>
#include <vector>

#include "fxhost/ffgl/frame_chain.h"
#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/plugin_library.h"

namespace fxhost {

// One plugin of a chain and what its instance is sent.
struct RenderStage {
  const PluginLibrary* plugin = nullptr;
  std::vector<ParamSetting> settings;  // sent in order after instantiation
  std::vector<KeyframeTrack> tracks;   // sent before each frame, at its time
};

struct RenderJob {
  std::vector<RenderStage> stages;  // in the chain's order, one runner of the chain each
  int frames = 1;                   // the most frames; a feed may end sooner
  double framesPerSecond = 60.0;
};

// Where the frames of a render come from and go to.
class FrameFeed {
 public:
  virtual ~FrameFeed() = default;
  // Puts frame `index`'s inputs into the chain's first runner. False at the end of the input,
  // with *error empty, or with *error set when the input failed.
  virtual bool Input(int index, FrameRunner* first, std::string* error) = 0;
  // Takes frame `index`'s output from the chain's last runner.
  virtual bool Output(int index, const FrameRunner& last, std::string* error) = 0;
};

// The host time of a frame: its index over the frame rate.
double FrameTime(int index, double framesPerSecond);

// Renders up to job.frames frames with a new instance of each stage's plugin on the chain's
// runner of the same place: before frame i each stage's tracks at its host time
// i / framesPerSecond, then that time (code 20), then the frame, stage after stage. Answers the
// number of frames rendered in *rendered. False, with *error set, when an instance, a parameter,
// a frame or the feed fails; every instance made is gone again either way.
bool RenderSequence(const RenderJob& job, FrameChain* chain, FrameFeed* feed, int* rendered,
                    std::string* error);

// Renders job.frames frames of the chain's inputs and answers the last one in *output
// (premultiplied, row 0 at the top).
bool RenderFrames(const RenderJob& job, FrameChain* chain, Picture* output, std::string* error);

}  // namespace fxhost
