// Where fxhost finds a program it runs by name (ffmpeg, ffprobe): the places are the system's
// (platform files), the search itself is one pure function that both platforms build.
#pragma once

#include <functional>
#include <string>

namespace fxhost {

struct ProgramPlaces {
  // The environment variable that names the program ("FXHOST_FFMPEG"), and its value: when set,
  // the only place looked at, so that a user's choice is never passed over silently.
  std::string variable;
  std::string named;
  std::string package;  // the system's package that brings it, for the message when it is missing
  // fxhost's own folder, looked in before PATH where users put tools beside the program (the
  // Windows archive); empty: not looked in.
  std::string ownFolder;
  std::string path;       // PATH's value
  char separator = ':';   // between PATH's folders
  char folderEnd = '/';   // between a folder and a name
  std::string extension;  // ".exe" on Windows: added to a name that has none
};

// The program `name` ("ffmpeg") at the first place that holds one, where `isProgram` says a path
// is a program that can be run. False, with *error saying where it was looked for and where to put
// it, when none does. A name that holds a folder is taken as it is.
bool LocateProgram(const std::string& name, const ProgramPlaces& places,
                   const std::function<bool(const std::string&)>& isProgram, std::string* found,
                   std::string* error);

// The program `name` as a child is started by: a path as it is, a name on PATH alone.
bool LocateOnPath(const std::string& name, std::string* found, std::string* error);

// This system's places: PATH, and on Windows fxhost's own folder; the rest is the caller's. And
// its test of a program file. Platform files.
ProgramPlaces ProgramPlacesHere();
bool IsProgramFile(const std::string& path);

}  // namespace fxhost
