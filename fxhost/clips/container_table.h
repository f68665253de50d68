// What fxhost knows of each kind of clip it writes, one row per container, found by the result's
// extension: the video it gets when no --codec is given beside the sound it holds. The encoder's
// command and the sound plan read the same row.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

struct Container {
  std::vector<const char*> extensions;  // lower case, with the dot
  // Video without --codec: ffmpeg's choice of encoder for the container, given frames of this
  // pixel format.
  const char* pixelFormat;
  // Sound: the codecs it holds as they are, by ffmpeg's names; the encoder for other sound
  // (nullptr: it carries no sound); whether it starts copied sound at a cut by itself (see
  // SoundPlan::containerCutsSound).
  std::vector<const char*> takes;
  const char* usual;
  bool cutsSound;
};

// The row of a lower-case extension with its dot (".mp4"); nullptr for a container the table
// does not know.
const Container* FindContainer(const std::string& extension);

// The pixel format of a clip named `path` written without --codec: its container's, or for one
// the table does not know, 4:2:0 without alpha, which every player shows.
const char* DefaultPixelFormat(const std::string& path);

}  // namespace fxhost
