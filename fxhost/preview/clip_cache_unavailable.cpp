// The Windows build reads no clips yet (it runs no child processes), so the preview takes pictures
// only there: ffprobe already fails with why before a clip reaches the cache.
#include "fxhost/preview/clip_cache.h"

namespace fxhost {

bool ClipCache::Fill(const std::string& path, const ClipInfo& /*info*/, std::uint64_t /*maxBytes*/,
                     std::string* /*note*/, std::string* error) {
  *error = "the preview of this build takes pictures only, not the clip '" + path + "'";
  return false;
}

void ClipCache::Close() {}

bool ClipCache::Read(int /*index*/, Picture* /*frame*/) const { return false; }

}  // namespace fxhost
