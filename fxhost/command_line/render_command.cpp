#include "fxhost/command_line/render_command.h"

#include <climits>
#include <cmath>

#include "fxhost/command_line/command_help.h"
#include "fxhost/command_line/render_inputs.h"
#include "fxhost/command_line/render_plan.h"
#include "fxhost/pictures/file_kind.h"
#include "fxhost/platform/interruption.h"

namespace fxhost {
namespace {

constexpr int kMaxFrames = 100000;

struct RenderArguments {
  int width = 0;  // 0: the input's size
  int height = 0;
  int frames = 0;  // 0: not given
  FrameRate rate;  // empty text: not given
  ClipRange range;
  bool hasStart = false;
  std::string codec;
  bool quiet = false;
};

bool ReadTimes(const CommandOptions& options, RenderArguments* arguments, std::string* error) {
  if (options.Has("--fps") && !ParseFrameRate(options.Value("--fps"), &arguments->rate)) {
    *error = "--fps '" + options.Value("--fps") + "' is not a rate above 0 (a number, or N/D as 30000/1001)";
    return false;
  }
  arguments->hasStart = options.Has("--start");
  if (arguments->hasStart && !ParseNonNegativeNumber(options.Value("--start"), &arguments->range.start)) {
    *error = "--start '" + options.Value("--start") + "' is not a number of seconds from 0";
    return false;
  }
  if (options.Has("--duration") &&
      !ParsePositiveNumber(options.Value("--duration"), &arguments->range.seconds)) {
    *error = "--duration '" + options.Value("--duration") + "' is not a number of seconds above 0";
    return false;
  }
  return true;
}

bool ReadRenderArguments(const CommandOptions& options, RenderArguments* arguments, std::string* error) {
  if (!ReadSizeOption(options, "--size", &arguments->width, &arguments->height, error) ||
      !ReadCountOption(options, "--frames", kMaxFrames, &arguments->frames, error) ||
      !ReadTimes(options, arguments, error)) {
    return false;
  }
  arguments->codec = options.Value("--codec");
  arguments->quiet = options.Has("--quiet");
  const std::string out = options.Value("--out");
  if (!HasPngName(out) && NameExtension(out).empty()) {
    *error = "--out '" + out +
             "' has no extension to tell the kind of file: .png for the last frame as a "
             "picture, or a video type such as .mp4, .mkv, .mov or .webm";
    return false;
  }
  if (HasPngName(out) && !arguments->codec.empty()) {
    *error = "--codec is for clips; '" + out + "' is a picture";
    return false;
  }
  return true;
}

// Frames of a picture: --frames, or --duration at the rate, or one.
int PictureFrames(const RenderArguments& arguments) {
  int frames = arguments.frames > 0 ? arguments.frames : INT_MAX;
  if (arguments.range.seconds > 0.0) {
    const double count = std::ceil(arguments.range.seconds * arguments.rate.perSecond);
    frames = std::min(frames, static_cast<int>(std::min(count, static_cast<double>(kMaxFrames))));
  }
  return frames == INT_MAX ? 1 : std::max(frames, 1);
}

// The frames a clip will give at the rate, as far as its length is known; 0 when it is not.
long long ExpectedClipFrames(const ClipInfo& clip, const RenderArguments& arguments, const FrameRate& rate) {
  if (clip.frames > 0 && arguments.rate.text.empty() && arguments.range.start == 0.0 &&
      arguments.range.seconds == 0.0) {
    return clip.frames;
  }
  double seconds = clip.seconds > 0.0 ? clip.seconds - arguments.range.start : 0.0;
  if (arguments.range.seconds > 0.0)
    seconds = seconds > 0.0 ? std::min(seconds, arguments.range.seconds) : arguments.range.seconds;
  return seconds > 0.0 ? std::llround(seconds * rate.perSecond) : 0;
}

// Reads --in as a picture or, when it is not a PNG, as a clip, and fills the plan's input side.
bool PlanInput(RenderSession* session, const CommandOptions& options, const RenderArguments& arguments,
               RenderPlan* plan, std::string* error) {
  plan->inPath = options.Value("--in");
  plan->clipIn = !IsPngFile(plan->inPath);
  if (!plan->clipIn) {
    if (arguments.hasStart) {
      *error = "--start is for clips; '" + plan->inPath + "' is a picture";
      return false;
    }
    plan->rate = arguments.rate;
    if (plan->rate.text.empty()) ParseFrameRate(kPictureFrameRate, &plan->rate);
    plan->frames = PictureFrames(arguments);
    plan->expected = plan->frames;
    return true;
  }
  if (!ProbeClip(plan->inPath, &plan->clip, error) ||
      !session->CheckSize("the clip's picture", plan->clip.width, plan->clip.height, error)) {
    return false;
  }
  plan->range = arguments.range;
  plan->rate = arguments.rate.text.empty() ? plan->clip.rate : arguments.rate;
  plan->frames = arguments.frames > 0 ? arguments.frames : INT_MAX;
  plan->expected = ExpectedClipFrames(plan->clip, arguments, plan->rate);
  if (plan->expected > plan->frames) plan->expected = plan->frames;
  return true;
}

bool PlanRender(RenderSession* session, const CommandOptions& options, const RenderArguments& arguments,
                RenderPlan* plan, std::string* error) {
  if (!PlanInput(session, options, arguments, plan, error)) return false;
  const int inWidth = plan->clipIn ? plan->clip.width : plan->picture.width;
  const int inHeight = plan->clipIn ? plan->clip.height : plan->picture.height;
  plan->width = arguments.width > 0 ? arguments.width : inWidth;
  plan->height = arguments.height > 0 ? arguments.height : inHeight;
  plan->outPath = options.Value("--out");
  plan->clipOut = !HasPngName(plan->outPath);
  plan->codec = arguments.codec;
  plan->progress = !arguments.quiet && (plan->clipIn || plan->frames > 1);
  return session->CheckSize("an output", plan->width, plan->height, error);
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
  if (!CheckInputFile(options.Value("--in"), &error)) {
    err << "fxhost render: " << error << "\n";
    return kExitFailure;
  }
  RenderSession session;
  ParamSettings settings;
  int status = OpenRenderSession(RenderCommand(), options, &session, &settings, err);
  if (status != kExitSuccess) return status;
  RenderPlan plan;
  if (IsPngFile(options.Value("--in"))) {
    status = ReadInputPicture(RenderCommand(), options.Value("--in"), &session, &plan.picture, err);
    if (status != kExitSuccess) return status;
  }
  const bool rendered = PlanRender(&session, options, arguments, &plan, &error) &&
                        RenderPlanned(session, settings, plan, err, &error);
  session.Close();
  if (rendered) return kExitSuccess;
  if (!WasInterrupted()) {
    err << "fxhost render: " << error << "\n";
    return kExitFailure;
  }
  // The children got the terminal's Ctrl-C too, or were stopped: what failed is the interruption.
  err << "fxhost render: interrupted; nothing was written\n";
  return kExitInterrupted;
}

}  // namespace

const Command& RenderCommand() {
  static const Command command{
      "render",
      {"PLUGIN"},
      "run a plugin on a picture or a clip and write a picture or a clip",
      {{"--in", "INPUT",
        "a PNG picture, or any clip ffmpeg reads; told apart by what the file holds, not by its name", true},
       {"--out", "RESULT",
        "RESULT.png: the last frame as a picture; another extension (.mp4, .mkv, .mov, .webm ...): a clip "
        "that ffmpeg writes, with the input clip's sound copied across. It appears whole or not at all",
        true},
       kPresetOption,
       kSetOption,
       {"--size", "WxH", "output and viewport size (default: the input's size; the input is stretched)"},
       {"--start", "T", "clips: the second to start at (default 0)"},
       {"--duration", "D", "seconds to render: of a clip (default: to its end), or of a picture at --fps"},
       {"--frames", "N", "the most frames to render (default: one for a picture, every frame of a clip)"},
       {"--fps", "F",
        "frame rate, a number or N/D (default: the clip's, or 60 for a picture); a clip is resampled to it"},
       {"--codec", "NAME",
        "the video encoder by ffmpeg's name, such as ffv1, libx264 or prores_ks (default: ffmpeg's choice "
        "for the file type, in 4:2:0 colour without alpha, transparent parts over black); with a codec, "
        "frames carry straight alpha, kept where the codec has it"},
       {"--quiet", "", "no progress line", false, false, true}},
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
