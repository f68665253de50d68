// The name a file is written under beside the file it is to replace, so that the result appears
// whole or not at all.
#pragma once

#include <cstddef>
#include <string>

namespace fxhost {

// The longest name of one file (not its folder): Linux's NAME_MAX in bytes; Windows allows as
// many UTF-16 units, which are never more than the UTF-8 bytes.
constexpr size_t kMaxNameBytes = 255;

// "clip.mp4" becomes "clip.partial-PID.mp4": the extension stays last, for ffmpeg to tell the
// kind of file by. When that name would be longer than kMaxNameBytes, the stem is cut, at a
// whole UTF-8 character, so that a result name that fits never fails for its temporary one.
std::string TemporaryPath(const std::string& path, long long processId);

}  // namespace fxhost
