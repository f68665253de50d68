/*
 * Builds a mkostemp pattern and unlinks the new name at once, so only the open descriptor keeps
 * the data alive. An empty TMPDIR counts as unset.
 */
#include "fxhost/platform/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fxhost {

int OpenUnlinkedTemporaryFile(const char* prefix) {
  const char* directory = std::getenv("TMPDIR");
  std::string pattern = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") + "/" +
                        prefix + "-XXXXXX";
  const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor >= 0) unlink(pattern.c_str());
  return descriptor;
}

}  // namespace fxhost
