#include "fxhost/clips/container_table.h"

#include <algorithm>

#include "fxhost/pictures/file_kind.h"

namespace fxhost {
namespace {

// 4:2:0 colour without alpha, which every player shows.
constexpr const char* kEveryPlayer = "yuv420p";

// The sound codecs are those that players of each kind of file play, not all that ffmpeg would
// write.
const std::vector<Container>& Containers() {
  static const std::vector<Container> containers = {
      {{".mp4", ".m4v"}, kEveryPlayer, {"aac", "mp3", "ac3", "eac3", "alac", "opus"}, "aac", true},
      {{".mov"},
       kEveryPlayer,
       {"aac", "mp3", "ac3", "eac3", "alac", "pcm_s16le", "pcm_s16be", "pcm_s24le", "pcm_s24be", "pcm_s32le",
        "pcm_s32be", "pcm_f32le", "pcm_f32be"},
       "aac",
       true},
      {{".mkv"},
       kEveryPlayer,
       {"aac", "mp3", "mp2", "ac3", "eac3", "dts", "truehd", "alac", "flac", "opus", "vorbis", "pcm_s16le",
        "pcm_s24le", "pcm_s32le", "pcm_f32le"},
       "libopus",
       false},
      {{".webm"}, kEveryPlayer, {"opus", "vorbis"}, "libopus", false},
      {{".ogv", ".ogg"}, kEveryPlayer, {"vorbis", "opus", "flac"}, "libvorbis", false},
      {{".avi"}, kEveryPlayer, {"mp3", "mp2", "ac3", "pcm_s16le", "pcm_u8"}, "libmp3lame", false},
      {{".ts", ".m2ts"}, kEveryPlayer, {"aac", "mp3", "mp2", "ac3", "eac3", "opus"}, "aac", false},
      {{".flv"}, kEveryPlayer, {"aac", "mp3"}, "aac", false},
      // Their encoders take the frames in a format of their own from these.
      {{".gif", ".y4m", ".apng", ".webp"}, kEveryPlayer, {}, nullptr, false},
  };
  return containers;
}

}  // namespace

const Container* FindContainer(const std::string& extension) {
  const std::vector<Container>& containers = Containers();
  const auto found = std::find_if(containers.begin(), containers.end(), [&](const Container& container) {
    return std::any_of(container.extensions.begin(), container.extensions.end(),
                       [&](const char* known) { return extension == known; });
  });
  return found == containers.end() ? nullptr : &*found;
}

const char* DefaultPixelFormat(const std::string& path) {
  const Container* container = FindContainer(LowerExtension(path));
  return container != nullptr ? container->pixelFormat : kEveryPlayer;
}

}  // namespace fxhost
