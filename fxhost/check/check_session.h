// What the rows of one check share in one process: the plugin, loaded once and initialised as a
// host does, its parameter descriptions read once, a fresh OpenGL context for each row that
// needs one, and the step the check is at, which a crash or a hang is told by.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "fxhost/check/parameter_rules.h"
#include "fxhost/ffgl/plugin_library.h"
#include "fxhost/platform/headless_context.h"

namespace fxhost {

class CheckSession {
 public:
  using StepFunction = std::function<void(const std::string& step)>;

  CheckSession(std::string pluginPath, StepFunction step);
  CheckSession(const CheckSession&) = delete;
  CheckSession& operator=(const CheckSession&) = delete;

  // Loads the plugin and initialises it (code 34), the first time only; false, with *error
  // saying why, when the file does not load as an FFGL plugin.
  bool Load(std::string* error);
  // Code 34's answer, once loaded.
  FFUInt32 InitialiseAnswer() const { return initialiseAnswer_; }
  const PluginLibrary& Plugin() const { return plugin_; }
  // Read the first time a row asks.
  const ParamsSeen& Params();

  // A fresh OpenGL 4.1 core context current on this thread, with fxhost's entry points; EndGl
  // releases it.
  bool BeginGl(std::string* error);
  void EndGl();

  // What the check does now ("a frame at 7 x 5"), for the one who runs the check.
  void Step(const std::string& text) const { step_(text); }

  // De-initialises (code 2) and unloads the plugin.
  void Close();

 private:
  std::string path_;
  StepFunction step_;
  PluginLibrary plugin_;
  bool tried_ = false;
  std::string loadError_;
  FFUInt32 initialiseAnswer_ = FF_FAIL;
  std::optional<ParamsSeen> params_;
  HeadlessContext context_;
};

}  // namespace fxhost
