/*
 * Keeps scratch data in a file that has no name once opened, so closing the descriptor is what
 * frees it. Append writes at the descriptor's own position while ReadAt uses pread, which leaves
 * that position alone, so reads may come between appends.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fxhost/platform/scratch_file.h"
#include "fxhost/platform/temporary_file.h"

namespace fxhost {

bool ScratchFile::Open(const char* prefix, std::string* error) {
  Close();
  file_ = OpenUnlinkedTemporaryFile(prefix);
  if (file_ < 0) *error = std::strerror(errno);
  return file_ >= 0;
}

bool ScratchFile::Append(const std::uint8_t* data, size_t size, std::string* error) {
  const int file = static_cast<int>(file_);
  while (size > 0) {
    const ssize_t written = write(file, data, size);
    // A signal came before any byte was written, so the same piece is tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      *error = written < 0 ? std::strerror(errno) : "nothing could be written";
      return false;
    }
    // write may take only part of the data; the loop goes on with the rest.
    data += written;
    size -= static_cast<size_t>(written);
    size_ += static_cast<std::uint64_t>(written);
  }
  return true;
}

bool ScratchFile::ReadAt(std::uint64_t offset, std::uint8_t* data, size_t size) const {
  const int file = static_cast<int>(file_);
  size_t done = 0;
  while (done < size) {
    const ssize_t count = pread(file, data + done, size - done, static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    // Zero means the file ended before `size` bytes were read.
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

void ScratchFile::Close() {
  if (file_ >= 0) close(static_cast<int>(file_));
  file_ = -1;
  size_ = 0;
}

}  // namespace fxhost
