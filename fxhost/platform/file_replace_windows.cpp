/*
 * Writes the bytes to a temporary file and moves it over the target in one call, so the target is
 * not touched until the contents are complete and the handle is closed. The temporary name is
 * noted before creation and forgotten on each way out. No permissions are copied here.
 */
#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "fxhost/platform/abrupt_end.h"
#include "fxhost/platform/error_text_windows.h"
#include "fxhost/platform/file_replace.h"
#include "fxhost/platform/output_path.h"
#include "fxhost/platform/temporary_name.h"

namespace fxhost {
namespace {

bool WriteAll(HANDLE file, const std::vector<std::uint8_t>& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    // WriteFile counts in a DWORD, so larger contents go in pieces: 5 GiB (5368709120 bytes) takes
    // a chunk of 4294967295 and then one of 1073741825.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, MAXDWORD));
    DWORD count = 0;
    if (!WriteFile(file, bytes.data() + written, chunk, &count, nullptr) || count == 0) return false;
    written += count;
  }
  return true;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string* message) {
  // A link stays a link: its target gets the contents.
  const std::string target = ReplacedPath(path);
  const std::string temporary = TemporaryPath(target, GetCurrentProcessId());
  NoteTemporaryFile(temporary);
  const HANDLE file =
      CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *message = WindowsErrorText(GetLastError());
    // CREATE_NEW refuses an existing name, so a file found there is left alone.
    ForgetTemporaryFile(temporary);
    return false;
  }
  const bool written = WriteAll(file, bytes);
  // Read before CloseHandle, which may replace the thread's last error.
  const DWORD writeError = GetLastError();
  const bool closed = CloseHandle(file) != FALSE;
  const bool moved =
      written && closed &&
      MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!moved) {
    *message = WindowsErrorText(written && closed ? GetLastError() : writeError);
    DeleteFileA(temporary.c_str());
  }
  ForgetTemporaryFile(temporary);
  return moved;
}

void KeepPermissions(const std::string& /*path*/, const std::string& /*temporary*/) {}

}  // namespace fxhost
