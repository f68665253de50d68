#include "fxhost/clips/clip_writer.h"

#include <filesystem>
#include <system_error>

#include "fxhost/platform/abrupt_end.h"
#include "fxhost/platform/file_replace.h"
#include "fxhost/platform/temporary_name.h"

namespace fxhost {
namespace {

// The sound's input and what becomes of it: copied or encoded (by ffmpeg's choice of encoder
// when the plan names none).
std::vector<std::string> SoundArguments(const ClipOutput& output) {
  std::vector<std::string> arguments = RangeArguments(output.soundRange);
  arguments.insert(arguments.end(),
                   {"-i", LocalFileArgument(output.soundFrom), "-map", "0:v", "-map", "1:a"});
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

std::vector<std::string> EncodeCommand(const ClipOutput& output, const std::string& temporary) {
  std::vector<std::string> command = {"ffmpeg",
                                      "-nostdin",
                                      "-hide_banner",
                                      "-loglevel",
                                      "error",
                                      "-f",
                                      "rawvideo",
                                      "-pix_fmt",
                                      "rgba",
                                      "-s",
                                      std::to_string(output.width) + "x" + std::to_string(output.height),
                                      "-framerate",
                                      output.rate.text,
                                      "-i",
                                      "pipe:0"};
  if (output.sound.action != SoundAction::kNone && !output.soundFrom.empty()) {
    const std::vector<std::string> sound = SoundArguments(output);
    command.insert(command.end(), sound.begin(), sound.end());
  }
  if (output.codec.empty()) {
    command.insert(command.end(), {"-pix_fmt", "yuv420p"});
  } else {
    command.insert(command.end(), {"-c:v", output.codec});
  }
  command.insert(command.end(), output.videoOptions.begin(), output.videoOptions.end());
  command.insert(command.end(), {"-y", LocalFileArgument(temporary)});
  return command;
}

bool ClipWriter::Open(const ClipOutput& output, std::string* error) {
  path_ = output.path;
  temporary_ = TemporaryPath(output.path, ThisProcessId());
  NoteTemporaryFile(temporary_);
  return encoder_.Start(EncodeCommand(output, temporary_), ChildPipe::kToChild, error);
}

std::string ClipWriter::Failure(const std::string& fallback) const {
  const std::string said = encoder_.ErrorOutput();
  return "ffmpeg could not write '" + path_ + "': " + (said.empty() ? "ffmpeg " + fallback : said);
}

bool ClipWriter::Write(const Picture& frame, std::string* error) {
  if (encoder_.Write(frame.rgba.data(), frame.rgba.size())) return true;
  std::string failure;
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
  KeepPermissions(path_, temporary_);
  std::error_code code;
  std::filesystem::rename(temporary_, path_, code);
  if (!code) {
    ForgetTemporaryFile(temporary_);
    return true;
  }
  *error = "cannot put the clip at '" + path_ + "': " + code.message();
  Abandon();
  return false;
}

void ClipWriter::Abandon() {
  encoder_.Stop();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
  ForgetTemporaryFile(temporary_);
}

}  // namespace fxhost
