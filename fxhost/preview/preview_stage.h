// One plugin of the chain fxhost preview draws: its instance, kept between frames, the spare
// instance that tells what the plugin keeps of a value, and each parameter's value as last sent,
// so that a frame sends only what changed, as a host sends a moved control. Calls the plugin on
// the render thread only. Release is explicit; the destructor calls nothing.
#pragma once

#include <string>
#include <vector>

#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/plugin_description.h"
#include "fxhost/ffgl/plugin_library.h"
#include "fxhost/ffgl/value_probe.h"
#include "fxhost/preview/frame_board.h"

namespace fxhost {

class PreviewStage {
 public:
  PreviewStage() = default;
  PreviewStage(const PreviewStage&) = delete;
  PreviewStage& operator=(const PreviewStage&) = delete;

  // The instance on the runner's viewport. The plugin, its description and the runner must
  // outlive the stage. False, with *error set and nothing held, when the plugin fails.
  bool Open(const PluginLibrary& plugin, const PluginDescription& description, const FrameRunner& runner,
            std::string* error);
  void Release();

  KeptValue Asker() const { return probe_.Asker(); }

  // The defaults with the settings' values over them, sent where the instance holds another
  // value, then read back as fxhost preset reads a new instance's values after the settings, into
  // *presetValues. What *error says follows the plugin's name.
  bool SendValues(const ParamSettings& effective, std::vector<float>* presetValues, std::string* error);
  // The tracks at the frame's time, as fxhost render sends them before each frame, then the time
  // and frame `frame` (from 0). What *error says follows the plugin's name ("failed frame 3").
  bool Draw(const std::vector<KeyframeTrack>& tracks, int frame, double time, std::string* error);
  DrawnValues Drawn() const;

 private:
  bool Send(FFUInt32 index, float value, std::string* error);

  const PluginLibrary* plugin_ = nullptr;
  const PluginDescription* description_ = nullptr;
  const FrameRunner* runner_ = nullptr;
  FFInstanceID instance_ = nullptr;
  ValueProbe probe_;
  std::vector<float> sent_;  // each parameter's value as last sent, from the defaults
};

}  // namespace fxhost
