// Everything a frame benchmark draws with, made once per process: the surfaceless GL context, the
// loaded plugin, and per frame size an input texture, a host framebuffer and one instance; plus
// the baseline copy at the first size. Every draw ends with glFinish so that llvmpipe's deferred
// rasterisation falls inside the caller's timing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/texture_copy.h"
#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/ffgl/plugin_library.h"
#include "fxhost/platform/headless_context.h"

namespace vmbench {

// A parameter value by the parameter's name: a number, or an option's text.
struct Setting {
  std::string name;
  float number = 0.0f;
  std::string option;  // when not empty, the option with this text
};

using Settings = std::vector<Setting>;

class FrameHost {
 public:
  FrameHost() = default;
  FrameHost(const FrameHost&) = delete;
  FrameHost& operator=(const FrameHost&) = delete;

  // One stage (input, framebuffer, instance) per size; the copy draws at the first. On failure
  // *error says which step failed; Stop releases whatever was made.
  bool Start(const std::string& pluginPath, const std::vector<std::pair<int, int>>& sizes,
             std::string* error);
  void Stop();

  // The stage's instance with every parameter at its default, then the settings.
  bool Apply(size_t stage, const Settings& settings) const;
  // The option texts of an option parameter, in option order.
  std::vector<std::string> OptionNames(const std::string& parameter) const;

  // One frame of the stage's instance through plugMain's process-frame call, finished.
  bool ProcessFrame(size_t stage) const;
  // One baseline copy of the first stage's input into its framebuffer, finished.
  void CopyFrame() const;

  // A second instance at the stage's size, and a frame of it: for timing what instances cost.
  FFInstanceID Instantiate(size_t stage) const;
  bool ProcessFrame(size_t stage, FFInstanceID instance) const;
  bool Apply(FFInstanceID instance, const Settings& settings) const;
  void Deinstantiate(FFInstanceID instance) const;

  // GL_RENDERER and GL_VERSION of the context.
  std::string Renderer() const;

 private:
  struct Stage {
    fxhost::FrameRunner runner;
    FFInstanceID instance = nullptr;
  };

  bool ParamIndex(const std::string& name, FFUInt32* index) const;
  bool Value(const Setting& setting, FFUInt32 index, float* value) const;

  fxhost::HeadlessContext context_;
  fxhost::PluginLibrary plugin_;
  std::vector<std::unique_ptr<Stage>> stages_;
  TextureCopy copy_;
  std::vector<float> defaults_;
  int copyWidth_ = 0;
  int copyHeight_ = 0;
};

}  // namespace vmbench
