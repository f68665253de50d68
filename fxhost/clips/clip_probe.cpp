#include "fxhost/clips/clip_probe.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "fxhost/platform/child_process.h"
#include "fxhost/text/number_text.h"
#include "fxhost/text/time_text.h"

namespace fxhost {

std::string LocalFileArgument(const std::string& path) { return "file:" + path; }

namespace {

using Json = nlohmann::json;

constexpr size_t kMostProbeBytes = 1 << 20;
constexpr long long kQuarterTurn = 90;
constexpr const char* kInstallHint = " (fxhost runs Debian's ffmpeg for clips: bash scripts/setup.sh video)";

// What ffprobe reports: each stream's kind, codec, size, rates, frame count, length and turn, and
// the file's length.
constexpr const char* kProbeEntries =
    "stream=codec_type,codec_name,width,height,r_frame_rate,avg_frame_rate,nb_frames,duration:"
    "stream_side_data=rotation:stream_tags=rotate,DURATION:format=duration";

std::vector<std::string> ProbeCommand(const std::string& path) {
  return {"ffprobe", "-v",   "error", "-show_entries",        kProbeEntries,
          "-of",     "json", "-i",    LocalFileArgument(path)};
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
  if (std::llabs(Rotation(stream)) % (2 * kQuarterTurn) == kQuarterTurn) std::swap(info->width, info->height);
  if (!ParseFrameRate(TextField(stream, "avg_frame_rate"), &info->rate) &&
      !ParseFrameRate(TextField(stream, "r_frame_rate"), &info->rate)) {
    return false;
  }
  info->frames = static_cast<long long>(NumberField(stream, "nb_frames"));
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
  if (!probe.Start(ProbeCommand(path), ChildPipe::kFromChild, error)) {
    if (ChildProcessesSupported()) *error += kInstallHint;
    return false;
  }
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
