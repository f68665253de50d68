#include "fx/program_pacing.h"

#include <algorithm>
#include <cstddef>

namespace fx {
namespace {

// Steady frames stop counting here: long past any rest the rules ask for.
constexpr int kRested = 1 << 20;

}  // namespace

void ProgramPacing::Start(const RendererFacts& renderer, const std::string& wanted) {
  renderer_ = renderer;
  mode_ = LinkMode::kOnCallingThread;
  fullDraws_.clear();
  verdict_ = renderer.softwareRasteriser ? Specialising::kYes : Specialising::kUndecided;
  wanted_ = wanted;
  steadyFrames_ = kRested;
  previousSteadyFrames_ = kRested;
}

void ProgramPacing::NextFrame(const std::string& wanted) {
  if (wanted == wanted_) {
    steadyFrames_ = std::min(steadyFrames_ + 1, kRested);
    return;
  }
  wanted_ = wanted;
  previousSteadyFrames_ = steadyFrames_;
  steadyFrames_ = 1;
}

ProgramChoice ProgramPacing::Choose(BuildState variant, BuildState full) const {
  if (variant == BuildState::kReady) return {Drawn::kVariant, false};
  if (variant == BuildState::kFailed) return {Drawn::kFull, false};
  // Without a full program the variant is the only one that can draw: built now, waited for.
  if (full == BuildState::kFailed) return {Drawn::kVariant, variant == BuildState::kAbsent};
  const bool build = variant == BuildState::kAbsent && Verdict() == Specialising::kYes && Timely();
  // A link on the calling thread is complete when it returns; one in parallel is polled later.
  const bool linkedNow = build && Rules().mode == LinkMode::kOnCallingThread;
  return {linkedNow ? Drawn::kVariant : Drawn::kFull, build};
}

void ProgramPacing::NoteLink(bool completeOnReturn) {
  if (!completeOnReturn) mode_ = LinkMode::kInParallel;
}

void ProgramPacing::NoteFullDraw(double milliseconds) {
  fullDraws_.push_back(milliseconds);
  if (fullDraws_.size() > static_cast<std::size_t>(kFullDrawsMeasured)) fullDraws_.erase(fullDraws_.begin());
  if (renderer_.softwareRasteriser || fullDraws_.size() < static_cast<std::size_t>(kFullDrawsMeasured))
    return;
  std::vector<double> sorted = fullDraws_;
  std::nth_element(sorted.begin(), sorted.begin() + kFullDrawsMeasured / 2, sorted.end());
  verdict_ =
      sorted[kFullDrawsMeasured / 2] <= kFullDrawBudgetMilliseconds ? Specialising::kNo : Specialising::kYes;
}

const LinkRules& ProgramPacing::Rules() const { return kLinkRules[static_cast<std::size_t>(mode_)]; }

bool ProgramPacing::Timely() const {
  const LinkRules& rules = Rules();
  if (steadyFrames_ >= rules.restFrames) return true;
  return rules.buildChangeAfterRest && steadyFrames_ == 1 && previousSteadyFrames_ >= rules.restFrames;
}

}  // namespace fx
