// The process's resident set size, for watching memory over many frames.
#pragma once

#include <cstdint>

namespace vmbench {

// Bytes resident now, or -1 where the system does not tell.
std::int64_t ResidentBytes();

}  // namespace vmbench
