#include "fxhost/preview/preview_renderer.h"

#include <algorithm>
#include <chrono>

#include "fxhost/ffgl/render_job.h"
#include "fxhost/pictures/picture_alpha.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/presets/preset_settings.h"

namespace fxhost {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

bool PreviewRenderer::Open(const RenderSession& session, const PreviewInput& input, const CommandFacts& facts,
                           int width, int height, std::string* error) {
  session_ = &session;
  input_ = &input;
  facts_ = &facts;
  Picture first;
  if (!input.Frame(0, &first)) {
    *error = "cannot read the input's first frame back";
    return false;
  }
  Premultiply(&first);
  // A source gets no input: the picture gave it only its size.
  if (!runner_.Create(facts.source ? std::vector<Picture>() : std::vector<Picture>{first}, width, height,
                      error))
    return false;
  inputFrame_ = 0;
  instance_ = session.Plugin().Instantiate(runner_.Viewport());
  if (instance_ == nullptr || !probe_.Open(session.Plugin(), error)) {
    if (instance_ == nullptr) *error = "the plugin failed to make an instance";
    Release();
    return false;
  }
  sent_.clear();
  for (const ParamDescription& param : session.Description().params) sent_.push_back(param.defaultValue);
  return true;
}

void PreviewRenderer::Release() {
  if (instance_ != nullptr) session_->Plugin().Deinstantiate(instance_);
  instance_ = nullptr;
  probe_.Release();
  runner_.Release();
}

PublishedFrame PreviewRenderer::Render(const PreviewSettings& settings) {
  const PluginDescription& description = session_->Description();
  const ParamSettings effective = EffectiveSettings(settings, description, probe_.Asker());
  const Timeline timeline = input_->TimelineFor(effective.tracks);
  PublishedFrame published;
  published.version = settings.version;
  published.frame = std::min(settings.frame, timeline.frames - 1);
  published.timelineFrames = timeline.frames;
  published.rate = timeline.rate.text;
  published.hostTime = FrameTime(published.frame, timeline.rate.perSecond);
  published.notes = effective.notes;
  published.command = RenderCommandLine(*facts_, settings, published.frame);
  std::vector<float> presetValues;
  if (SendValues(effective, published.hostTime, &presetValues, &published.error) &&
      Draw(published.frame, published.hostTime, &published)) {
    Preset preset = PresetOfValues(description, presetValues);
    if (settings.preset != nullptr) KeepPresetKeys(*settings.preset, effective.tracks, &preset);
    published.presetText = PresetText(preset);
  }
  Describe(&published);
  return published;
}

// The defaults with the settings' values over them, sent where the instance holds another value;
// read back as fxhost preset reads a new instance's values after the settings; then the tracks at
// the frame's time, as fxhost render sends them before each frame.
bool PreviewRenderer::SendValues(const ParamSettings& effective, double time,
                                 std::vector<float>* presetValues, std::string* error) {
  const std::vector<ParamDescription>& params = session_->Description().params;
  std::vector<float> wanted;
  for (const ParamDescription& param : params) wanted.push_back(param.defaultValue);
  for (const ParamSetting& setting : effective.values) {
    if (setting.index < wanted.size()) wanted[setting.index] = setting.value;
  }
  for (const ParamDescription& param : params) {
    if (!IsTextType(param.type) && wanted[param.index] != sent_[param.index] &&
        !Send(param.index, wanted[param.index], error)) {
      return false;
    }
  }
  for (const ParamDescription& param : params)
    presetValues->push_back(
        IsTextType(param.type) ? 0.0f : session_->Plugin().GetFloatParam(instance_, param.index));
  for (const KeyframeTrack& track : effective.tracks) {
    for (const ParamSetting& setting : TrackSettings(track, time)) {
      if (!Send(setting.index, setting.value, error)) return false;
    }
  }
  return true;
}

bool PreviewRenderer::Send(FFUInt32 index, float value, std::string* error) {
  if (index >= sent_.size() || session_->Plugin().SetFloatParam(instance_, index, value) != FF_SUCCESS) {
    *error =
        "the plugin refused the value " + std::to_string(value) + " for parameter " + std::to_string(index);
    return false;
  }
  sent_[index] = value;
  return true;
}

bool PreviewRenderer::Draw(int frame, double time, PublishedFrame* published) {
  const Clock::time_point start = Clock::now();
  if (frame != inputFrame_ && runner_.InputCount() > 0) {
    Picture input;
    if (!input_->Frame(frame, &input)) {
      published->error = "cannot read frame " + std::to_string(frame + 1) + " of the input back";
      return false;
    }
    Premultiply(&input);
    runner_.ReplaceInput(input);
    inputFrame_ = frame;
  }
  const PluginLibrary& plugin = session_->Plugin();
  if (plugin.SetTime(instance_, time) != FF_SUCCESS || runner_.Process(plugin, instance_) != FF_SUCCESS) {
    published->error = "the plugin failed frame " + std::to_string(frame + 1);
    return false;
  }
  Picture output = runner_.ReadOutput();
  published->drawMilliseconds = MillisecondsSince(start);
  const Clock::time_point encoding = Clock::now();
  Unpremultiply(&output);
  auto png = std::make_shared<std::vector<std::uint8_t>>();
  if (!EncodePng(output, png.get(), &published->error)) return false;
  published->png = std::move(png);
  published->encodeMilliseconds = MillisecondsSince(encoding);
  return true;
}

void PreviewRenderer::Describe(PublishedFrame* published) const {
  const PluginLibrary& plugin = session_->Plugin();
  for (const ParamDescription& param : session_->Description().params) {
    published->values.push_back(IsTextType(param.type) ? 0.0f : plugin.GetFloatParam(instance_, param.index));
    const char* display = plugin.ParamDisplay(instance_, param.index);
    published->displays.push_back(display != nullptr ? display : "");
  }
}

}  // namespace fxhost
