/*
 * Draws one frame per Render call through a chain of plugin stages. Open builds the chain and its
 * stages around the input's first frame. Render works out the settings, finds the frame on the
 * timeline, sends the values and calls Draw, which swaps the input when needed, runs the stages in
 * order and encodes the result. Failures while rendering travel in the published frame's error.
 */
#include "fxhost/preview/preview_renderer.h"

#include <algorithm>
#include <chrono>

#include "fxhost/ffgl/chain_place.h"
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
  // The chain is fed premultiplied alpha while the input gives straight alpha; Draw converts back
  // before it encodes.
  Premultiply(&first);
  // A source gets no input: the picture gave it only its size.
  if (!chain_.Create(facts.source ? std::vector<Picture>() : std::vector<Picture>{first},
                     session.ChainLength(), width, height, error))
    return false;
  inputFrame_ = 0;
  for (size_t place = 0; place < session.ChainLength(); ++place) {
    stages_.push_back(std::make_unique<PreviewStage>());
    if (!stages_.back()->Open(session.Plugin(place), session.Description(place), chain_.At(place), error)) {
      // The stage that failed to open is dropped first, so Release below runs on the opened ones
      // alone.
      stages_.pop_back();
      // In a chain, the plugin's message says which plugin, as fxhost render's do.
      *error = InChain(place, session.ChainLength(), facts.pluginPaths[place]) + *error;
      Release();
      return false;
    }
  }
  return true;
}

void PreviewRenderer::Release() {
  for (const std::unique_ptr<PreviewStage>& stage : stages_) stage->Release();
  stages_.clear();
  chain_.Release();
}

std::string PreviewRenderer::PluginText(size_t place) const {
  return PluginNamed(place, stages_.size(), facts_->pluginPaths[place]);
}

PublishedFrame PreviewRenderer::Render(const PreviewSettings& settings) {
  PublishedFrame published;
  std::vector<ParamSettings> effective;
  std::vector<KeyframeTrack> tracks;
  for (size_t place = 0; place < stages_.size(); ++place) {
    effective.push_back(
        EffectiveSettings(settings.looks[place], session_->Description(place), stages_[place]->Asker()));
    // The tracks of all plugins are pooled because a picture's timeline must reach the last key of
    // the whole chain.
    tracks.insert(tracks.end(), effective.back().tracks.begin(), effective.back().tracks.end());
    // In a chain, what is said of a plugin's settings names the plugin, as fxhost render says it.
    const std::string which = InChain(place, stages_.size(), facts_->pluginPaths[place]);
    for (const std::string& note : effective.back().notes) published.notes.push_back(which + note);
  }
  const Timeline timeline = input_->TimelineFor(tracks);
  published.version = settings.version;
  // The chosen frame can lie past the end once keys have changed: frame 40 on a timeline of 16
  // frames is drawn as frame 15.
  published.frame = std::min(settings.frame, timeline.frames - 1);
  published.timelineFrames = timeline.frames;
  published.rate = timeline.rate.text;
  published.hostTime = FrameTime(published.frame, timeline.rate.perSecond);
  published.command = RenderCommandLine(*facts_, settings, published.frame);
  std::vector<Preset> presets;
  bool sent = true;
  for (size_t place = 0; sent && place < stages_.size(); ++place) {
    std::vector<float> values;
    // The first plugin that refuses its values ends the loop, so later ones are sent none and
    // nothing is drawn; presetText then stays empty, which AnswerPresetDownload takes as a
    // failure.
    sent = stages_[place]->SendValues(effective[place], &values, &published.error);
    if (!sent) published.error = PluginText(place) + " " + published.error;
    presets.push_back(PresetOfValues(session_->Description(place), values));
    const PluginLook& look = settings.looks[place];
    if (look.preset != nullptr) KeepPresetKeys(*look.preset, effective[place].tracks, &presets.back());
  }
  if (sent && Draw(effective, published.frame, published.hostTime, &published))
    published.presetText = PresetText(presets);
  for (const std::unique_ptr<PreviewStage>& stage : stages_) published.chain.push_back(stage->Drawn());
  return published;
}

bool PreviewRenderer::Draw(const std::vector<ParamSettings>& effective, int frame, double time,
                           PublishedFrame* published) {
  const Clock::time_point start = Clock::now();
  FrameRunner& first = chain_.First();
  // Skips the read and the upload when the texture already holds this frame, as when a parameter
  // changes while the frame stays put, and when the chain has no input, as for a source.
  if (frame != inputFrame_ && first.InputCount() > 0) {
    Picture input;
    if (!input_->Frame(frame, &input)) {
      published->error = "cannot read frame " + std::to_string(frame + 1) + " of the input back";
      return false;
    }
    Premultiply(&input);
    first.ReplaceInput(input);
    // Set only after the new frame is in place: a failed read leaves the old number, so the next
    // Draw tries again.
    inputFrame_ = frame;
  }
  for (size_t place = 0; place < stages_.size(); ++place) {
    if (!stages_[place]->Draw(effective[place].tracks, frame, time, &published->error)) {
      published->error = PluginText(place) + " " + published->error;
      return false;
    }
  }
  Picture output = chain_.Last().ReadOutput();
  // Taken after the read back, so it covers the input, the stages and the read; converting the
  // alpha counts as encoding.
  published->drawMilliseconds = MillisecondsSince(start);
  const Clock::time_point encoding = Clock::now();
  Unpremultiply(&output);
  auto png = std::make_shared<std::vector<std::uint8_t>>();
  if (!EncodePng(output, png.get(), &published->error)) return false;
  // Attached only once encoding has succeeded, so a failed frame has no PNG and AnswerFrame sends
  // its description alone.
  published->png = std::move(png);
  published->encodeMilliseconds = MillisecondsSince(encoding);
  return true;
}

}  // namespace fxhost
