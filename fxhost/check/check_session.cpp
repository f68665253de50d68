/*
 * Keeps what the rows share: the plugin and its parameter descriptions, got once, and a GL context
 * made anew per row. Load comes before Params, and Close comes last.
 */
#include "fxhost/check/check_session.h"

#include <utility>

#include "fxhost/check/parameter_reading.h"
#include "fxhost/platform/gl_entry_points.h"

namespace fxhost {

CheckSession::CheckSession(std::string pluginPath, StepFunction step)
    : path_(std::move(pluginPath)), step_(std::move(step)) {}

bool CheckSession::Load(std::string* error) {
  if (!tried_) {
    // Set before the attempt, so a failed load is remembered and not tried again.
    tried_ = true;
    Step("loading the plugin");
    if (plugin_.Open(path_, &loadError_)) {
      Step("initialising the plugin (code 34)");
      initialiseAnswer_ = plugin_.Initialise();
    }
  }
  if (plugin_.IsOpen()) return true;
  *error = loadError_;
  return false;
}

const ParamsSeen& CheckSession::Params() {
  if (!params_) {
    Step("reading the parameter descriptions");
    params_ = ReadParams(plugin_);
  }
  return *params_;
}

bool CheckSession::BeginGl(std::string* error) {
  // Entry points need a current context. If loading them fails the context exists already, so the
  // caller calls EndGl after a failure too.
  return context_.Create(4, 1, error) && LoadGlEntryPoints(error);
}

void CheckSession::EndGl() { context_.Release(); }

void CheckSession::Close() {
  if (plugin_.IsOpen()) {
    Step("de-initialising the plugin (code 2)");
    plugin_.Deinitialise();
  }
  plugin_.Close();
}

}  // namespace fxhost
