/*
 * Reads the render options into RenderArguments and refuses what can be judged from the command
 * line alone, before a file or plugin is opened. ReadRenderArguments calls the readers in a fixed
 * order and stops at the first failure, whose message is left in *error. An option that was not
 * given leaves its field at the default, and the planning in render_command.cpp takes that default
 * to mean that it must choose a value itself.
 */
#include "fxhost/command_line/render_arguments.h"

#include "fxhost/clips/video_options.h"
#include "fxhost/command_line/session_options.h"
#include "fxhost/options/render_options.h"
#include "fxhost/pictures/file_kind.h"
#include "fxhost/rendering/frame_count.h"
#include "fxhost/text/number_text.h"
#include "fxhost/text/time_text.h"

namespace fxhost {
namespace {

constexpr const char* kTimeForms = "seconds (1.5) or [HH:]MM:SS[.ms] (01:30)";

// "--start 'x' is not WHAT", or, for a number no double holds, that it is beyond the range.
std::string ValueError(const std::string& name, const std::string& text, const std::string& what) {
  // The text is read again as a plain number only to pick the wording: 1e999 is reported as beyond
  // the range, while abc is reported as not being what the option wants.
  double number = 0.0;
  const bool beyond = ReadNumberText(text, &number) == NumberReading::kBeyondRange;
  return name + " '" + text + "' is " + (beyond ? BeyondRangeText<double>() : "not " + what);
}

bool ReadRate(const CommandOptions& options, RenderArguments* arguments, std::string* error) {
  // The rate's text stays empty here, which is how the planning later knows to take the first
  // clip's rate or the one for pictures.
  if (!options.Has(kRenderFpsOption.name)) return true;
  const std::string text = options.Value(kRenderFpsOption.name);
  if (!ParseFrameRate(text, &arguments->rate)) {
    *error = ValueError(kRenderFpsOption.name, text, "a rate above 0 (a number, or N/D as 30000/1001)");
    return false;
  }
  // Both bounds are inclusive: a rate equal to kMinFrameRate passes here and one equal to
  // kMaxFrameRate passes below. The message also gives the bound as an interval, its reciprocal in
  // seconds.
  if (arguments->rate.perSecond < kMinFrameRate) {
    *error = std::string(kRenderFpsOption.name) + " '" + text + "' is below " + NumberText(kMinFrameRate) +
             ", the fewest frames per second fxhost renders (a frame every " +
             NumberText(1.0 / kMinFrameRate) + " s)";
    return false;
  }
  if (arguments->rate.perSecond <= kMaxFrameRate) return true;
  *error = std::string(kRenderFpsOption.name) + " '" + text + "' is above " + NumberText(kMaxFrameRate) +
           ", the most frames per second fxhost renders";
  return false;
}

// A time option when it is given; `above` refuses 0.
bool ReadTime(const CommandOptions& options, const std::string& name, bool above, double* seconds,
              std::string* error) {
  if (!options.Has(name)) return true;
  const std::string text = options.Value(name);
  double read = 0.0;
  // Read into a local, so *seconds changes only when the time is accepted.
  const NumberReading reading = ReadSecondsText(text, &read);
  // This has to come before the test below, which would accept a number of this size.
  if (reading == NumberReading::kNumber && read > kMostSeconds) {
    *error = name + " '" + text + "' is longer than ffmpeg takes (at most " + NumberText(kMostSeconds, 13) +
             " s, about 292,000 years)";
    return false;
  }
  // With above set, as for --duration, 0 falls through to the error; without it, as for --start, 0
  // is accepted.
  if (reading == NumberReading::kNumber && (!above || read > 0.0)) {
    *seconds = read;
    return true;
  }
  *error = name + " '" + text + "' is " +
           (reading == NumberReading::kBeyondRange
                ? BeyondRangeText<double>()
                : std::string("not a time ") + (above ? "above" : "from") + " 0: " + kTimeForms);
  return false;
}

bool ReadTimes(const CommandOptions& options, RenderArguments* arguments, std::string* error) {
  // Kept apart from the start time because --start 0 is still a given option: PlanInputs refuses
  // it when no input is a clip.
  arguments->hasStart = options.Has(kRenderStartOption.name);
  return ReadRate(options, arguments, error) &&
         ReadTime(options, kRenderStartOption.name, false, &arguments->range.start, error) &&
         ReadTime(options, kRenderDurationOption.name, true, &arguments->range.seconds, error);
}

bool ReadEncoding(const CommandOptions& options, RenderArguments* arguments, std::string* error) {
  arguments->codec = options.Value(kRenderCodecOption.name);
  if (!VideoOptionArguments(options.Values(kRenderVideoOption.name), &arguments->videoOptions, error))
    return false;
  // Without the option, sound stays at kAuto and the choice is left to PlanSound.
  if (options.Has(kRenderAudioOption.name) &&
      !ParseSoundChoice(options.Value(kRenderAudioOption.name), &arguments->sound)) {
    *error = std::string(kRenderAudioOption.name) + " '" + options.Value(kRenderAudioOption.name) +
             "' is not copy, encode or none";
    return false;
  }
  const std::string out = options.Value(kRenderOutOption.name);
  // A picture has no use for encoder settings, so they are refused rather than ignored. When both
  // kinds are given, the message names the codec option.
  if (HasPngName(out) && (!arguments->codec.empty() || !arguments->videoOptions.empty())) {
    *error = std::string(arguments->codec.empty() ? kRenderVideoOption.name : kRenderCodecOption.name) +
             " is for clips; '" + out + "' is a picture";
    return false;
  }
  return true;
}

}  // namespace

bool ReadRenderArguments(const CommandOptions& options, RenderArguments* arguments, std::string* error) {
  if (!ReadSizeOption(options, kRenderSizeOption.name, &arguments->width, &arguments->height, error) ||
      !ReadCountOption(options, kRenderFramesOption.name, 1, kMaxFrames, &arguments->frames, error) ||
      !ReadTimes(options, arguments, error) || !ReadEncoding(options, arguments, error) ||
      !ReadMemoryOption(options, &arguments->memoryBudget, error)) {
    return false;
  }
  arguments->keepGoing = options.Has(kRenderKeepGoingOption.name);
  arguments->quiet = options.Has(kRenderQuietOption.name);
  const std::string out = options.Value(kRenderOutOption.name);
  // An empty answer means the name stands for a single file. This is tested before the extension
  // so that a list format gets its own explanation.
  const std::string several = SeveralFilesKind(out);
  if (!several.empty()) {
    *error = std::string(kRenderOutOption.name) + " '" + out + "': ffmpeg writes " + several +
             " as several files (the list and its pieces), which fxhost cannot put in place whole; render a "
             ".mp4 or .ts and make the list from it with ffmpeg";
    return false;
  }
  // The extension decides the kind of output, so a name such as circle is refused here while
  // circle.mp4 passes.
  if (!HasPngName(out) && NameExtension(out).empty()) {
    *error = std::string(kRenderOutOption.name) + " '" + out +
             "' has no extension to tell the kind of file: .png for the last frame as a "
             "picture, or a video type such as .mp4, .mkv, .mov or .webm";
    return false;
  }
  return true;
}

}  // namespace fxhost
