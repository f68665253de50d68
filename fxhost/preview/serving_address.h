// The address fxhost preview serves on, read as the system reads it when it binds, so that every
// spelling of one address means that address: "0", "0.0.0.00" and "::0" are the unspecified
// address (every address of this machine), "localhost", "127.1" and "[::1]" loopback ones.
#pragma once

#include <string>

namespace fxhost {

struct ServingAddress {
  std::string text;          // as the system writes it back: "127.0.0.1", "::1"
  bool unspecified = false;  // every address of this machine
  bool loopback = false;     // this machine only
};

// The given address, a name or a number in any spelling the system reads (brackets around an
// IPv6 address are taken off). A name with several addresses is unspecified when any of them is,
// loopback when all of them are, and served on its first IPv4 address. False, with *error saying
// why, when the system reads no address in it.
bool ReadServingAddress(const std::string& given, ServingAddress* address, std::string* error);

}  // namespace fxhost
