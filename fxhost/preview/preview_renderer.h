// The render thread's side of fxhost preview: one instance of each plugin of the chain on the
// session's context, kept between frames, and one frame drawn per settings version as fxhost
// render draws it: each plugin's parameters (those that changed), its tracks at the frame's host
// time, the input frame, the frame passed down the chain, read back and written as a PNG by the
// code fxhost render writes with. Every GL and plugin call of the preview happens here, on the
// thread that has the context current. Release is explicit; the destructor calls nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fxhost/ffgl/frame_chain.h"
#include "fxhost/ffgl/render_session.h"
#include "fxhost/preview/frame_board.h"
#include "fxhost/preview/preview_input.h"
#include "fxhost/preview/preview_settings.h"
#include "fxhost/preview/preview_stage.h"
#include "fxhost/preview/render_command_line.h"

namespace fxhost {

class PreviewRenderer {
 public:
  PreviewRenderer() = default;
  PreviewRenderer(const PreviewRenderer&) = delete;
  PreviewRenderer& operator=(const PreviewRenderer&) = delete;

  // Makes the input texture, the width x height outputs of the chain and each plugin's stage.
  // The session, the input and the facts must outlive the renderer. False, with *error set, when
  // GL or a plugin fails.
  bool Open(const RenderSession& session, const PreviewInput& input, const CommandFacts& facts, int width,
            int height, std::string* error);
  void Release();

  // The frame of the settings, with what the page shows beside it; a failure is the frame's error.
  PublishedFrame Render(const PreviewSettings& settings);

 private:
  bool Draw(const std::vector<ParamSettings>& effective, int frame, double time, PublishedFrame* published);
  // "the plugin", or in a chain "plugin 2 of the chain ('path')".
  std::string PluginText(size_t place) const;

  const RenderSession* session_ = nullptr;
  const PreviewInput* input_ = nullptr;
  const CommandFacts* facts_ = nullptr;
  FrameChain chain_;
  std::vector<std::unique_ptr<PreviewStage>> stages_;
  int inputFrame_ = -1;  // the input frame the first texture holds
};

}  // namespace fxhost
