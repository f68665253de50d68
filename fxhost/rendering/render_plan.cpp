#include "fxhost/rendering/render_plan.h"

#include <algorithm>
#include <memory>

#include "fxhost/clips/clip_writer.h"
#include "fxhost/ffgl/frame_chain.h"
#include "fxhost/ffgl/render_job.h"
#include "fxhost/pictures/picture_alpha.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/platform/terminal.h"
#include "fxhost/rendering/frame_count.h"
#include "fxhost/rendering/progress_report.h"

namespace fxhost {
namespace {

// A clip's length is known to a frame: its duration at the rate is rounded.
constexpr long long kFrameSlack = 1;

// What is wrong with a clip read to its end, or empty: fewer frames than it says it holds, and
// the decoding errors ffmpeg reported on its way.
std::string DamageText(const PlannedInput& input, const ClipReader& reader) {
  if (!reader.Ended()) return "";
  std::string damage;
  if (input.promised > 0 && reader.Frames() < input.promised - kFrameSlack) {
    damage = "it ended after " + std::to_string(reader.Frames()) + " of the " +
             std::to_string(input.promised) + " frames it says it holds";
  }
  if (!reader.Complaints().empty())
    damage += (damage.empty() ? "" : "; ") + std::string("ffmpeg reported decoding errors:\n") +
              reader.Complaints();
  return damage.empty() ? "" : "'" + input.path + "' is damaged: " + damage;
}

// A clip input and the reader of its frames.
struct ClipFeed {
  size_t input = 0;  // its place among the plan's inputs
  ClipReader reader;
};

// The frames of the plan between its inputs and its output, with progress.
class PlannedFeed : public FrameFeed {
 public:
  PlannedFeed(const RenderPlan& plan, ProgressReport* progress) : plan_(plan), progress_(progress) {
    for (size_t i = 0; i < plan.inputs.size(); ++i) {
      if (!plan.inputs[i].isClip) continue;
      clips_.push_back(std::make_unique<ClipFeed>());
      clips_.back()->input = i;
    }
  }

  bool Open(std::string* error) {
    for (const std::unique_ptr<ClipFeed>& clip : clips_) {
      const PlannedInput& input = plan_.inputs[clip->input];
      if (!clip->reader.Open(input.path, input.clip, plan_.rate, plan_.range, error)) return false;
    }
    return plan_.output != OutputKind::kClip || OpenWriter(error);
  }

  bool Input(int index, FrameRunner* runner, std::string* error) override {
    if (WasInterrupted()) {
      *error = "interrupted";
      return false;
    }
    for (const std::unique_ptr<ClipFeed>& clip : clips_) {
      Picture frame;
      if (!clip->reader.Next(&frame, error)) return false;
      // A frame past the limit: only a clip longer than its probe said gets this far.
      if (index >= kMaxFrames) {
        *error = TooManyFramesText("'" + plan_.inputs[clip->input].path + "' gives more than " +
                                       std::to_string(kMaxFrames) + " frames",
                                   plan_.rate);
        return false;
      }
      Premultiply(&frame);
      runner->ReplaceInput(frame, clip->input);
    }
    return true;
  }

  bool Output(int index, const FrameRunner& runner, std::string* error) override {
    if (plan_.output != OutputKind::kClip) {
      // The last frame of a clip is known only when the clip ends, so each is kept.
      if (!clips_.empty() || index + 1 == plan_.frames) {
        last_ = runner.ReadOutput();
      } else if (progress_ != nullptr) {
        runner.WaitForFrames();  // a frame counts as done once it is drawn
      }
      if (progress_ != nullptr) progress_->Frame(index + 1);
      return true;
    }
    Picture frame = runner.ReadOutput();
    if (progress_ != nullptr) progress_->Frame(index + 1);
    // Without a codec the clip has no alpha: premultiplied colour is the frame over black.
    if (!plan_.codec.empty()) Unpremultiply(&frame);
    return writer_.Write(frame, error);
  }

  // Writes the output after the last frame; *damage says what is wrong with a damaged clip
  // written all the same. ffmpeg still decodes when the render ended before the clip did.
  bool Finish(std::string* damage, std::string* error) {
    long long frames = 0;
    for (const std::unique_ptr<ClipFeed>& clip : clips_) {
      const std::string text = DamageText(plan_.inputs[clip->input], clip->reader);
      if (!text.empty()) *damage += (damage->empty() ? "" : "\n") + text;
      frames = std::max(frames, clip->reader.Frames());
      clip->reader.Close();
    }
    if (!damage->empty() && !plan_.keepGoing) {
      *error = *damage + "\nNothing was written; --keep-going writes the " + std::to_string(frames) +
               " frames rendered.";
      return false;
    }
    if (plan_.output == OutputKind::kClip) return writer_.Finish(error);
    if (plan_.output == OutputKind::kPicture) {
      if (!plan_.codec.empty()) Unpremultiply(&last_);
      return OpenWriter(error) && writer_.Write(last_, error) && writer_.Finish(error);
    }
    Unpremultiply(&last_);
    return WritePng(plan_.outPath, last_, error);
  }

  void Abandon() {
    for (const std::unique_ptr<ClipFeed>& clip : clips_) clip->reader.Close();
    writer_.Abandon();
  }

 private:
  // ffmpeg started on the result: every frame of a clip, or the last one as a picture.
  bool OpenWriter(std::string* error) {
    const ClipOutput output{plan_.outPath,    plan_.width,
                            plan_.height,     plan_.rate,
                            plan_.codec,      plan_.videoOptions,
                            plan_.soundFrom,  plan_.soundRange,
                            plan_.sound,      plan_.output == OutputKind::kPicture,
                            plan_.pixelAspect};
    return writer_.Open(output, error);
  }

  const RenderPlan& plan_;
  ProgressReport* progress_;
  std::vector<std::unique_ptr<ClipFeed>> clips_;
  ClipWriter writer_;
  Picture last_;
};

// The first runner's inputs: the pictures, and a blank of each clip's size until its first frame.
std::vector<Picture> FirstInputs(const RenderPlan& plan) {
  std::vector<Picture> pictures;
  for (const PlannedInput& input : plan.inputs) {
    if (!input.isClip) {
      pictures.push_back(input.picture);
      continue;
    }
    pictures.push_back(
        Picture{input.clip.width, input.clip.height,
                std::vector<std::uint8_t>(static_cast<size_t>(input.clip.width) * input.clip.height * 4)});
  }
  return pictures;
}

}  // namespace

bool RenderPlan::HasClip() const {
  return std::any_of(inputs.begin(), inputs.end(), [](const PlannedInput& input) { return input.isClip; });
}

bool RenderPlanned(const RenderSession& session, const std::vector<ParamSettings>& settings,
                   const RenderPlan& plan, std::ostream& err, std::string* error) {
  RenderJob job{{}, plan.frames, plan.rate.perSecond};
  for (size_t i = 0; i < settings.size(); ++i)
    job.stages.push_back(RenderStage{&session.Plugin(i), settings[i].values, settings[i].tracks});
  FrameChain chain;
  if (!chain.Create(FirstInputs(plan), job.stages.size(), plan.width, plan.height, error)) return false;
  std::unique_ptr<ProgressReport> progress;
  if (plan.progress)
    progress = std::make_unique<ProgressReport>(err, plan.expected, StandardErrorIsTerminal());
  PlannedFeed feed(plan, progress.get());
  int rendered = 0;
  std::string damage;
  bool done = feed.Open(error) && RenderSequence(job, &chain, &feed, &rendered, error);
  chain.Release();
  done = done && feed.Finish(&damage, error);
  if (!done) {
    feed.Abandon();
    if (progress) progress->Abandon();
    return false;
  }
  if (progress) progress->Finish(rendered);
  if (!damage.empty())
    err << "fxhost render: warning: " << damage << "\nThe result holds the " << rendered
        << " frames rendered.\n";
  return true;
}

}  // namespace fxhost
