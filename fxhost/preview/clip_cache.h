// A clip's frames for scrubbing: decoded once by ffmpeg, as fxhost render reads them (at the
// clip's rate from its start), into a scratch file of raw RGBA that goes with the process however
// the process ends. Any frame is read back by its
// offset, so memory holds one frame at a time; the file holds at most a bounded number of bytes.
// Close is explicit; the destructor closes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "fxhost/clips/clip_probe.h"
#include "fxhost/pictures/picture.h"
#include "fxhost/platform/scratch_file.h"

namespace fxhost {

class ClipCache {
 public:
  ClipCache() = default;
  ClipCache(const ClipCache&) = delete;
  ClipCache& operator=(const ClipCache&) = delete;

  // Decodes the clip's frames until its end or until the next frame would take the file past
  // maxBytes; *note then says how much of the clip is kept. False, with *error set, when ffmpeg
  // fails, the file cannot be written, or Ctrl-C or SIGTERM came.
  bool Fill(const std::string& path, const ClipInfo& info, std::uint64_t maxBytes, std::string* note,
            std::string* error);
  void Close();

  int Frames() const { return frames_; }
  // Frame `index` (straight alpha, row 0 at the top). False when the file cannot be read.
  bool Read(int index, Picture* frame) const;

 private:
  bool Append(const Picture& frame, std::string* error);
  std::uint64_t FrameBytes() const;

  ScratchFile file_;
  int width_ = 0;
  int height_ = 0;
  int frames_ = 0;
};

}  // namespace fxhost
