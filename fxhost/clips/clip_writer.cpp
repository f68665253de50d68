/*
 * Builds ffmpeg's command for a clip or a single picture, feeds the process raw frames and moves
 * the finished file into place. Open comes first, then Write for each frame, then Finish. Until
 * Finish renames it, the output exists only under the temporary name. A failing Write or Finish
 * calls Abandon itself, after the error text has been composed.
 */
#include "fxhost/clips/clip_writer.h"

#include <filesystem>
#include <system_error>

#include "fxhost/clips/container_table.h"
#include "fxhost/clips/ffmpeg_programs.h"
#include "fxhost/platform/abrupt_end.h"
#include "fxhost/platform/file_replace.h"
#include "fxhost/platform/output_path.h"
#include "fxhost/platform/temporary_name.h"

namespace fxhost {
namespace {

// ffmpeg refuses a picture whose sides, each with a margin of 128, span this many pixels or more.
constexpr long long kFfmpegMargin = 128;
constexpr long long kFfmpegMostSpan = 268435456;

// The sound's input and what becomes of it: copied or encoded (by ffmpeg's choice of encoder
// when the plan names none).
std::vector<std::string> SoundArguments(const ClipOutput& output) {
  std::vector<std::string> arguments = RangeArguments(output.soundRange);
  const std::vector<std::string> input = InputArguments(output.soundFrom);
  arguments.insert(arguments.end(), input.begin(), input.end());
  // Input 0 is the frame pipe and input 1 the sound file. Naming both turns off ffmpeg's own
  // stream selection, which would take one sound stream at most; "1:a" takes all of them.
  arguments.insert(arguments.end(), {"-map", "0:v", "-map", "1:a"});
  if (output.sound.action == SoundAction::kEncode) {
    if (!output.sound.encoder.empty()) arguments.insert(arguments.end(), {"-c:a", output.sound.encoder});
    return arguments;
  }
  arguments.insert(arguments.end(), {"-c:a", "copy"});
  // Copied packets from before the start would play before the first frame.
  if (output.soundRange.start > 0.0 && !output.sound.containerCutsSound)
    arguments.insert(arguments.end(), {"-copypriorss", "0"});
  return arguments;
}

}  // namespace

bool CheckFrameSize(int width, int height, std::string* error) {
  // The long long margin makes the sums and the product 64-bit. For 16255 x 16255 the product is
  // 16383 x 16383 = 268402689, which passes; 16256 x 16256 gives exactly 268435456 and is refused.
  if ((width + kFfmpegMargin) * (height + kFfmpegMargin) < kFfmpegMostSpan) return true;
  *error = "frames of " + std::to_string(width) + " x " + std::to_string(height) +
           " are larger than ffmpeg takes: (width + 128) x (height + 128) must stay under " +
           std::to_string(kFfmpegMostSpan) + ", as 16255 x 16255 does";
  return false;
}

std::vector<std::string> EncodeCommand(const ClipOutput& output, const std::string& temporary) {
  std::vector<std::string> command = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-f",
                                      "rawvideo", "-pix_fmt",
                                      // Frames without a codec are premultiplied: over black, a
                                      // picture takes no alpha from them.
                                      output.onePicture && output.codec.empty() ? "rgb0" : "rgba", "-s",
                                      std::to_string(output.width) + "x" + std::to_string(output.height),
                                      "-framerate", output.rate.text, "-i", "pipe:0"};
  // The sound input is added after the pipe, since the maps count inputs in the order of their
  // "-i".
  if (output.sound.action != SoundAction::kNone && !output.soundFrom.empty()) {
    const std::vector<std::string> sound = SoundArguments(output);
    command.insert(command.end(), sound.begin(), sound.end());
  }
  // A named codec gets no pixel format here, and neither does a single picture; only a clip left
  // to ffmpeg's choice of encoder gets its container's format.
  if (!output.codec.empty()) {
    command.insert(command.end(), {"-c:v", output.codec});
  } else if (!output.onePicture) {
    command.insert(command.end(), {"-pix_fmt", DefaultPixelFormat(output.path)});
  }
  if (!output.pixelAspect.empty()) command.insert(command.end(), {"-vf", "setsar=" + output.pixelAspect});
  command.insert(command.end(), output.videoOptions.begin(), output.videoOptions.end());
  // One file, whatever its name holds: not a numbered sequence.
  if (output.onePicture) command.insert(command.end(), {"-frames:v", "1", "-update", "1"});
  // The "-y" lets ffmpeg overwrite a leftover file of this name; under "-nostdin" it could not ask
  // and would give up.
  command.insert(command.end(), {"-y", LocalFileArgument(temporary)});
  return command;
}

bool ClipWriter::Open(const ClipOutput& output, std::string* error) {
  shownPath_ = output.path;
  path_ = ReplacedPath(output.path);
  temporary_ = TemporaryPath(path_, ThisProcessId());
  width_ = output.width;
  height_ = output.height;
  // Noted before ffmpeg starts, so the file never exists without being noted; Finish and Abandon
  // take the note back.
  NoteTemporaryFile(temporary_);
  return StartFfmpegProgram(&encoder_, EncodeCommand(output, temporary_), ChildPipe::kToChild, error);
}

std::string ClipWriter::Failure(const std::string& fallback) const {
  const std::string said = encoder_.ErrorOutput();
  const std::string start = "ffmpeg could not write '" + shownPath_ + "': ";
  // Recognised by ffmpeg's own wording, so other wording falls through to the plain message. The
  // suggested size rounds odd sides up: 1919 x 1080 becomes 1920x1080.
  if (said.find("not divisible by 2") != std::string::npos) {
    const auto even = [](int side) { return std::to_string(side + side % 2); };
    return start + "its encoder takes even sides only, and the frames are " + std::to_string(width_) + " x " +
           std::to_string(height_) + ". Give --size " + even(width_) + "x" + even(height_) +
           ", or a codec that takes odd sides (--codec ffv1)";
  }
  return start + (said.empty() ? "ffmpeg " + fallback : said);
}

bool ClipWriter::Write(const Picture& frame, std::string* error) {
  if (encoder_.Write(frame.rgba.data(), frame.rgba.size())) return true;
  std::string failure;
  // Waits for ffmpeg to end before Failure reads its error output, so the message can carry the
  // real cause and not just the broken pipe.
  encoder_.Finish(&failure);
  *error = Failure(failure.empty() ? "stopped taking frames" : failure);
  Abandon();
  return false;
}

bool ClipWriter::Finish(std::string* error) {
  std::string failure;
  if (!encoder_.Finish(&failure)) {
    *error = Failure(failure);
    Abandon();
    return false;
  }
  // Must come before the rename, after which the replaced file and its permissions can no longer
  // be read.
  KeepPermissions(path_, temporary_);
  std::error_code code;
  std::filesystem::rename(temporary_, path_, code);
  if (!code) {
    ForgetTemporaryFile(temporary_);
    return true;
  }
  *error = "cannot put the clip at '" + shownPath_ + "': " + code.message();
  Abandon();
  return false;
}

void ClipWriter::Abandon() {
  // Stopped before the removal, so that ffmpeg cannot go on writing the file. A failed removal is
  // ignored, since ffmpeg may have ended before creating it.
  encoder_.Stop();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
  ForgetTemporaryFile(temporary_);
}

}  // namespace fxhost
