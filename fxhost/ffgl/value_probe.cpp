/*
 * Sets a value on a private instance and reads it back; Open must succeed first, otherwise Kept
 * just answers the value it was given.
 */
#include "fxhost/ffgl/value_probe.h"

namespace fxhost {
namespace {

// The instance needs a viewport; the values do not depend on it.
constexpr FFGLViewportStruct kViewport{0, 0, 64, 64};

}  // namespace

bool ValueProbe::Open(const PluginLibrary& plugin, std::string* error) {
  instance_ = plugin.Instantiate(kViewport);
  if (instance_ == nullptr) {
    *error = "the plugin failed to make an instance";
    return false;
  }
  // Set only once an instance exists, so testing instance_ is enough before using this pointer.
  // The library must stay open until Release.
  plugin_ = &plugin;
  return true;
}

void ValueProbe::Release() {
  if (instance_ != nullptr) plugin_->Deinstantiate(instance_);
  instance_ = nullptr;
  plugin_ = nullptr;
}

float ValueProbe::Kept(const ParamDescription& param, float value) const {
  if (instance_ == nullptr || plugin_->SetFloatParam(instance_, param.index, value) != FF_SUCCESS)
    return value;
  return plugin_->GetFloatParam(instance_, param.index);
}

KeptValue ValueProbe::Asker() const {
  // Captures the probe by pointer, so the probe must outlive the function it hands out.
  return [this](const ParamDescription& param, float value) { return Kept(param, value); };
}

}  // namespace fxhost
