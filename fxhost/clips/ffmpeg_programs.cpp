/*
 * Starts ffmpeg or ffprobe from a command whose first element is the bare program name. That name
 * selects the environment variable that may point to another program, the lookup turns it into a
 * path, and the child is started with the path in its place.
 */
#include "fxhost/clips/ffmpeg_programs.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "fxhost/platform/program_location.h"

namespace fxhost {
namespace {

struct FfmpegProgram {
  const char* name;
  const char* variable;  // names the program to run
};
constexpr FfmpegProgram kPrograms[] = {{"ffmpeg", "FXHOST_FFMPEG"}, {"ffprobe", "FXHOST_FFPROBE"}};
// The system package that brings both.
constexpr const char* kPackage = "ffmpeg";

}  // namespace

bool StartFfmpegProgram(ChildProcess* child, std::vector<std::string> command, ChildPipe pipe,
                        std::string* error) {
  // The command must not be empty, as its first element is read here and below.
  const auto* known = std::find_if(std::begin(kPrograms), std::end(kPrograms),
                                   [&](const FfmpegProgram& program) { return command[0] == program.name; });
  ProgramPlaces places = ProgramPlacesHere();
  if (known != std::end(kPrograms)) {
    const char* named = std::getenv(known->variable);
    places.variable = known->variable;
    // An unset variable becomes an empty text, because a std::string cannot be built from a null
    // pointer.
    places.named = named != nullptr ? named : "";
  }
  places.package = kPackage;
  std::string program;
  std::string reason;
  if (!LocateProgram(command[0], places, IsProgramFile, &program, &reason)) {
    *error = "cannot run '" + command[0] + "': " + reason;
    return false;
  }
  command[0] = program;
  return child->Start(command, pipe, error);
}

}  // namespace fxhost
