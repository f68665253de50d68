/*
 * Keeps scratch data in a temporary file that Windows deletes when its handle is closed. Each
 * transfer carries its own offset through At: Append writes at size_, which grows with each write,
 * and ReadAt reads where the caller asks. Reads and appends can therefore alternate, although both
 * move the handle's file position.
 */
#include <windows.h>

#include <algorithm>

#include "fxhost/platform/error_text_windows.h"
#include "fxhost/platform/scratch_file.h"

namespace fxhost {
namespace {

HANDLE AsHandle(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

// A transfer at `offset`: the handle is synchronous, so the OVERLAPPED only places it.
OVERLAPPED At(std::uint64_t offset) {
  // The offset is split into two 32-bit halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

}  // namespace

bool ScratchFile::Open(const char* prefix, std::string* error) {
  Close();
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  // GetTempFileNameW uses at most three characters of the prefix, so no more are widened.
  const std::wstring start(prefix, prefix + std::min<size_t>(std::char_traits<char>::length(prefix), 3));
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, start.c_str(), 0, name) == 0) {
    *error = WindowsErrorText(GetLastError());
    return false;
  }
  // GetTempFileNameW, given 0 as its number, has already created the file, so it is opened over
  // with CREATE_ALWAYS and must be deleted by hand if that fails.
  const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = WindowsErrorText(GetLastError());
    DeleteFileW(name);
    return false;
  }
  file_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

bool ScratchFile::Append(const std::uint8_t* data, size_t size, std::string* error) {
  while (size > 0) {
    OVERLAPPED at = At(size_);
    DWORD written = 0;
    // WriteFile counts in 32 bits, so large data goes out in pieces of at most 1 GiB; 2.5 GiB
    // takes at least three.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    if (!WriteFile(AsHandle(file_), data, chunk, &written, &at) || written == 0) {
      *error = WindowsErrorText(GetLastError());
      return false;
    }
    data += written;
    size -= written;
    size_ += written;
  }
  return true;
}

bool ScratchFile::ReadAt(std::uint64_t offset, std::uint8_t* data, size_t size) const {
  size_t done = 0;
  while (done < size) {
    OVERLAPPED at = At(offset + done);
    DWORD count = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    if (!ReadFile(AsHandle(file_), data + done, chunk, &count, &at) || count == 0) return false;
    done += count;
  }
  return true;
}

void ScratchFile::Close() {
  // Closing the handle also deletes the file, so its contents are gone from here on.
  if (file_ != -1) CloseHandle(AsHandle(file_));
  file_ = -1;
  size_ = 0;
}

}  // namespace fxhost
