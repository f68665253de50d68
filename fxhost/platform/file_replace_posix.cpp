/*
 * Writes the bytes to a temporary file, gives it the target's permission bits and renames it over
 * the target, so that a reader finds the old contents or the new, never a part. The temporary name
 * stays noted from before the file is created until it is renamed or removed. Each failing step
 * ends in a message and false.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fxhost/platform/abrupt_end.h"
#include "fxhost/platform/file_replace.h"
#include "fxhost/platform/output_path.h"
#include "fxhost/platform/temporary_name.h"

namespace fxhost {
namespace {

// Permissions of a new file before the umask, as any program that creates a file asks.
constexpr mode_t kNewFileMode = 0666;

bool WriteAll(int descriptor, const std::vector<std::uint8_t>& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    // write may take fewer bytes than asked, so the next round goes on from here.
    written += static_cast<size_t>(count);
  }
  return true;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string* message) {
  // A link stays a link: its target gets the contents.
  const std::string target = ReplacedPath(path);
  const std::string temporary = TemporaryPath(target, getpid());
  NoteTemporaryFile(temporary);
  const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (descriptor < 0) {
    *message = std::strerror(errno);
    // O_EXCL makes open fail when the name is taken, so nothing is unlinked here: a file of that
    // name is not this call's.
    ForgetTemporaryFile(temporary);
    return false;
  }
  const bool written = WriteAll(descriptor, bytes);
  const int writeError = errno;
  const bool closed = close(descriptor) == 0;
  // Done before the rename, so that the target never appears with the new file's default bits.
  KeepPermissions(target, temporary);
  const bool renamed = written && closed && std::rename(temporary.c_str(), target.c_str()) == 0;
  if (!renamed) {
    *message = std::strerror(written && closed ? errno : writeError);
    unlink(temporary.c_str());
  }
  ForgetTemporaryFile(temporary);
  return renamed;
}

void KeepPermissions(const std::string& path, const std::string& temporary) {
  constexpr mode_t kPermissionBits = 07777;
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    chmod(temporary.c_str(), existing.st_mode & kPermissionBits);
}

}  // namespace fxhost
