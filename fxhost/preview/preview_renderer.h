// The render thread's side of fxhost preview: one instance of the plugin on the session's context,
// kept between frames, and one frame drawn per settings version as fxhost render draws it: the
// parameters (those that changed), the tracks at the frame's host time, the input frame, the
// plugin's frame, read back and written as a PNG by the code fxhost render writes with. Every GL
// and plugin call of the preview happens here, on the thread that has the context current. Release
// is explicit; the destructor calls nothing.
#pragma once

#include <string>
#include <vector>

#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/ffgl/render_session.h"
#include "fxhost/ffgl/value_probe.h"
#include "fxhost/preview/frame_board.h"
#include "fxhost/preview/preview_input.h"
#include "fxhost/preview/preview_settings.h"
#include "fxhost/preview/render_command_line.h"

namespace fxhost {

class PreviewRenderer {
 public:
  PreviewRenderer() = default;
  PreviewRenderer(const PreviewRenderer&) = delete;
  PreviewRenderer& operator=(const PreviewRenderer&) = delete;

  // Makes the input texture, the width x height output, the instance and the one that tells what
  // the plugin keeps of a value (its notes). The session, the input
  // and the facts must outlive the renderer. False, with *error set, when GL or the plugin fails.
  bool Open(const RenderSession& session, const PreviewInput& input, const CommandFacts& facts, int width,
            int height, std::string* error);
  void Release();

  // The frame of the settings, with what the page shows beside it; a failure is the frame's error.
  PublishedFrame Render(const PreviewSettings& settings);

 private:
  bool SendValues(const ParamSettings& effective, double time, std::vector<float>* presetValues,
                  std::string* error);
  bool Draw(int frame, double time, PublishedFrame* published);
  void Describe(PublishedFrame* published) const;
  bool Send(FFUInt32 index, float value, std::string* error);

  const RenderSession* session_ = nullptr;
  const PreviewInput* input_ = nullptr;
  const CommandFacts* facts_ = nullptr;
  FrameRunner runner_;
  FFInstanceID instance_ = nullptr;
  ValueProbe probe_;
  std::vector<float> sent_;  // each parameter's value as last sent, from the defaults
  int inputFrame_ = -1;      // the input frame the texture holds
};

}  // namespace fxhost
