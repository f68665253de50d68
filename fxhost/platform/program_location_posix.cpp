#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "fxhost/platform/program_location.h"

namespace fxhost {

// Linux users get ffmpeg from their system's packages, on PATH; a program beside fxhost is not
// looked for, as no Linux program looks for its tools there.
ProgramPlaces ProgramPlacesHere() {
  ProgramPlaces places;
  const char* path = std::getenv("PATH");
  // As the C library's exec does when PATH is unset.
  places.path = path != nullptr ? path : "/bin:/usr/bin";
  return places;
}

bool IsProgramFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace fxhost
