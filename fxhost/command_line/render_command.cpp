#include "fxhost/command_line/render_command.h"

#include <algorithm>

#include "fxhost/clips/clip_writer.h"
#include "fxhost/command_line/command_help.h"
#include "fxhost/command_line/frame_count.h"
#include "fxhost/command_line/render_arguments.h"
#include "fxhost/command_line/render_inputs.h"
#include "fxhost/command_line/render_plan.h"
#include "fxhost/options/render_options.h"
#include "fxhost/pictures/file_kind.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/platform/output_path.h"

namespace fxhost {
namespace {

// The sound over the part rendered: the range, ended with the last frame when --frames cuts the
// render shorter.
ClipRange SoundRange(const RenderArguments& arguments, const FrameRate& rate) {
  ClipRange range = arguments.range;
  if (arguments.frames > 0) {
    const double seconds = arguments.frames / rate.perSecond;
    range.seconds = range.seconds > 0.0 ? std::min(range.seconds, seconds) : seconds;
  }
  return range;
}

int OutputSide(int given, int input) { return given > 0 ? given : input; }

std::string OutputSizeText(int inWidth, int inHeight, const RenderArguments& arguments) {
  return SizeText(OutputSide(arguments.width, inWidth), OutputSide(arguments.height, inHeight));
}

// What drawing frames takes for an input of the size, at the output's.
std::uint64_t DrawingFor(int inWidth, int inHeight, const RenderArguments& arguments) {
  return DrawingBytesFor(inWidth, inHeight, OutputSide(arguments.width, inWidth),
                         OutputSide(arguments.height, inHeight));
}

// The --in picture, decoded once its decoding and drawing were held to the budget.
int ReadPicture(const RenderArguments& arguments, const std::string& path, RenderSession* session,
                Picture* picture, std::ostream& err) {
  PngFile file;
  const int status = OpenInputPicture(RenderCommand(), path, session, &file, err);
  if (status != kExitSuccess) return status;
  const int width = static_cast<int>(file.width);
  const int height = static_cast<int>(file.height);
  std::string error;
  if (!CheckBudget(InputPictureBytes(file, DrawingFor(width, height, arguments)), arguments.memoryBudget,
                   "rendering " + InputPictureText(file) + " at " + OutputSizeText(width, height, arguments),
                   &error)) {
    err << Prefix(RenderCommand()) << error << "\n";
    session->Close();
    return kExitFailure;
  }
  return DecodeInputPicture(
      RenderCommand(), file,
      arguments.keepGoing ? DamagedPicture::kKeepGoing : DamagedPicture::kFailUnlessKeptGoing, session,
      picture, err);
}

bool PlanFrames(const RenderArguments& arguments, RenderPlan* plan, std::string* error) {
  FrameCount count;
  const bool counted =
      plan->clipIn ? CountClipFrames(plan->clip, plan->range, arguments.frames, plan->rate,
                                     !arguments.rate.text.empty(), &count, error)
                   : CountPictureFrames(arguments.frames, arguments.range.seconds, plan->rate, &count, error);
  plan->frames = count.frames;
  plan->expected = count.expected;
  plan->promised = count.promised;
  return counted;
}

// Reads --in as a picture or, when it is not a PNG, as a clip, and fills the plan's input side.
bool PlanInput(RenderSession* session, const CommandOptions& options, const RenderArguments& arguments,
               RenderPlan* plan, std::string* error) {
  plan->inPath = options.Value(kRenderInOption.name);
  plan->clipIn = !IsPngFile(plan->inPath);
  if (!plan->clipIn) {
    if (arguments.hasStart) {
      *error = std::string(kRenderStartOption.name) + " is for clips; '" + plan->inPath + "' is a picture";
      return false;
    }
    plan->rate = arguments.rate;
    if (plan->rate.text.empty()) ParseFrameRate(kPictureFrameRate, &plan->rate);
    return PlanFrames(arguments, plan, error);
  }
  if (!ProbeClip(plan->inPath, &plan->clip, error) ||
      !session->CheckSize("the clip's picture", plan->clip.width, plan->clip.height, error) ||
      !CheckBudget(DrawingFor(plan->clip.width, plan->clip.height, arguments), arguments.memoryBudget,
                   "rendering the " + SizeText(plan->clip.width, plan->clip.height) + " clip '" +
                       plan->inPath + "' at " +
                       OutputSizeText(plan->clip.width, plan->clip.height, arguments),
                   error)) {
    return false;
  }
  plan->range = arguments.range;
  plan->rate = arguments.rate.text.empty() ? plan->clip.rate : arguments.rate;
  return PlanFrames(arguments, plan, error);
}

bool PlanOutput(const CommandOptions& options, const RenderArguments& arguments, RenderPlan* plan,
                std::string* error) {
  plan->outPath = options.Value(kRenderOutOption.name);
  plan->output = OutputKindOf(plan->outPath);
  plan->codec = arguments.codec;
  plan->videoOptions = arguments.videoOptions;
  plan->keepGoing = arguments.keepGoing;
  plan->soundRange = SoundRange(arguments, plan->rate);
  // Pixels keep their shape where the frame keeps its size.
  if (plan->clipIn && arguments.width == 0) plan->pixelAspect = plan->clip.pixelAspect;
  return PlanSound(plan->outPath, plan->clip.soundCodecs, arguments.sound, &plan->sound, &plan->soundNote,
                   error);
}

bool PlanRender(RenderSession* session, const CommandOptions& options, const RenderArguments& arguments,
                RenderPlan* plan, std::string* error) {
  if (!PlanInput(session, options, arguments, plan, error) || !PlanOutput(options, arguments, plan, error))
    return false;
  plan->width = OutputSide(arguments.width, plan->clipIn ? plan->clip.width : plan->picture.width);
  plan->height = OutputSide(arguments.height, plan->clipIn ? plan->clip.height : plan->picture.height);
  plan->progress = !arguments.quiet && (plan->clipIn || plan->frames > 1);
  return session->CheckSize("an output", plan->width, plan->height, error) &&
         (plan->output == OutputKind::kPng || CheckFrameSize(plan->width, plan->height, error));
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
  if (!CheckInputFile(options.Value(kRenderInOption.name), &error) ||
      !CheckWritablePath(options.Value(kRenderOutOption.name), &error)) {
    err << Prefix(RenderCommand()) << error << "\n";
    return kExitFailure;
  }
  RenderSession session;
  ParamSettings settings;
  int status = OpenRenderSession(RenderCommand(), options, &session, &settings, err);
  if (status != kExitSuccess) return status;
  const std::string inputs = InputsNote(session.Description());
  if (!inputs.empty()) err << Prefix(RenderCommand()) << inputs << "\n";
  RenderPlan plan;
  if (IsPngFile(options.Value(kRenderInOption.name))) {
    status = ReadPicture(arguments, options.Value(kRenderInOption.name), &session, &plan.picture, err);
    if (status != kExitSuccess) return status;
  }
  bool rendered = PlanRender(&session, options, arguments, &plan, &error);
  if (rendered && !plan.soundNote.empty()) err << Prefix(RenderCommand()) << plan.soundNote << "\n";
  rendered = rendered && RenderPlanned(session, settings, plan, err, &error);
  session.Close();
  if (rendered) return kExitSuccess;
  if (!WasInterrupted()) {
    err << Prefix(RenderCommand()) << error << "\n";
    return kExitFailure;
  }
  // The children got the terminal's Ctrl-C too, or were stopped: what failed is the interruption.
  err << Prefix(RenderCommand()) << "interrupted; nothing was written\n";
  return kExitInterrupted;
}

}  // namespace

const Command& RenderCommand() {
  static const Command command{
      "render",
      {"PLUGIN"},
      "run a plugin on a picture or a clip and write a picture or a clip",
      {kRenderInOption, kRenderOutOption, kPresetOption, kSetOption, kRenderSizeOption, kRenderStartOption,
       kRenderDurationOption, kRenderFramesOption, kRenderFpsOption, kRenderCodecOption, kRenderVideoOption,
       kRenderAudioOption, kRenderKeepGoingOption, kMemoryOption, kRenderQuietOption},
      "Frame i is rendered at host time i / F seconds (FFGL set-time), however long it takes, so an effect "
      "that follows host time renders the same on any machine; keyframes of a preset are evaluated at that "
      "time. Host time counts from the first rendered frame, also after --start. Clips are read and "
      "written by ffmpeg and ffprobe (Debian's ffmpeg package), run as child processes with RGBA frames "
      "over pipes. Progress goes to standard error: one line rewritten in place on a terminal, a line per "
      "tenth of the frames otherwise.\n"
      "The input texture is allocated at the next power of two in each dimension, padded with magenta, as "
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
