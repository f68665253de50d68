/*
 * Runs the render command from its options to a written PNG. RunRender reads the numeric options,
 * has the session, settings and picture read, renders through Render, closes the session and
 * writes the file. Errors in the numeric options end with the usage exit code, while failures in
 * rendering or writing share one error line and the failure code.
 */
#include "fxhost/render_command.h"

#include "fxhost/command_help.h"
#include "fxhost/picture_alpha.h"
#include "fxhost/png_io.h"
#include "fxhost/render_inputs.h"
#include "fxhost/render_job.h"

namespace fxhost {
namespace {

constexpr int kMaxFrames = 100000;

struct RenderArguments {
  bool hasSize = false;
  int width = 0;
  int height = 0;
  int frames = 1;
  double framesPerSecond = 60.0;
};

bool ReadRenderArguments(const CommandOptions& options, RenderArguments* arguments, std::string* error) {
  // Kept apart from the numbers because Render falls back to the picture's size when none was
  // given.
  arguments->hasSize = options.Has("--size");
  if (!ReadSizeOption(options, "--size", &arguments->width, &arguments->height, error) ||
      !ReadCountOption(options, "--frames", kMaxFrames, &arguments->frames, error)) {
    return false;
  }
  // Parsed only when given, so the default of 60 stands otherwise.
  if (options.Has("--fps") && !ParsePositiveNumber(options.Value("--fps"), &arguments->framesPerSecond)) {
    *error = "--fps '" + options.Value("--fps") + "' is not a number above 0";
    return false;
  }
  return true;
}

// Everything between reading the picture and writing the result, on the session's context.
bool Render(const RenderSession& session, const RenderArguments& arguments, const Picture& input,
            const ParamSettings& settings, Picture* output, std::string* error) {
  // Width and height come from the same source, both from the option or both from the picture.
  const int width = arguments.hasSize ? arguments.width : input.width;
  const int height = arguments.hasSize ? arguments.height : input.height;
  if (!session.CheckSize("an output", width, height, error)) return false;
  FrameRunner runner;
  if (!CreatePaddedRunner(input, width, height, &runner, error)) return false;
  // With 90 frames at 30 per second, host time advances 1/30 a frame and the paced run takes about
  // three seconds.
  const RenderJob job{settings.values, arguments.frames, arguments.framesPerSecond};
  const bool rendered = RenderFrames(session.Plugin(), runner, job, output, error);
  // Released whether or not the frames succeeded, and while the session is still open, since
  // RunRender closes it only after this returns.
  runner.Release();
  return rendered;
}

int RunRender(const CommandOptions& options, std::ostream& /*out*/, std::ostream& err) {
  RenderArguments arguments;
  std::string error;
  // Comes before the session and the picture, so a mistyped number is reported without loading
  // either.
  if (!ReadRenderArguments(options, &arguments, &error)) {
    WriteUsageError(RenderCommand(), error, err);
    return kExitUsage;
  }
  RenderSession session;
  ParamSettings settings;
  Picture input;
  const int status = ReadRenderInputs(RenderCommand(), options, &session, &settings, &input, err);
  // The reader was given err, so its status is passed on with no further message here.
  if (status != kExitSuccess) return status;
  Picture output;
  const bool rendered = Render(session, arguments, input, settings, &output, &error);
  // The result is already in a Picture of its own, so the session can close before the file is
  // written.
  session.Close();
  if (rendered) {
    // The frame is premultiplied and the file is to hold straight alpha: a colour of 0.25 at alpha
    // 0.5 becomes 0.5. This must come before WritePng.
    Unpremultiply(&output);
    if (WritePng(options.Value("--out"), output, &error)) return kExitSuccess;
  }
  err << "fxhost render: " << error << "\n";
  return kExitFailure;
}

}  // namespace

const Command& RenderCommand() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid; RunRender uses it too, for usage errors.
  static const Command command{
      "render",
      {"PLUGIN"},
      "run a plugin on a picture and write the last frame as a PNG",
      {{"--in", "PICTURE.png", "the picture: any PNG, sides up to the OpenGL context's largest texture",
        true},
       {"--out", "RESULT.png", "where the result goes; it appears whole or not at all", true},
       {"--size", "WxH", "output and viewport size (default: the picture's size; the picture is stretched)"},
       kSetOption,
       {"--frames", "N", "frames to run (default 1); host time advances 1/F per frame"},
       {"--fps", "F",
        "frame rate (default 60); frames are paced in real time at F per second, so animation "
        "runs as live"}},
      "The input texture is allocated at the next power of two in each dimension, padded with magenta, as "
      "hosts pad textures. Pictures enter premultiplied by their alpha; the result is written with straight "
      "alpha.",
      "fxhost render \"build/Olvanworks Veilmark4.so\" --in picture.png --out circle.png \\\n"
      "    --set \"Shape=Circle\" --set \"Shape Fit=Keep Ratio\" --set \"Blur Area=Outside Crop\" \\\n"
      "    --set \"Blur Type=Lens Bokeh\" --set \"Blur Amount=0.5\"",
      RunRender};
  return command;
}

}  // namespace fxhost
