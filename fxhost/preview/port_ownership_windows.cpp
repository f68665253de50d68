#include <winsock2.h>

#include "fxhost/preview/port_ownership.h"

namespace fxhost {

// Windows lets another socket with SO_REUSEADDR bind a port that is listened on, unless the
// first claims it exclusively.
bool OwnThePort(std::uintptr_t socket) {
  const BOOL yes = TRUE;
  return setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                    reinterpret_cast<const char*>(&yes), sizeof yes) == 0;
}

}  // namespace fxhost
