// The frames of a clip, decoded by ffmpeg into RGBA and read over a pipe, at a steady rate:
// ffmpeg's fps filter repeats or drops frames so that frame i belongs at time i / rate.
#pragma once

#include <string>

#include "fxhost/clips/clip_probe.h"
#include "fxhost/pictures/picture.h"
#include "fxhost/platform/child_process.h"

namespace fxhost {

// The part of a clip to use: from `start` seconds, for `seconds` (0: to the end).
struct ClipRange {
  double start = 0.0;
  double seconds = 0.0;
};

// The arguments that limit an ffmpeg input to the range, written before its "-i".
std::vector<std::string> RangeArguments(const ClipRange& range);

class ClipReader {
 public:
  // Starts ffmpeg on the clip. False, with *error set, when it cannot be started.
  bool Open(const std::string& path, const ClipInfo& info, const FrameRate& rate, const ClipRange& range,
            std::string* error);
  // The next frame (straight alpha, row 0 at the top). False at the end of the clip, with *error
  // empty; or with *error naming the cause when ffmpeg failed, stopped inside a frame or gave no
  // frame at all.
  bool Next(Picture* frame, std::string* error);
  // Stops ffmpeg when it still runs; a reader left before the clip's end needs it.
  void Close();

  long long Frames() const { return frames_; }
  // Whether Next reached the clip's end, and what ffmpeg said on its way there: decoding errors
  // of a damaged clip, which ffmpeg reports and decodes past; empty for a clip without fault.
  bool Ended() const { return ended_; }
  const std::string& Complaints() const { return complaints_; }

 private:
  bool End(size_t bytesRead, std::string* error);

  ChildProcess decoder_;
  std::string path_;
  double start_ = 0.0;
  int width_ = 0;
  int height_ = 0;
  long long frames_ = 0;  // read so far
  bool ended_ = false;
  std::string complaints_;
};

}  // namespace fxhost
