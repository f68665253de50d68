#include "fxhost/command_line/render_plan.h"

#include <memory>

#include "fxhost/clips/clip_writer.h"
#include "fxhost/command_line/frame_count.h"
#include "fxhost/command_line/progress_report.h"
#include "fxhost/ffgl/render_job.h"
#include "fxhost/pictures/picture_alpha.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/platform/terminal.h"

namespace fxhost {
namespace {

// A clip's length is known to a frame: its duration at the rate is rounded.
constexpr long long kFrameSlack = 1;

// What is wrong with a clip read to its end, or empty: fewer frames than it says it holds, and
// the decoding errors ffmpeg reported on its way.
std::string DamageText(const RenderPlan& plan, const ClipReader& reader) {
  if (!plan.clipIn || !reader.Ended()) return "";
  std::string damage;
  if (plan.promised > 0 && reader.Frames() < plan.promised - kFrameSlack) {
    damage = "it ended after " + std::to_string(reader.Frames()) + " of the " +
             std::to_string(plan.promised) + " frames it says it holds";
  }
  if (!reader.Complaints().empty())
    damage += (damage.empty() ? "" : "; ") + std::string("ffmpeg reported decoding errors:\n") +
              reader.Complaints();
  return damage.empty() ? "" : "'" + plan.inPath + "' is damaged: " + damage;
}

// The frames of the plan between its input and its output, with progress.
class PlannedFeed : public FrameFeed {
 public:
  PlannedFeed(const RenderPlan& plan, ProgressReport* progress) : plan_(plan), progress_(progress) {}

  bool Open(std::string* error) {
    if (plan_.clipIn && !reader_.Open(plan_.inPath, plan_.clip, plan_.rate, plan_.range, error)) return false;
    return plan_.output != OutputKind::kClip || OpenWriter(error);
  }

  bool Input(int index, FrameRunner* runner, std::string* error) override {
    if (WasInterrupted()) {
      *error = "interrupted";
      return false;
    }
    if (!plan_.clipIn) return true;
    Picture frame;
    if (!reader_.Next(&frame, error)) return false;
    // A frame past the limit: only a clip longer than its probe said gets this far.
    if (index >= kMaxFrames) {
      *error = TooManyFramesText(
          "'" + plan_.inPath + "' gives more than " + std::to_string(kMaxFrames) + " frames", plan_.rate);
      return false;
    }
    Premultiply(&frame);
    runner->ReplaceInput(frame);
    return true;
  }

  bool Output(int index, const FrameRunner& runner, std::string* error) override {
    if (plan_.output != OutputKind::kClip) {
      // The last frame of a clip is known only when the clip ends, so each is kept.
      if (plan_.clipIn || index + 1 == plan_.frames) {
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
    *damage = DamageText(plan_, reader_);
    const long long frames = reader_.Frames();
    reader_.Close();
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
    reader_.Close();
    writer_.Abandon();
  }

 private:
  // ffmpeg started on the result: every frame of a clip, or the last one as a picture.
  bool OpenWriter(std::string* error) {
    const ClipOutput output{plan_.outPath,
                            plan_.width,
                            plan_.height,
                            plan_.rate,
                            plan_.codec,
                            plan_.videoOptions,
                            plan_.clipIn ? plan_.inPath : std::string(),
                            plan_.soundRange,
                            plan_.sound,
                            plan_.output == OutputKind::kPicture,
                            plan_.pixelAspect};
    return writer_.Open(output, error);
  }

  const RenderPlan& plan_;
  ProgressReport* progress_;
  ClipReader reader_;
  ClipWriter writer_;
  Picture last_;
};

// The runner's first input: the picture, or a blank of the clip's size until its first frame.
Picture FirstInput(const RenderPlan& plan) {
  if (!plan.clipIn) return plan.picture;
  return Picture{plan.clip.width, plan.clip.height,
                 std::vector<std::uint8_t>(static_cast<size_t>(plan.clip.width) * plan.clip.height * 4)};
}

}  // namespace

bool RenderPlanned(const RenderSession& session, const ParamSettings& settings, const RenderPlan& plan,
                   std::ostream& err, std::string* error) {
  FrameRunner runner;
  if (!CreatePaddedRunner(FirstInput(plan), plan.width, plan.height, &runner, error)) return false;
  std::unique_ptr<ProgressReport> progress;
  if (plan.progress)
    progress = std::make_unique<ProgressReport>(err, plan.expected, StandardErrorIsTerminal());
  PlannedFeed feed(plan, progress.get());
  const RenderJob job{settings.values, settings.tracks, plan.frames, plan.rate.perSecond};
  int rendered = 0;
  std::string damage;
  bool done = feed.Open(error) && RenderSequence(session.Plugin(), &runner, job, &feed, &rendered, error);
  runner.Release();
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
