/*
 * Puts a process mark between a file's stem and its extension, cutting only the stem when needed.
 */
#include "fxhost/platform/temporary_name.h"

#include <filesystem>

namespace fxhost {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest start of the text of at most `bytes` bytes that ends between characters.
std::string CutAtCharacter(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[end] is the first byte dropped: cutting a two-byte character at 1 moves end back to 0.
  size_t end = bytes;
  while (end > 0 && IsContinuationByte(text[end])) --end;
  return text.substr(0, end);
}

}  // namespace

std::string TemporaryPath(const std::string& path, long long processId) {
  const std::filesystem::path file(path);
  const std::string mark = ".partial-" + std::to_string(processId);
  const std::string extension = file.extension().string();
  const size_t kept = mark.size() + extension.size();
  const std::string stem = file.stem().string();
  // ".partial-1234" and ".mp4" take 17 bytes, leaving the stem 238; the test stops the unsigned
  // subtraction from wrapping.
  const std::string shortened = kept < kMaxNameBytes ? CutAtCharacter(stem, kMaxNameBytes - kept) : stem;
  std::filesystem::path temporary = file;
  temporary.replace_filename(shortened + mark + extension);
  return temporary.string();
}

}  // namespace fxhost
