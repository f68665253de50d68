// A scratch file that leaves nothing behind: made in the temporary folder and gone when it is
// closed, however fxhost ends (unlinked at once on Linux; delete-on-close on Windows). Written by
// appending and read back at any offset. Close is explicit; the destructor closes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fxhost {

class ScratchFile {
 public:
  ScratchFile() = default;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // A new file named after `prefix`. False, with the system's reason in *error, when it cannot be
  // made; an open one is closed first.
  bool Open(const char* prefix, std::string* error);
  // Writes every byte at the end. False, with the system's reason in *error, when it cannot.
  bool Append(const std::uint8_t* data, size_t size, std::string* error);
  // Reads `size` bytes from `offset`; false when they are not all there.
  bool ReadAt(std::uint64_t offset, std::uint8_t* data, size_t size) const;
  void Close();

 private:
  std::intptr_t file_ = -1;  // the descriptor (Linux) or handle (Windows), -1 for none
  std::uint64_t size_ = 0;
};

}  // namespace fxhost
