// The sound of a rendered clip: the input's sound copied as it is when the result's container
// takes it, encoded anew with the container's usual codec when it does not, and left out of a
// result that carries no sound, by one table of containers.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

// --audio: kAuto when it is not given.
enum class SoundChoice { kAuto, kCopy, kEncode, kNone };

// "copy", "encode" or "none"; false for anything else.
bool ParseSoundChoice(const std::string& text, SoundChoice* choice);

enum class SoundAction { kNone, kCopy, kEncode };

struct SoundPlan {
  SoundAction action = SoundAction::kNone;
  std::string encoder;  // kEncode: ffmpeg's encoder; empty for ffmpeg's choice for the container
  // kCopy: the container starts copied sound at the cut by itself (edit lists), so the packets
  // from before a start may stay; elsewhere they must be left out, or the sound starts early.
  bool containerCutsSound = false;
};

// What to do with the input's sound (the codec of each sound stream, none for a picture or a
// silent clip) for the result at outPath, by its extension. kAuto copies when the container
// takes every stream's codec, encodes otherwise (with ffmpeg's choice for a container the table
// does not know), and leaves the sound out, with *note saying so, of a result that carries none
// (a picture among them);
// kCopy is tried as asked. False, with *error, when --audio asks for sound in such a result.
bool PlanSound(const std::string& outPath, const std::vector<std::string>& inputCodecs, SoundChoice choice,
               SoundPlan* plan, std::string* note, std::string* error);

}  // namespace fxhost
