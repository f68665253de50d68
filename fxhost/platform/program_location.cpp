/*
 * Turns a program's name into a path by trying places in a fixed order: the file the user named, a
 * name that already holds a folder, fxhost's own folder, then PATH. LocateProgram gets the places
 * and the file test as arguments and asks the system nothing itself. LocateOnPath calls it with
 * this system's places, less fxhost's own folder.
 */
#include "fxhost/platform/program_location.h"

#include <algorithm>
#include <vector>

namespace fxhost {
namespace {

// The size test comes first because the subtraction would wrap for a shorter text; an empty ending
// matches any text.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<std::string> Folders(const std::string& path, char separator) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= path.size()) {
    // With no separator left, find returns npos and min turns it into the text's end, so the last
    // folder is kept: "/bin::/usr/bin" gives "/bin" and "/usr/bin".
    const size_t end = std::min(path.find(separator, start), path.size());
    // An empty entry would mean the current folder, where an input's folder may lie: not searched.
    if (end > start) folders.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

// The folder must not be empty, since its last character is read; LocateProgram passes only
// non-empty ones.
std::string InFolder(std::string folder, const std::string& file, char folderEnd) {
  if (folder.back() != folderEnd && folder.back() != '/') folder += folderEnd;
  return folder + file;
}

}  // namespace

bool LocateProgram(const std::string& name, const ProgramPlaces& places,
                   const std::function<bool(const std::string&)>& isProgram, std::string* found,
                   std::string* error) {
  if (!places.named.empty()) {
    if (isProgram(places.named)) {
      *found = places.named;
      return true;
    }
    *error = places.variable + " names '" + places.named + "', which is not a program";
    return false;
  }
  const bool hasFolder =
      name.find('/') != std::string::npos || name.find(places.folderEnd) != std::string::npos;
  // Not tested with isProgram: a wrong path is still reported as found here.
  if (hasFolder) {
    *found = name;
    return true;
  }
  // With ".exe" as the extension, "ffmpeg" becomes "ffmpeg.exe" and "ffmpeg.exe" stays; an empty
  // extension changes nothing.
  const std::string file = EndsWith(name, places.extension) ? name : name + places.extension;
  std::vector<std::string> folders;
  if (!places.ownFolder.empty()) folders.push_back(places.ownFolder);
  for (const std::string& folder : Folders(places.path, places.separator)) folders.push_back(folder);
  for (const std::string& folder : folders) {
    const std::string candidate = InFolder(folder, file, places.folderEnd);
    if (isProgram(candidate)) {
      *found = candidate;
      return true;
    }
  }
  const std::string fxhost = "fxhost" + places.extension;
  *error = places.ownFolder.empty()
               ? "it is not on PATH"
               : "it is neither beside " + fxhost + " (in '" + places.ownFolder + "') nor on PATH";
  // Without a variable to suggest, as when LocateOnPath calls, the message ends with where the
  // search looked.
  if (places.variable.empty()) return false;
  *error += places.ownFolder.empty() ? ": install the " + places.package + " package"
                                     : ": put " + file + " beside " + fxhost;
  *error += ", or name the program with the environment variable " + places.variable;
  return false;
}

bool LocateOnPath(const std::string& name, std::string* found, std::string* error) {
  ProgramPlaces places = ProgramPlacesHere();
  places.ownFolder.clear();
  return LocateProgram(name, places, IsProgramFile, found, error);
}

}  // namespace fxhost
