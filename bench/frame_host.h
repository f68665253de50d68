// Everything a frame benchmark draws with, made once per process: the surfaceless GL context,
// the loaded plugin with one instance, the host's input texture and framebuffer, and the
// baseline copy. Every draw ends with glFinish so that llvmpipe's deferred rasterisation
// falls inside the caller's timing.
#pragma once

#include <string>
#include <vector>

#include "bench/texture_copy.h"
#include "fxhost/egl_context.h"
#include "fxhost/frame_runner.h"
#include "fxhost/plugin_library.h"

namespace vmbench {

class FrameHost {
 public:
  FrameHost() = default;
  FrameHost(const FrameHost&) = delete;
  FrameHost& operator=(const FrameHost&) = delete;

  // On failure *error says which step failed; Stop releases whatever was made.
  bool Start(const std::string& pluginPath, int width, int height, std::string* error);
  void Stop();

  bool SetParameter(FFUInt32 index, float value) const;
  // The option texts of an option parameter, in option order.
  std::vector<std::string> OptionNames(FFUInt32 index) const;

  // One frame through plugMain's process-frame call, finished.
  bool ProcessFrame() const;
  // One baseline copy of the same input into the same framebuffer, finished.
  void CopyFrame() const;

  // GL_RENDERER and GL_VERSION of the context.
  std::string Renderer() const;

 private:
  fxhost::EglContext context_;
  fxhost::PluginLibrary plugin_;
  fxhost::FrameRunner runner_;
  TextureCopy copy_;
  FFInstanceID instance_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace vmbench
