// A file written whole or not at all, and with the permissions of the file it replaces: the
// file-system steps that differ between platforms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fxhost {

// Writes the bytes into a new temporary file beside the path (beside its target, for a symbolic
// link, which stays) and renames it over the path once complete. False, with *message saying why, when either
// step fails; then no temporary file stays and the path is unchanged.
bool ReplaceFileContents(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string* message);

// Gives the new file at `temporary` the permission bits of the file at `path`, when there is
// one, so that a file replaced keeps who may read and write it. On Windows the new file keeps
// the access rights it inherits from its folder; the replaced file's own are not carried over.
void KeepPermissions(const std::string& path, const std::string& temporary);

}  // namespace fxhost
