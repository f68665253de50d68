/*
 * Creates a uniquely named directory with mkdtemp and removes its whole tree on destruction.
 */
#include "tests/support/scratch_directory.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vmtest {

ScratchDirectory::ScratchDirectory() {
  char pattern[] = "/tmp/vm_scratch_XXXXXX";
  if (mkdtemp(pattern) != nullptr) path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // An empty path means that mkdtemp failed. The error_code overload reports a failed removal
  // without throwing from the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDirectory::Entries() const {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no set order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vmtest
