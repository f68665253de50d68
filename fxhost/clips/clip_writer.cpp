#include "fxhost/clips/clip_writer.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fxhost {
namespace {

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
  if (!output.soundFrom.empty()) {
    const std::vector<std::string> limits = RangeArguments(output.range);
    command.insert(command.end(), limits.begin(), limits.end());
    command.insert(command.end(), {"-i", LocalFileArgument(output.soundFrom), "-map", "0:v", "-map", "1:a?",
                                   "-c:a", "copy"});
  }
  if (output.codec.empty()) {
    command.insert(command.end(), {"-pix_fmt", "yuv420p"});
  } else {
    command.insert(command.end(), {"-c:v", output.codec});
  }
  command.insert(command.end(), {"-y", LocalFileArgument(temporary)});
  return command;
}

}  // namespace

std::string ClipWriter::TemporaryPath(const std::string& path, long long processId) {
  const std::filesystem::path file(path);
  std::filesystem::path temporary = file;
  temporary.replace_filename(file.stem().string() + ".partial-" + std::to_string(processId) +
                             file.extension().string());
  return temporary.string();
}

bool ClipWriter::Open(const ClipOutput& output, std::string* error) {
  path_ = output.path;
  temporary_ = TemporaryPath(output.path, ThisProcessId());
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
  std::error_code code;
  std::filesystem::rename(temporary_, path_, code);
  if (!code) return true;
  *error = "cannot put the clip at '" + path_ + "': " + code.message();
  Abandon();
  return false;
}

void ClipWriter::Abandon() {
  encoder_.Stop();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

}  // namespace fxhost
