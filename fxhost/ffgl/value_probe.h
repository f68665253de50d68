// What the plugin keeps of a value, asked of the plugin itself: fxhost predicts nothing about a
// plugin's value store, it sets the value on an instance of its own (code 8) and reads it back
// (code 9), as fxhost preset reads a new instance's values.
#pragma once

#include <string>

#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/plugin_library.h"

namespace fxhost {

// An instance kept aside for asking; the plugin and a GL context must be current on the thread
// that asks. Release is explicit.
class ValueProbe {
 public:
  ValueProbe() = default;
  ValueProbe(const ValueProbe&) = delete;
  ValueProbe& operator=(const ValueProbe&) = delete;

  // False, with *error, when the plugin makes no instance.
  bool Open(const PluginLibrary& plugin, std::string* error);
  void Release();

  // The value the plugin holds after being sent `value`; the value itself when it refuses it.
  float Kept(const ParamDescription& param, float value) const;
  // Kept, as the settings readers take it; valid while the probe is open.
  KeptValue Asker() const;

 private:
  const PluginLibrary* plugin_ = nullptr;
  FFInstanceID instance_ = nullptr;
};

}  // namespace fxhost
