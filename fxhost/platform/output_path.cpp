/*
 * Works out which file a write would really replace and tries the place beforehand.
 * CheckWritablePath resolves links with ReplacedPath first, so that the name, the folder and the
 * trial file all concern the final target, and runs the plain look-ups before the test that
 * creates a file. Its messages still quote the path as the caller gave it.
 */
#include "fxhost/platform/output_path.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "fxhost/platform/abrupt_end.h"
#include "fxhost/platform/child_process.h"
#include "fxhost/platform/temporary_name.h"

namespace fxhost {
namespace {

// As many links as a system follows before it gives up (Linux's limit).
constexpr int kMostLinks = 40;

}  // namespace

std::string ReplacedPath(const std::string& path) {
  std::filesystem::path current(path);
  std::error_code code;
  // A missing file is not a symlink, so a dangling link ends the loop at its target; links in a
  // circle end it after 40 hops.
  for (int hop = 0; hop < kMostLinks && std::filesystem::is_symlink(current, code); ++hop) {
    const std::filesystem::path target = std::filesystem::read_symlink(current, code);
    if (code) break;
    // A relative target counts from the link's own folder: /out/a.mp4 linking to b/c.mp4 gives
    // /out/b/c.mp4.
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current.string();
}

bool CheckWritablePath(const std::string& path, std::string* error) {
  const std::filesystem::path target(ReplacedPath(path));
  const std::string name = target.filename().string();
  const std::string prefix = "cannot write '" + path + "': ";
  std::error_code code;
  // A path ending in a slash, such as "out/", has an empty file name.
  if (name.empty() || std::filesystem::is_directory(target, code)) {
    *error = prefix + "it is a directory; give the name of a file";
    return false;
  }
  if (name.size() > kMaxNameBytes) {
    *error = prefix + "its name is " + std::to_string(name.size()) +
             " bytes long; a file name takes at most " + std::to_string(kMaxNameBytes);
    return false;
  }
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const std::filesystem::file_status status = std::filesystem::status(folder, code);
  if (!std::filesystem::exists(status) || !std::filesystem::is_directory(status)) {
    *error = prefix + "its folder '" + folder.string() + "' " +
             (std::filesystem::exists(status) ? "is not a folder" : "does not exist");
    return false;
  }
  const std::string probe = TemporaryPath(target.string(), ThisProcessId());
  // Noted before the file is made and forgotten only after its removal, so it never exists
  // unnoted.
  NoteTemporaryFile(probe);
  errno = 0;
  const bool made = static_cast<bool>(std::ofstream(probe, std::ios::binary));
  // Saved before the removal below can change errno; zero leaves the reason out of the message.
  const int cause = errno;
  std::filesystem::remove(probe, code);
  ForgetTemporaryFile(probe);
  if (made) return true;
  *error = prefix + "its folder '" + folder.string() + "' cannot be written" +
           (cause != 0 ? std::string(": ") + std::strerror(cause) : "");
  return false;
}

}  // namespace fxhost
