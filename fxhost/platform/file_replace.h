// A file written whole or not at all, the one file-system step that differs between platforms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fxhost {

// Writes the bytes into a new temporary file beside the path and renames it over the path
// once complete. False, with *message saying why, when either step fails; then no temporary
// file stays and the path is unchanged.
bool ReplaceFileContents(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string* message);

}  // namespace fxhost
