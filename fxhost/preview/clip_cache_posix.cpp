/*
 * Keeps a clip's decoded frames in a temporary file through plain POSIX calls. Fill appends frames
 * of equal size with write, and Read fetches one with pread at its index times FrameBytes. The
 * descriptor and the frame count belong together: Close resets both, and Fill calls it before
 * starting on a clip.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fxhost/clips/clip_reader.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/platform/temporary_file.h"
#include "fxhost/preview/clip_cache.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

constexpr std::uint64_t kChannels = 4;
constexpr int kMaxFrames = 1 << 30;


}  // namespace

bool ClipCache::Fill(const std::string& path, const ClipInfo& info, std::uint64_t maxBytes, std::string* note,
                     std::string* error) {
  Close();
  width_ = info.width;
  height_ = info.height;
  file_ = OpenUnlinkedTemporaryFile("fxhost-preview");
  // errno is turned into text at once, before another call can change it.
  if (file_ < 0) {
    *error = std::string("cannot make a temporary file for the clip's frames: ") + std::strerror(errno);
    return false;
  }
  ClipReader reader;
  if (!reader.Open(path, info, info.rate, ClipRange{}, error)) return false;
  Picture frame;
  bool ok = true;
  bool full = false;
  while (ok) {
    // The frame about to be decoded is counted in: with 100 MiB and frames of 8294400 bytes, 12
    // fit and the 13th is not decoded.
    full = (static_cast<std::uint64_t>(frames_) + 1) * FrameBytes() > maxBytes || frames_ >= kMaxFrames;
    if (full) break;
    if (WasInterrupted()) {
      *error = "interrupted";
      ok = false;
    } else if (!reader.Next(&frame, error)) {
      // An empty error text here means that the clip ended, which is a success.
      ok = error->empty();
      break;
    } else {
      ok = Append(frame, error);
    }
  }
  reader.Close();
  // Not even one frame fitted, so there is nothing to show and the limit becomes an error; with
  // some frames kept it is just a note.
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
  const std::uint8_t* data = frame.rgba.data();
  size_t left = frame.rgba.size();
  // write may take only part of a frame, so the rest is offered again from where it stopped.
  while (left > 0) {
    const ssize_t written = write(file_, data, left);
    // A signal that arrives before any byte was written is no failure; the loop in Fill notices an
    // interruption before the next frame.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      *error = std::string("cannot keep the clip's frames in a temporary file: ") + std::strerror(errno);
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  ++frames_;
  return true;
}

std::uint64_t ClipCache::FrameBytes() const {
  return static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_) * kChannels;
}

bool ClipCache::Read(int index, Picture* frame) const {
  if (index < 0 || index >= frames_) return false;
  Picture read{width_, height_, std::vector<std::uint8_t>(FrameBytes())};
  size_t done = 0;
  // Multiplied in 64 bits, since an int would overflow after 2 GiB.
  const off_t start = static_cast<off_t>(static_cast<std::uint64_t>(index) * FrameBytes());
  while (done < read.rgba.size()) {
    // pread leaves the file position alone, so reading does not disturb where write appends.
    const ssize_t count =
        pread(file_, read.rgba.data() + done, read.rgba.size() - done, start + static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    // 0 means that the file ends inside the frame; going on would loop forever.
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  *frame = std::move(read);
  return true;
}

void ClipCache::Close() {
  if (file_ >= 0) close(file_);
  // Makes a second Close harmless: the number may by then belong to another open file.
  file_ = -1;
  frames_ = 0;
}

}  // namespace fxhost
