#include "tests/support/child_census.h"

#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <iterator>

namespace vmtest {

bool NoChildren() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

long OpenDescriptors() {
  // The listing's own descriptor is counted too, the same at every call.
  return static_cast<long>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                         std::filesystem::directory_iterator()));
}

}  // namespace vmtest
