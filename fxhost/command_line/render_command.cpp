/*
 * Renders pictures, clips or a source through a plugin chain by first building a RenderPlan and
 * then handing it to RenderPlanned. RunRender checks the arguments and paths before it opens the
 * session, and closes the session whatever happens. RenderInSession decodes the pictures, then
 * PlanRender probes the clips and settles rate, frames, output, sound and size. The order matters:
 * frame counts and the sound range need the rate, and the size needs the first input's dimensions.
 * Planning and rendering share one error text, which is replaced by a fixed message after an
 * interruption.
 */
#include "fxhost/command_line/render_command.h"

#include <algorithm>

#include "fxhost/clips/clip_writer.h"
#include "fxhost/command_line/command_help.h"
#include "fxhost/command_line/render_arguments.h"
#include "fxhost/command_line/session_options.h"
#include "fxhost/options/render_options.h"
#include "fxhost/options/shared_options.h"
#include "fxhost/pictures/file_kind.h"
#include "fxhost/pictures/memory_budget.h"
#include "fxhost/pictures/test_picture.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/platform/output_path.h"
#include "fxhost/rendering/frame_count.h"
#include "fxhost/rendering/render_inputs.h"
#include "fxhost/rendering/render_plan.h"

namespace fxhost {
namespace {

// The sound over the part rendered: the range, ended with the last frame when --frames cuts the
// render shorter.
ClipRange SoundRange(const RenderArguments& arguments, const FrameRate& rate) {
  ClipRange range = arguments.range;
  // With 50 frames at 25 per second the sound lasts 2 s: --duration 10 is cut to 2, and without
  // --duration 2 is used as it is. A length of 0 means none was given, so it must stay out of the
  // min, which would otherwise choose it.
  if (arguments.frames > 0) {
    const double seconds = arguments.frames / rate.perSecond;
    range.seconds = range.seconds > 0.0 ? std::min(range.seconds, seconds) : seconds;
  }
  return range;
}

// 0 stands for a side that was not given.
int OutputSide(int given, int input) { return given > 0 ? given : input; }

std::string OutputSizeText(int inWidth, int inHeight, const RenderArguments& arguments) {
  return SizeText(OutputSide(arguments.width, inWidth), OutputSide(arguments.height, inHeight));
}

// What drawing frames takes for an input of the size, at the output's.
std::uint64_t DrawingFor(int inWidth, int inHeight, const RenderArguments& arguments) {
  return DrawingBytesFor(inWidth, inHeight, OutputSide(arguments.width, inWidth),
                         OutputSide(arguments.height, inHeight));
}

// An --in picture, decoded once its decoding and drawing were held to the budget.
int ReadPicture(const RenderArguments& arguments, const RenderSession& session, PlannedInput* input,
                std::ostream& err) {
  PngFile file;
  // OpenInputPicture is handed err and reports its own failures, so only the status is passed on.
  const int status = OpenInputPicture(RenderCommand(), input->path, session, &file, err);
  if (status != kExitSuccess) return status;
  const int width = static_cast<int>(file.width);
  const int height = static_cast<int>(file.height);
  std::string error;
  // The estimate covers decoding as well as drawing, and is tested while only the file has been
  // read, before memory is spent on the decoded picture.
  if (!CheckBudget(InputPictureBytes(file, DrawingFor(width, height, arguments)), arguments.memoryBudget,
                   "rendering " + InputPictureText(file) + " at " + OutputSizeText(width, height, arguments),
                   &error)) {
    err << Prefix(RenderCommand()) << error << "\n";
    return kExitFailure;
  }
  return DecodeInputPicture(
      RenderCommand(), file,
      arguments.keepGoing ? DamagedPicture::kKeepGoing : DamagedPicture::kFailUnlessKeptGoing,
      &input->picture, err);
}

// The --in pictures, read; the clips are planned with the rest.
int ReadPictures(const CommandOptions& options, const RenderArguments& arguments,
                 const RenderSession& session, RenderPlan* plan, std::ostream& err) {
  // The entries follow the order of --in on the command line. Later steps depend on that: the
  // first entry gives the output size, and the first clip gives the rate and the sound.
  for (const std::string& path : options.Values(kRenderInOption.name)) {
    plan->inputs.emplace_back();
    plan->inputs.back().path = path;
    // Whatever is not a PNG counts as a clip here, and it is left to ProbeClip in PlanInputs to
    // accept or refuse it.
    plan->inputs.back().isClip = !IsPngFile(path);
    if (plan->inputs.back().isClip) continue;
    const int status = ReadPicture(arguments, session, &plan->inputs.back(), err);
    if (status != kExitSuccess) return status;
  }
  return kExitSuccess;
}

// Pictures and sources: --frames, or --duration at the rate. Clips: each over the range at the
// rate, the render ending with the shortest.
bool PlanFrames(const RenderArguments& arguments, RenderPlan* plan, std::string* error) {
  // Without a clip no input has a length of its own, so the count comes from the options and the
  // rate alone.
  if (!plan->HasClip()) {
    FrameCount count;
    if (!CountPictureFrames(arguments.frames, arguments.range.seconds, plan->rate, &count, error))
      return false;
    plan->frames = count.frames;
    plan->expected = count.expected;
    return true;
  }
  // Marks that no clip has been counted yet. The first count must be taken as it is, since a min
  // with the plan's starting value would not be a real count.
  bool first = true;
  for (PlannedInput& input : plan->inputs) {
    if (!input.isClip) continue;
    FrameCount count;
    // Any --fps counts as resampling, even one equal to the clip's rate. Without it, clips at 25
    // and 30 give a plan at 25, so the first is not resampled and the second is.
    const bool resampled = !arguments.rate.text.empty() || input.clip.rate.text != plan->rate.text;
    if (!CountClipFrames(input.clip, plan->range, arguments.frames, plan->rate, resampled, &count, error))
      return false;
    // Clips of 100 and 80 frames give a render of 80.
    plan->frames = first ? count.frames : std::min(plan->frames, count.frames);
    // An expected count of 0 means that none is known, so it is passed over instead of winning the
    // min: 0, 120 and 90 give 90.
    if (count.expected > 0)
      plan->expected = plan->expected > 0 ? std::min(plan->expected, count.expected) : count.expected;
    // Kept for each input, unlike the counts above, which are merged over all clips.
    input.promised = count.promised;
    first = false;
  }
  return true;
}

// The first clip among the inputs, or null.
const PlannedInput* FirstClip(const RenderPlan& plan) {
  // The pointer leads into plan.inputs, so it holds only while that vector does not grow;
  // ReadPictures has added every entry before this is called.
  for (const PlannedInput& input : plan.inputs) {
    if (input.isClip) return &input;
  }
  return nullptr;
}

// Probes the clips among the inputs and plans the rate and frames.
bool PlanInputs(const RenderSession& session, const RenderArguments& arguments, RenderPlan* plan,
                std::string* error) {
  // All clips are probed before anything is planned, because the rate and the frame counts below
  // read what the probe finds.
  for (PlannedInput& input : plan->inputs) {
    if (!input.isClip) continue;
    // ProbeClip must come first: it fills the width and height that the size and budget checks
    // use.
    if (!ProbeClip(input.path, &input.clip, error) ||
        !session.CheckSize("the clip's picture", input.clip.width, input.clip.height, error) ||
        !CheckBudget(DrawingFor(input.clip.width, input.clip.height, arguments), arguments.memoryBudget,
                     "rendering the " + SizeText(input.clip.width, input.clip.height) + " clip '" +
                         input.path + "' at " +
                         OutputSizeText(input.clip.width, input.clip.height, arguments),
                     error)) {
      return false;
    }
  }
  const PlannedInput* clip = FirstClip(*plan);
  // A start time needs something to skip into. The message names the plugin when there is no input
  // at all, and the first picture otherwise.
  if (clip == nullptr && arguments.hasStart) {
    const std::string start = std::string(kRenderStartOption.name) + " is for clips; '";
    *error = plan->inputs.empty() ? start + session.Description().name + "' is a source"
                                  : start + plan->inputs.front().path + "' is a picture";
    return false;
  }
  plan->range = arguments.range;
  plan->rate = arguments.rate;
  // The rate is chosen in this order: --fps, then the first clip's own rate, then
  // kPictureFrameRate for pictures and sources.
  if (plan->rate.text.empty()) {
    if (clip != nullptr)
      plan->rate = clip->clip.rate;
    else
      ParseFrameRate(kPictureFrameRate, &plan->rate);
  }
  // Comes last because the frame count is worked out from the range and rate set just above.
  return PlanFrames(arguments, plan, error);
}

bool PlanOutput(const CommandOptions& options, const RenderArguments& arguments, RenderPlan* plan,
                std::string* error) {
  plan->outPath = options.Value(kRenderOutOption.name);
  plan->output = OutputKindOf(plan->outPath);
  plan->codec = arguments.codec;
  plan->videoOptions = arguments.videoOptions;
  plan->keepGoing = arguments.keepGoing;
  // Uses the plan's rate, not the argument's, which is empty without --fps; PlanInputs must
  // therefore have run.
  plan->soundRange = SoundRange(arguments, plan->rate);
  const PlannedInput* clip = FirstClip(*plan);
  // Pixels keep their shape where the frame keeps the first input's size.
  if (!plan->inputs.empty() && plan->inputs.front().isClip && arguments.width == 0)
    plan->pixelAspect = plan->inputs.front().clip.pixelAspect;
  // With no clip there is no sound to take: the path stays empty and PlanSound is given an empty
  // codec list.
  plan->soundFrom = clip != nullptr ? clip->path : std::string();
  return PlanSound(plan->outPath, clip != nullptr ? clip->clip.soundCodecs : std::vector<std::string>(),
                   arguments.sound, &plan->sound, &plan->soundNote, error);
}

// The output's size: --size, or the first input's (a source's default without --size).
void PlanSize(const RenderArguments& arguments, RenderPlan* plan) {
  int width = kTestPictureWidth;
  int height = kTestPictureHeight;
  // Only the first input counts, even for a mixer whose inputs differ in size. For a picture the
  // sides come from the decoded data, so ReadPictures must have run.
  if (!plan->inputs.empty()) {
    const PlannedInput& first = plan->inputs.front();
    width = first.isClip ? first.clip.width : first.picture.width;
    height = first.isClip ? first.clip.height : first.picture.height;
  }
  // With a first input of 1920x1080, --size 960x540 gives 960x540, and no --size gives 1920x1080.
  plan->width = OutputSide(arguments.width, width);
  plan->height = OutputSide(arguments.height, height);
}

bool PlanRender(const RenderSession& session, const CommandOptions& options, const RenderArguments& arguments,
                RenderPlan* plan, std::string* error) {
  // PlanOutput relies on the rate and the clip facts that PlanInputs stores, so the two cannot
  // change places.
  if (!PlanInputs(session, arguments, plan, error) || !PlanOutput(options, arguments, plan, error))
    return false;
  PlanSize(arguments, plan);
  // A single frame drawn from pictures or a source shows no progress; a render with a clip does,
  // whatever its frame count, unless --quiet is given.
  plan->progress = !arguments.quiet && (plan->HasClip() || plan->frames > 1);
  // The session's limit applies to every output, while CheckFrameSize is asked only when the
  // result is not a PNG.
  return session.CheckSize("an output", plan->width, plan->height, error) &&
         (plan->output == OutputKind::kPng || CheckFrameSize(plan->width, plan->height, error));
}

// Everything after the session is opened; the caller closes it.
int RenderInSession(const CommandOptions& options, const RenderArguments& arguments, RenderSession* session,
                    std::ostream& err) {
  std::vector<ParamSettings> settings;
  int status = OpenRenderSession(RenderCommand(), options, session, &settings, err);
  if (status != kExitSuccess) return status;
  std::string error;
  // How many inputs the chain takes is known only once the plugins are loaded, so this usage error
  // comes after the session opens and not with the other argument checks.
  if (!CheckChainInputs(*session, options.Values(kRenderInOption.name).size(), kRenderInOption.name,
                        &error)) {
    WriteUsageError(RenderCommand(), error, err);
    return kExitUsage;
  }
  RenderPlan plan;
  status = ReadPictures(options, arguments, *session, &plan, err);
  if (status != kExitSuccess) return status;
  bool rendered = PlanRender(*session, options, arguments, &plan, &error);
  // Printed before rendering starts, so the note about the sound appears ahead of the progress
  // lines.
  if (rendered && !plan.soundNote.empty()) err << Prefix(RenderCommand()) << plan.soundNote << "\n";
  rendered = rendered && RenderPlanned(*session, settings, plan, err, &error);
  // Success is tested before the interruption, so a signal that comes after the output is finished
  // does not turn it into a failure.
  if (rendered) return kExitSuccess;
  // After a signal, the text in error may only describe a consequence of it, so it is dropped for
  // the message below.
  if (!WasInterrupted()) {
    err << Prefix(RenderCommand()) << error << "\n";
    return kExitFailure;
  }
  // The children got the terminal's Ctrl-C too, or were stopped: what failed is the interruption.
  err << Prefix(RenderCommand()) << "interrupted; nothing was written\n";
  return kExitInterrupted;
}

int RunRender(const CommandOptions& options, std::ostream& /*out*/, std::ostream& err) {
  // From the start: ffprobe and the plugin's set-up may take a while too.
  CatchInterruptions();
  RenderArguments arguments;
  std::string error;
  if (!ReadRenderArguments(options, &arguments, &error)) {
    WriteUsageError(RenderCommand(), error, err);
    return kExitUsage;
  }
  // Every input is checked before the plugin is loaded, so a mistyped path fails quickly.
  for (const std::string& in : options.Values(kRenderInOption.name)) {
    if (!CheckInputFile(in, &error)) {
      err << Prefix(RenderCommand()) << error << "\n";
      return kExitFailure;
    }
  }
  if (!CheckWritablePath(options.Value(kRenderOutOption.name), &error)) {
    err << Prefix(RenderCommand()) << error << "\n";
    return kExitFailure;
  }
  RenderSession session;
  const int status = RenderInSession(options, arguments, &session, err);
  // The one place the session is closed, reached after every return of RenderInSession.
  session.Close();
  return status;
}

}  // namespace

const Command& RenderCommand() {
  // Built once, on the first call. Its last member is RunRender, which calls back into this
  // function for message prefixes, but only once the command runs.
  static const Command command{
      "render",
      {"PLUGIN"},
      "run a plugin on a picture or a clip and write a picture or a clip",
      {kRenderInOption, kRenderOutOption, kPresetOption, kSetOption, kThenOption, kRenderSizeOption,
       kRenderStartOption, kRenderDurationOption, kRenderFramesOption, kRenderFpsOption, kRenderCodecOption,
       kRenderVideoOption, kRenderAudioOption, kRenderKeepGoingOption, kMemoryOption, kRenderQuietOption},
      "Frame i is rendered at host time i / F seconds (FFGL set-time), however long it takes, so an effect "
      "that follows host time renders the same on any machine; keyframes of a preset are evaluated at that "
      "time. Host time counts from the first rendered frame, also after --start. Clips are read and "
      "written by ffmpeg and ffprobe (Debian's ffmpeg package), run as child processes with RGBA frames "
      "over pipes. Progress goes to standard error: one line rewritten in place on a terminal, a line per "
      "tenth of the frames otherwise.\n"
      "A source takes no --in and a mixer two (pictures or clips, each at its own size; the rate is the "
      "first clip's, the render ends with the first clip that ends, the sound is the first clip's). With "
      "--then, each plugin draws into a texture the next one reads, each with its own instance, --preset and "
      "--set.\n"
      "Each input texture is allocated at the next power of two in each dimension, padded with magenta, as "
      "hosts pad textures. Pictures enter premultiplied by their alpha; a PNG result is written with "
      "straight alpha.",
      "fxhost render \"build/Olvanworks Veilmark4.so\" --in clip.mp4 --out circle.mp4 \\\n"
      "    --preset examples/circle_opening.json --set \"Blur Amount=0.6\"\n"
      "fxhost render \"build/Olvanworks Veilmark4.so\" --in picture.png --out circle.png \\\n"
      "    --set \"Shape=Circle\" --set \"Shape Fit=Keep Ratio\" --set \"Blur Area=Outside Crop\" \\\n"
      "    --set \"Blur Type=Lens Bokeh\" --set \"Blur Amount=0.5\"",
      RunRender};
  return command;
}

}  // namespace fxhost
