/*
 * Renders a fixed number of frames with one plugin instance and reads back the last. RenderFrames
 * makes the instance, sends the parameters, runs the timed frames, copies the output and then
 * frees the instance. The runner is made beforehand by CreatePaddedRunner and supplies the
 * viewport, the input and the output.
 */
#include "fxhost/render_job.h"

#include <chrono>
#include <thread>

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

bool RunFrames(const PluginLibrary& plugin, FFInstanceID instance, const FrameRunner& runner,
               const RenderJob& job, std::string* error) {
  using Clock = std::chrono::steady_clock;
  const std::chrono::duration<double> period(1.0 / job.framesPerSecond);
  const Clock::time_point start = Clock::now();
  for (int frame = 0; frame < job.frames; ++frame) {
    // Each deadline counts from the start, not from the frame before, so lateness does not add up:
    // at 60 fps frame 3 is due 50 ms after the start. After a slow frame the wait returns at once.
    if (frame > 0)
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period * frame));
    const double time = frame / job.framesPerSecond;
    // The time must be set before the frame is drawn; if that fails, nothing is drawn.
    if (plugin.SetTime(instance, time) != FF_SUCCESS || runner.Process(plugin, instance) != FF_SUCCESS) {
      *error = "the plugin failed frame " + std::to_string(frame + 1) + " of " + std::to_string(job.frames);
      return false;
    }
  }
  return true;
}

}  // namespace

int PaddedSide(int side) {
  // A power of two stays as it is: 1024 gives 1024, 1280 gives 2048.
  int padded = 1;
  while (padded < side) padded *= 2;
  return padded;
}

bool CreatePaddedRunner(const Picture& input, int outputWidth, int outputHeight, FrameRunner* runner,
                        std::string* error) {
  return runner->Create(input, PaddedSide(input.width), PaddedSide(input.height), outputWidth, outputHeight,
                        error);
}

bool RenderFrames(const PluginLibrary& plugin, const FrameRunner& runner, const RenderJob& job,
                  Picture* output, std::string* error) {
  const FFInstanceID instance = plugin.Instantiate(runner.Viewport());
  if (instance == nullptr) {
    *error = "the plugin failed to make an instance";
    return false;
  }
  const bool rendered =
      SetParameters(plugin, instance, job.settings, error) && RunFrames(plugin, instance, runner, job, error);
  if (rendered) *output = runner.ReadOutput();
  // Reached after a failed parameter or frame too, so the instance is freed either way.
  plugin.Deinstantiate(instance);
  return rendered;
}

}  // namespace fxhost
