// The preview's listening socket owns its port: no other program may listen on it too and take
// some of the page's requests (with their token). Each system says so its own way.
#pragma once

#include <cstdint>

namespace fxhost {

// Before the socket (its native handle) is bound. False when the system refuses the option.
bool OwnThePort(std::uintptr_t socket);

}  // namespace fxhost
