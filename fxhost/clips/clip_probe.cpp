#include "fxhost/clips/clip_probe.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "fxhost/clips/ffmpeg_programs.h"
#include "fxhost/pictures/file_kind.h"
#include "fxhost/platform/child_process.h"
#include "fxhost/text/number_text.h"
#include "fxhost/text/time_text.h"

namespace fxhost {

std::string LocalFileArgument(const std::string& path) { return "file:" + path; }

std::vector<std::string> InputArguments(const std::string& path) {
  std::vector<std::string> arguments;
  if (path.find('%') != std::string::npos && HasPictureName(path))
    arguments = {"-f", "image2", "-pattern_type", "none"};
  arguments.insert(arguments.end(), {"-i", LocalFileArgument(path)});
  return arguments;
}

namespace {

using Json = nlohmann::json;

constexpr size_t kMostProbeBytes = 1 << 20;
constexpr long long kQuarterTurn = 90;

// What ffprobe reports: each stream's kind, codec, size, rates, frame count, length and turn, and
// the file's length.
constexpr const char* kProbeEntries =
    "stream=codec_type,codec_name,width,height,r_frame_rate,avg_frame_rate,nb_frames,duration,"
    "sample_aspect_ratio:stream_side_data=rotation:stream_tags=rotate,DURATION,alpha_mode:format=duration";

// The codecs whose alpha WebM keeps apart from the picture, and the decoders that read it.
constexpr std::pair<const char*, const char*> kAlphaDecoders[] = {{"vp8", "libvpx"}, {"vp9", "libvpx-vp9"}};

std::vector<std::string> ProbeCommand(const std::string& path) {
  std::vector<std::string> command = {"ffprobe",     "-v",  "error", "-show_entries",
                                      kProbeEntries, "-of", "json"};
  const std::vector<std::string> input = InputArguments(path);
  command.insert(command.end(), input.begin(), input.end());
  return command;
}

// ffprobe writes numbers of the container as texts; absent or unreadable ones read as 0.
double NumberField(const Json& object, const char* key) {
  double number = 0.0;
  if (!object.contains(key)) return 0.0;
  const Json& field = object[key];
  if (field.is_number()) return field.get<double>();
  if (field.is_string() && ParseNumberText(field.get<std::string>(), &number) && std::isfinite(number))
    return number;
  return 0.0;
}

std::string TextField(const Json& object, const char* key) {
  return object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : "";
}

// The video stream's own length where the file gives it (sound may run a little longer).
double StreamSeconds(const Json& stream) {
  const double seconds = NumberField(stream, "duration");
  if (seconds > 0.0 || !stream.contains("tags") || !stream["tags"].is_object()) return seconds;
  // "00:00:01.000000000", as Matroska files tag a stream's length.
  double tagged = 0.0;
  return ReadSecondsText(TextField(stream["tags"], "DURATION"), &tagged) == NumberReading::kNumber ? tagged
                                                                                                   : 0.0;
}

// "16/15" from ffprobe's "16:15", the other way round for a picture turned by a quarter; empty for
// square pixels ("1:1") and unknown ones ("0:1", absent).
std::string PixelAspect(const Json& stream, bool turned) {
  const std::string text = TextField(stream, "sample_aspect_ratio");
  const size_t colon = text.find(':');
  long width = 0;
  long height = 0;
  if (colon == std::string::npos || !ParseNumberText(text.substr(0, colon), &width) ||
      !ParseNumberText(text.substr(colon + 1), &height) || width <= 0 || height <= 0 || width == height)
    return "";
  if (turned) std::swap(width, height);
  return std::to_string(width) + "/" + std::to_string(height);
}

std::string AlphaDecoder(const Json& stream) {
  if (!stream.contains("tags") || !stream["tags"].is_object() ||
      TextField(stream["tags"], "alpha_mode") != "1")
    return "";
  const std::string codec = TextField(stream, "codec_name");
  for (const auto& [name, decoder] : kAlphaDecoders) {
    if (codec == name) return decoder;
  }
  return "";
}

// Degrees the picture is turned by for display, from the display matrix or the older tag.
long long Rotation(const Json& stream) {
  if (stream.contains("side_data_list") && stream["side_data_list"].is_array()) {
    for (const Json& side : stream["side_data_list"]) {
      if (side.is_object() && side.contains("rotation")) return std::llround(NumberField(side, "rotation"));
    }
  }
  if (stream.contains("tags") && stream["tags"].is_object())
    return std::llround(NumberField(stream["tags"], "rotate"));
  return 0;
}

bool ReadVideoStream(const Json& stream, ClipInfo* info) {
  info->width = static_cast<int>(NumberField(stream, "width"));
  info->height = static_cast<int>(NumberField(stream, "height"));
  if (info->width <= 0 || info->height <= 0) return false;
  const bool turned = std::llabs(Rotation(stream)) % (2 * kQuarterTurn) == kQuarterTurn;
  if (turned) std::swap(info->width, info->height);
  if (!ParseFrameRate(TextField(stream, "avg_frame_rate"), &info->rate) &&
      !ParseFrameRate(TextField(stream, "r_frame_rate"), &info->rate)) {
    return false;
  }
  info->frames = static_cast<long long>(NumberField(stream, "nb_frames"));
  info->pixelAspect = PixelAspect(stream, turned);
  info->alphaDecoder = AlphaDecoder(stream);
  info->seconds = StreamSeconds(stream);
  info->secondsOfVideo = info->seconds > 0.0;
  return true;
}

// The first video stream and the sound streams of ffprobe's report.
bool ReadReport(const std::string& report, ClipInfo* info) {
  const Json root = Json::parse(report, nullptr, false);
  if (!root.is_object() || !root.contains("streams") || !root["streams"].is_array()) return false;
  bool video = false;
  for (const Json& stream : root["streams"]) {
    const std::string type = TextField(stream, "codec_type");
    if (type == "video" && !video) video = ReadVideoStream(stream, info);
    if (type == "audio") info->soundCodecs.push_back(TextField(stream, "codec_name"));
  }
  if (info->seconds <= 0.0 && root.contains("format") && root["format"].is_object())
    info->seconds = NumberField(root["format"], "duration");
  return video;
}

}  // namespace

bool ParseFrameRate(const std::string& text, FrameRate* rate) {
  const size_t slash = text.find('/');
  double numerator = 0.0;
  double denominator = 1.0;
  const bool read = slash == std::string::npos ? ParseNumberText(text, &numerator)
                                               : ParseNumberText(text.substr(0, slash), &numerator) &&
                                                     ParseNumberText(text.substr(slash + 1), &denominator);
  if (!read || !(numerator > 0.0) || !(denominator > 0.0) || !std::isfinite(numerator / denominator))
    return false;
  *rate = FrameRate{text, numerator / denominator};
  return true;
}

bool ProbeClip(const std::string& path, ClipInfo* info, std::string* error) {
  ChildProcess probe;
  if (!StartFfmpegProgram(&probe, ProbeCommand(path), ChildPipe::kFromChild, error)) return false;
  // The report is a few hundred bytes; one past the limit means something else is answering.
  std::string report(kMostProbeBytes + 1, '\0');
  report.resize(probe.Read(reinterpret_cast<std::uint8_t*>(report.data()), report.size()));
  if (report.size() > kMostProbeBytes) probe.Stop();
  std::string failure;
  if (!probe.Finish(&failure)) {
    const std::string reason = probe.ErrorOutput();
    *error = "'" + path + "' is neither a PNG nor a clip that ffprobe reads: " +
             (reason.empty() ? "ffprobe " + failure : reason);
    return false;
  }
  ClipInfo read;
  if (!ReadReport(report, &read)) {
    *error = "'" + path + "' has no video stream that ffprobe can describe";
    return false;
  }
  *info = read;
  return true;
}

}  // namespace fxhost
