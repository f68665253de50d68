/*
 * Keeps one plugin instance between frames and sends it only values that differ from those it last
 * accepted. Open must succeed first; then SendValues applies the settings, Draw lays the tracks'
 * values over them and runs the frame, and Drawn reads back what the instance now holds. The calls
 * share sent_, so a value that a track moved in one frame is put back by the next SendValues.
 */
#include "fxhost/preview/preview_stage.h"

namespace fxhost {

bool PreviewStage::Open(const PluginLibrary& plugin, const PluginDescription& description,
                        const FrameRunner& runner, std::string* error) {
  plugin_ = &plugin;
  description_ = &description;
  runner_ = &runner;
  instance_ = plugin.Instantiate(runner.Viewport());
  if (instance_ == nullptr) {
    *error = "the plugin failed to make an instance";
    return false;
  }
  if (!probe_.Open(plugin, error)) {
    Release();
    return false;
  }
  // A new instance counts as holding the defaults: with a default of 0.5, a first setting of 0.5
  // sends nothing. The size of sent_ also bounds the indices Send accepts.
  sent_.clear();
  for (const ParamDescription& param : description.params) sent_.push_back(param.defaultValue);
  return true;
}

void PreviewStage::Release() {
  if (instance_ != nullptr) plugin_->Deinstantiate(instance_);
  instance_ = nullptr;
  probe_.Release();
}

bool PreviewStage::SendValues(const ParamSettings& effective, std::vector<float>* presetValues,
                              std::string* error) {
  const std::vector<ParamDescription>& params = description_->params;
  std::vector<float> wanted;
  for (const ParamDescription& param : params) wanted.push_back(param.defaultValue);
  // The last setting of an index wins, and an index past the parameters is passed over.
  for (const ParamSetting& setting : effective.values) {
    if (setting.index < wanted.size()) wanted[setting.index] = setting.value;
  }
  for (const ParamDescription& param : params) {
    if (!IsTextType(param.type) && wanted[param.index] != sent_[param.index] &&
        !Send(param.index, wanted[param.index], error)) {
      return false;
    }
  }
  // Text parameters take a place as 0, so positions still match the description's.
  for (const ParamDescription& param : params)
    presetValues->push_back(IsTextType(param.type) ? 0.0f : plugin_->GetFloatParam(instance_, param.index));
  return true;
}

bool PreviewStage::Draw(const std::vector<KeyframeTrack>& tracks, int frame, double time,
                        std::string* error) {
  for (const KeyframeTrack& track : tracks) {
    for (const ParamSetting& setting : TrackSettings(track, time)) {
      if (!Send(setting.index, setting.value, error)) return false;
    }
  }
  if (plugin_->SetTime(instance_, time) != FF_SUCCESS ||
      runner_->Process(*plugin_, instance_) != FF_SUCCESS) {
    *error = "failed frame " + std::to_string(frame + 1);
    return false;
  }
  return true;
}

bool PreviewStage::Send(FFUInt32 index, float value, std::string* error) {
  if (index >= sent_.size() || plugin_->SetFloatParam(instance_, index, value) != FF_SUCCESS) {
    *error = "refused the value " + std::to_string(value) + " for parameter " + std::to_string(index);
    return false;
  }
  // Recorded only once accepted, so a refused value still differs and SendValues tries it again.
  sent_[index] = value;
  return true;
}

DrawnValues PreviewStage::Drawn() const {
  DrawnValues drawn;
  for (const ParamDescription& param : description_->params) {
    drawn.values.push_back(IsTextType(param.type) ? 0.0f : plugin_->GetFloatParam(instance_, param.index));
    const char* display = plugin_->ParamDisplay(instance_, param.index);
    drawn.displays.push_back(display != nullptr ? display : "");
  }
  return drawn;
}

}  // namespace fxhost
