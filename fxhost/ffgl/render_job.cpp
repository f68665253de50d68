#include "fxhost/ffgl/render_job.h"

#include <algorithm>

#include "fxhost/ffgl/plugin_description.h"

namespace fxhost {
namespace {

bool SetParameters(const PluginLibrary& plugin, FFInstanceID instance,
                   const std::vector<ParamSetting>& settings, std::string* error) {
  for (const ParamSetting& setting : settings) {
    if (plugin.SetFloatParam(instance, setting.index, setting.value) != FF_SUCCESS) {
      *error = "the plugin refused the value " + std::to_string(setting.value) + " for parameter " +
               std::to_string(setting.index);
      return false;
    }
  }
  return true;
}

bool SetTrackValues(const PluginLibrary& plugin, FFInstanceID instance,
                    const std::vector<KeyframeTrack>& tracks, double time, std::string* error) {
  for (const KeyframeTrack& track : tracks) {
    if (!SetParameters(plugin, instance, TrackSettings(track, time), error)) return false;
  }
  return true;
}

bool RunFrame(const PluginLibrary& plugin, FFInstanceID instance, const FrameRunner& runner,
              const RenderJob& job, int frame, std::string* error) {
  const double time = FrameTime(frame, job.framesPerSecond);
  if (!SetTrackValues(plugin, instance, job.tracks, time, error)) return false;
  if (plugin.SetTime(instance, time) == FF_SUCCESS && runner.Process(plugin, instance) == FF_SUCCESS)
    return true;
  *error = "the plugin failed frame " + std::to_string(frame + 1);
  return false;
}

// The runner's one input for every frame, and the output of the last.
class StillFeed : public FrameFeed {
 public:
  StillFeed(int frames, Picture* output) : frames_(frames), output_(output) {}
  bool Input(int /*index*/, FrameRunner* /*runner*/, std::string* /*error*/) override { return true; }
  bool Output(int index, const FrameRunner& runner, std::string* /*error*/) override {
    if (index + 1 == frames_) *output_ = runner.ReadOutput();
    return true;
  }

 private:
  int frames_;
  Picture* output_;
};

}  // namespace

double FrameTime(int index, double framesPerSecond) { return index / framesPerSecond; }

int PaddedSide(int side) {
  int padded = 1;
  while (padded < side) padded *= 2;
  return padded;
}

bool CreatePaddedRunner(const Picture& input, int outputWidth, int outputHeight, FrameRunner* runner,
                        std::string* error) {
  return runner->Create(input, PaddedSide(input.width), PaddedSide(input.height), outputWidth, outputHeight,
                        error);
}

bool RenderSequence(const PluginLibrary& plugin, FrameRunner* runner, const RenderJob& job, FrameFeed* feed,
                    int* rendered, std::string* error) {
  *rendered = 0;
  runner->SetInputCount(std::clamp(plugin.Capability(FF_CAP_MINIMUM_INPUT_FRAMES), FFUInt32{1}, kMaxInputs));
  const FFInstanceID instance = plugin.Instantiate(runner->Viewport());
  if (instance == nullptr) {
    *error = "the plugin failed to make an instance";
    return false;
  }
  error->clear();
  bool ok = SetParameters(plugin, instance, job.settings, error);
  for (int frame = 0; ok && frame < job.frames; ++frame) {
    if (!feed->Input(frame, runner, error)) {
      ok = error->empty();
      break;
    }
    ok = RunFrame(plugin, instance, *runner, job, frame, error) && feed->Output(frame, *runner, error);
    if (ok) ++*rendered;
  }
  plugin.Deinstantiate(instance);
  return ok;
}

bool RenderFrames(const PluginLibrary& plugin, FrameRunner* runner, const RenderJob& job, Picture* output,
                  std::string* error) {
  StillFeed feed(job.frames, output);
  int rendered = 0;
  return RenderSequence(plugin, runner, job, &feed, &rendered, error);
}

}  // namespace fxhost
