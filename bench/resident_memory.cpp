#include "bench/resident_memory.h"

#include <unistd.h>

#include <fstream>

namespace vmbench {

std::int64_t ResidentBytes() {
  // statm holds sizes in pages: total program size, then resident.
  std::ifstream statm("/proc/self/statm");
  std::int64_t totalPages = 0;
  std::int64_t residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return -1;
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return -1;
  return residentPages * pageSize;
}

}  // namespace vmbench
