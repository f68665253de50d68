/*
 * Supplies the Windows separators, extension and folders that LocateProgram searches with, and its
 * test of a program file.
 */
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "fxhost/platform/program_location.h"

namespace fxhost {
namespace {

// The folder of fxhost.exe, where the Windows archive's users put ffmpeg.exe and ffprobe.exe.
std::string OwnFolder() {
  std::vector<char> name(MAX_PATH);
  for (;;) {
    // A returned length equal to the buffer's size means the path was cut off, so the buffer
    // doubles from MAX_PATH until the length is smaller.
    const DWORD length = GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return "";
    if (length < name.size()) {
      const std::string path(name.data(), length);
      const size_t end = path.find_last_of("\\/");
      return end == std::string::npos ? "" : path.substr(0, end);
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace

ProgramPlaces ProgramPlacesHere() {
  ProgramPlaces places;
  const char* path = std::getenv("PATH");
  places.path = path != nullptr ? path : "";
  places.ownFolder = OwnFolder();
  places.separator = ';';
  places.folderEnd = '\\';
  places.extension = ".exe";
  return places;
}

// A file that exists and is not a directory passes; its extension and contents are not looked at.
bool IsProgramFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace fxhost
