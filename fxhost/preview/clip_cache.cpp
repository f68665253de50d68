/*
 * Stores a clip's decoded frames one after another in a scratch file and reads any of them back by
 * index. Fill decodes and appends until the clip ends, the limit is reached or something fails;
 * Read finds a frame at its index times FrameBytes, so all frames must have the size set at the
 * start of Fill.
 */
#include "fxhost/preview/clip_cache.h"

#include "fxhost/clips/clip_reader.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

constexpr std::uint64_t kChannels = 4;
// Keeps the int frame count far from overflow, however large maxBytes is.
constexpr int kMaxFrames = 1 << 30;

}  // namespace

bool ClipCache::Fill(const std::string& path, const ClipInfo& info, std::uint64_t maxBytes, std::string* note,
                     std::string* error) {
  // Drops the frames of an earlier clip, so that the count and the offsets start again at 0.
  Close();
  width_ = info.width;
  height_ = info.height;
  std::string reason;
  if (!file_.Open("fxhost-preview", &reason)) {
    *error = "cannot make a temporary file for the clip's frames: " + reason;
    return false;
  }
  ClipReader reader;
  if (!reader.Open(path, info, info.rate, ClipRange{}, error)) return false;
  Picture frame;
  bool ok = true;
  bool full = false;
  while (ok) {
    // Tested before decoding, so the file does not pass the limit. At 1920x1080 a frame takes
    // 8294400 bytes, so 1024 MiB holds 129 frames.
    full = (static_cast<std::uint64_t>(frames_) + 1) * FrameBytes() > maxBytes || frames_ >= kMaxFrames;
    if (full) break;
    if (WasInterrupted()) {
      *error = "interrupted";
      ok = false;
    } else if (!reader.Next(&frame, error)) {
      // Next answers false both at the clip's end and on failure; only an error text marks the
      // failure.
      ok = error->empty();
      break;
    } else {
      ok = Append(frame, error);
    }
  }
  reader.Close();
  if (ok && full && frames_ == 0) {
    *error = "a frame of '" + path + "' takes more than the " + std::to_string(maxBytes >> 20) +
             " MiB the preview keeps";
    ok = false;
  } else if (ok && full) {
    *note = "the preview keeps the first " + std::to_string(frames_) + " frames (" +
            NumberText(frames_ / info.rate.perSecond) + " s) of '" + path +
            "': " + std::to_string(maxBytes >> 20) + " MiB of decoded frames";
  }
  return ok;
}

bool ClipCache::Append(const Picture& frame, std::string* error) {
  std::string reason;
  if (!file_.Append(frame.rgba.data(), frame.rgba.size(), &reason)) {
    *error = "cannot keep the clip's frames in a temporary file: " + reason;
    return false;
  }
  // Counted after the whole frame is stored, so Read does not accept a partly written one.
  ++frames_;
  return true;
}

std::uint64_t ClipCache::FrameBytes() const {
  return static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_) * kChannels;
}

bool ClipCache::Read(int index, Picture* frame) const {
  if (index < 0 || index >= frames_) return false;
  // Read into a local picture, so *frame stays unchanged on failure.
  Picture read{width_, height_, std::vector<std::uint8_t>(FrameBytes())};
  if (!file_.ReadAt(static_cast<std::uint64_t>(index) * FrameBytes(), read.rgba.data(), read.rgba.size()))
    return false;
  *frame = std::move(read);
  return true;
}

void ClipCache::Close() {
  file_.Close();
  frames_ = 0;
}

}  // namespace fxhost
