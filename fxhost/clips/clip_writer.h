// Frames encoded by ffmpeg into a clip, sent as RGBA over a pipe, with the input clip's sound
// copied across or encoded anew as its sound plan says. ffmpeg writes into a temporary file beside
// the result (beside its target, for a symbolic link, which stays), which replaces the result,
// with the permissions of the file it replaces, only once ffmpeg finished well: a failed render
// leaves nothing there.
#pragma once

#include <string>
#include <vector>

#include "fxhost/clips/clip_probe.h"
#include "fxhost/clips/clip_reader.h"
#include "fxhost/clips/sound_plan.h"
#include "fxhost/pictures/picture.h"
#include "fxhost/platform/child_process.h"

namespace fxhost {

struct ClipOutput {
  std::string path;  // its extension tells ffmpeg the kind of file
  int width = 0;
  int height = 0;
  FrameRate rate;
  // The encoder by ffmpeg's name; empty for ffmpeg's choice for the kind of file, given the
  // pixel format of its container's row (container_table.h).
  std::string codec;
  std::vector<std::string> videoOptions;  // ffmpeg's arguments for the encoder, "-crf", "18"
  std::string soundFrom;                  // the clip whose sound is used, over `soundRange`
  ClipRange soundRange;
  SoundPlan sound;  // what becomes of that sound; kNone leaves it out
  // One frame written as a picture of the name's kind (.jpg, .tif ...) rather than a clip.
  bool onePicture = false;
  std::string pixelAspect;  // "16/15", the input's pixels' width over their height; empty: square
};

class ClipWriter {
 public:
  // Starts ffmpeg. False, with *error set, when it cannot be started.
  bool Open(const ClipOutput& output, std::string* error);
  // Sends one frame of the output size (straight alpha, row 0 at the top). False, with *error
  // holding ffmpeg's reason, when ffmpeg no longer takes frames.
  bool Write(const Picture& frame, std::string* error);
  // Ends the frames, waits for ffmpeg and puts the clip in place. False, with *error set, when
  // ffmpeg failed or the clip cannot be put in place; nothing is left at the path then.
  bool Finish(std::string* error);
  // Stops ffmpeg and removes what it wrote.
  void Abandon();

 private:
  std::string Failure(const std::string& fallback) const;

  ChildProcess encoder_;
  std::string shownPath_;  // as given
  std::string path_;       // the file replaced: a link's target
  std::string temporary_;
  int width_ = 0;
  int height_ = 0;
};

// False, with *error naming the size and the limit, for a frame larger than ffmpeg takes.
bool CheckFrameSize(int width, int height, std::string* error);

// ffmpeg's arguments for the clip, written into `temporary`.
std::vector<std::string> EncodeCommand(const ClipOutput& output, const std::string& temporary);

}  // namespace fxhost
