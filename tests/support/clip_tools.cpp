/*
 * Runs ffmpeg and ffprobe as child processes and turns their standard output into values for the
 * tests. Clip facts come from key=value text, searched line by line, while frames arrive as one
 * run of raw bytes that is cut up by frame size. A failed run is not signalled separately by these
 * readers: it shows up as empty strings, zero numbers or missing frames.
 */
#include "tests/support/clip_tools.h"

#include <sstream>

namespace vmtest {
namespace {

constexpr size_t kChannels = 4;

// "key=value" lines of ffprobe's flat report, the value of the first line with the key.
std::string Field(const std::string& report, const std::string& key) {
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    // The match must start the line and include the equals sign, so asking for "width" does not
    // pick up "coded_width=".
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

std::string StreamReport(const std::string& path, const std::string& stream, const std::string& entries) {
  // Counting frames makes ffprobe read the whole stream, which is what fills nb_read_frames.
  // Dropping the section wrappers leaves bare key=value lines for Field.
  return RunProcess({"/usr/bin/env", "ffprobe", "-v", "error", "-count_frames", "-select_streams", stream,
                     "-show_entries", "stream=" + entries, "-of", "default=noprint_wrappers=1", path})
      .out;
}

}  // namespace

ProcessResult RunFfmpeg(const std::vector<std::string>& arguments) {
  // With -nostdin ffmpeg does not consume the test's own input.
  std::vector<std::string> argv = {"/usr/bin/env", "ffmpeg",    "-nostdin",
                                   "-hide_banner", "-loglevel", "error"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv);
}

std::string ProgramPath(const std::string& name) {
  // The lookup is a shell built-in, so it has to go through sh; its trailing newline is stripped
  // below.
  std::string path = RunProcess({"/bin/sh", "-c", "command -v " + name}).out;
  while (!path.empty() && path.back() == '\n') path.pop_back();
  return path;
}

ClipFacts DescribeClip(const std::string& path) {
  ClipFacts facts;
  const std::string video = StreamReport(path, "v:0", "width,height,r_frame_rate,nb_read_frames");
  facts.width = std::atoi(Field(video, "width").c_str());
  facts.height = std::atoi(Field(video, "height").c_str());
  facts.rate = Field(video, "r_frame_rate");
  facts.frames = std::atoll(Field(video, "nb_read_frames").c_str());
  // Sound needs a second run because the report covers one selected stream at a time.
  facts.audioCodec = Field(StreamReport(path, "a:0", "codec_name"), "codec_name");
  return facts;
}

std::vector<fxhost::Picture> DecodeFrames(const std::string& path, int width, int height) {
  const std::string bytes = RunFfmpeg({"-i", path, "-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"}).out;
  const size_t frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * kChannels;
  std::vector<fxhost::Picture> frames;
  // The size must be the clip's own, as nothing is rescaled: at 4 by 2 a frame is 32 bytes, and a
  // wrong size would cut across frames. A zero size yields no frames instead of looping forever,
  // and an incomplete last frame is dropped.
  for (size_t start = 0; frameBytes > 0 && start + frameBytes <= bytes.size(); start += frameBytes) {
    frames.push_back(fxhost::Picture{
        width, height,
        std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(start + frameBytes))});
  }
  return frames;
}

}  // namespace vmtest
