/*
 * Decodes a clip into RGBA pictures by running ffmpeg with its output on a pipe and cutting that
 * stream into frames by byte count. Open resets what was kept of an earlier clip and starts the
 * process, then Next is called until it returns false. A short read goes to End, which tells the
 * clip's normal end from a failure.
 */
#include "fxhost/clips/clip_reader.h"

#include "fxhost/clips/ffmpeg_programs.h"
#include "fxhost/text/time_text.h"

namespace fxhost {
namespace {

constexpr size_t kChannels = 4;

}  // namespace

std::vector<std::string> RangeArguments(const ClipRange& range) {
  std::vector<std::string> arguments;
  // A zero leaves its option out: start 2.5 with seconds 0 gives only "-ss", so decoding runs on
  // to the clip's end.
  if (range.start > 0.0) arguments.insert(arguments.end(), {"-ss", SecondsArgument(range.start)});
  if (range.seconds > 0.0) arguments.insert(arguments.end(), {"-t", SecondsArgument(range.seconds)});
  return arguments;
}

bool ClipReader::Open(const std::string& path, const ClipInfo& info, const FrameRate& rate,
                      const ClipRange& range, std::string* error) {
  path_ = path;
  start_ = range.start;
  width_ = info.width;
  height_ = info.height;
  frames_ = 0;
  ended_ = false;
  complaints_.clear();
  std::vector<std::string> command = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error"};
  const std::vector<std::string> limits = RangeArguments(range);
  command.insert(command.end(), limits.begin(), limits.end());
  // ffmpeg reads "-c:v" ahead of "-i" as the decoder; after the input it would name the output's
  // encoder.
  if (!info.alphaDecoder.empty()) command.insert(command.end(), {"-c:v", info.alphaDecoder});
  const std::vector<std::string> input = InputArguments(path);
  command.insert(command.end(), input.begin(), input.end());
  command.insert(command.end(), {"-map", "0:v:0", "-vf", "fps=" + rate.text, "-f", "rawvideo", "-pix_fmt",
                                 "rgba", "pipe:1"});
  return StartFfmpegProgram(&decoder_, command, ChildPipe::kFromChild, error);
}

bool ClipReader::Next(Picture* frame, std::string* error) {
  error->clear();
  // Raw video carries no frame headers, so width_ and height_ must match what ffmpeg sends: 1920 x
  // 1080 takes 8294400 bytes. The cast comes first so that the product is not computed in int.
  Picture read{width_, height_, std::vector<std::uint8_t>(static_cast<size_t>(width_) * height_ * kChannels)};
  const size_t count = decoder_.Read(read.rgba.data(), read.rgba.size());
  if (count < read.rgba.size()) return End(count, error);
  ++frames_;
  *frame = std::move(read);
  return true;
}

bool ClipReader::End(size_t bytesRead, std::string* error) {
  std::string failure;
  const bool finished = decoder_.Finish(&failure);
  const std::string said = decoder_.ErrorOutput();
  const std::string reason = said.empty() ? "ffmpeg " + failure : said;
  if (!finished) {
    *error = "ffmpeg could not decode '" + path_ + "': " + reason;
  } else if (bytesRead > 0) {
    *error = "ffmpeg stopped inside frame " + std::to_string(frames_ + 1) + " of '" + path_ + "' (" +
             std::to_string(bytesRead) + " of " +
             std::to_string(static_cast<size_t>(width_) * height_ * kChannels) + " bytes)";
  } else if (frames_ == 0) {
    *error = "ffmpeg decoded no frame of '" + path_ + "'" + (said.empty() ? "" : ": " + said) +
             (start_ > 0.0 ? " (does --start lie past its end?)" : "");
  } else {
    // The one path that returns false with *error still empty, as Next cleared it.
    ended_ = true;
    complaints_ = said;
  }
  return false;
}

void ClipReader::Close() { decoder_.Stop(); }

}  // namespace fxhost
