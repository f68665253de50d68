#include <sys/socket.h>

#include "fxhost/preview/port_ownership.h"

namespace fxhost {

// Without SO_REUSEPORT no other socket can listen on the port; SO_REUSEADDR lets a restarted
// preview take its port back while the last one's connections still linger.
bool OwnThePort(std::uintptr_t socket) {
  const int yes = 1;
  return setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0;
}

}  // namespace fxhost
