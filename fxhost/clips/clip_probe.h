// What ffprobe says about a clip: the first video stream's size and rate, the length and
// the codecs of its sound. The file is read by what it holds, whatever its name.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

// A frame rate as ffmpeg writes it, "30000/1001", and its value.
struct FrameRate {
  std::string text;
  double perSecond = 0.0;
};

// The rate a still picture's frames run at when no rate is given.
constexpr const char* kPictureFrameRate = "60";

struct ClipInfo {
  int width = 0;  // as decoded: sides swapped for a clip stored turned by 90 degrees
  int height = 0;
  FrameRate rate;
  double seconds = 0.0;                  // 0 when the clip does not say
  bool secondsOfVideo = false;           // seconds are the video stream's own, not the file's
  long long frames = 0;                  // as the clip says, 0 when it does not
  std::vector<std::string> soundCodecs;  // each sound stream's codec by ffmpeg's name, "aac"
  // Its pixels' width over their height, "16/15" (as ffmpeg's setsar takes it); empty for square
  // pixels or when the clip does not say.
  std::string pixelAspect;
  // The decoder that gives the picture's alpha, where ffmpeg's own decoder drops it (VP8 and
  // VP9 with alpha, which WebM keeps beside the picture); empty: ffmpeg's choice.
  std::string alphaDecoder;
};

// The path as ffmpeg and ffprobe must read it: a local file, even when its name looks like a
// protocol ("http:...", "pipe:1") or an option ("-y.mp4").
std::string LocalFileArgument(const std::string& path);

// The arguments that open the path as an input of ffmpeg or ffprobe: "-i" and the local file, and
// before them, for a picture whose name holds a '%', the picture format told to read that one
// file and not a numbered sequence ("seq%d.jpg" as seq1.jpg, seq2.jpg ...).
std::vector<std::string> InputArguments(const std::string& path);

// "N/D" or a plain number above 0; false for "0/0" and anything else.
bool ParseFrameRate(const std::string& text, FrameRate* rate);

// Runs ffprobe on the file. False, with *error naming the file and ffprobe's reason, when
// ffprobe cannot be run, cannot read the file, or finds no video stream in it.
bool ProbeClip(const std::string& path, ClipInfo* info, std::string* error);

}  // namespace fxhost
