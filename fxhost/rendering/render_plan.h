// One render of fxhost render, decided: what goes in (none for a source, a picture or a clip's
// frames for each input the first plugin takes), how many frames at what rate and size, and what
// comes out (the last frame as a PNG, or a clip).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fxhost/clips/clip_probe.h"
#include "fxhost/clips/clip_reader.h"
#include "fxhost/clips/sound_plan.h"
#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/ffgl/render_session.h"
#include "fxhost/pictures/file_kind.h"
#include "fxhost/pictures/picture.h"

namespace fxhost {

// One input of the chain's first plugin: a picture (premultiplied), or a clip when isClip. A clip
// that ends short of the `promised` frames (0: it promises none), or that ffmpeg reports decoding
// errors in, is damaged.
struct PlannedInput {
  std::string path;
  bool isClip = false;
  Picture picture;
  ClipInfo clip;
  long long promised = 0;
};

struct RenderPlan {
  std::vector<PlannedInput> inputs;
  ClipRange range;  // of every clip
  // Frames: at most `frames`, host time i / rate, expected `expected` (0: not known). The render
  // ends with the first clip that ends; a damaged clip fails it unless keepGoing.
  int frames = 1;
  FrameRate rate;
  long long expected = 0;
  bool keepGoing = false;
  int width = 0;
  int height = 0;
  // Out: the last frame as a PNG or another picture, or a clip with the sound of soundFrom (the
  // first clip) over soundRange.
  OutputKind output = OutputKind::kPng;
  std::string outPath;
  std::string codec;
  std::vector<std::string> videoOptions;
  std::string soundFrom;
  SoundPlan sound;
  ClipRange soundRange;
  std::string soundNote;    // when the input's sound is left out, why
  std::string pixelAspect;  // the first input clip's, kept when the output has its size; empty: square
  bool progress = true;

  bool HasClip() const;
};

// Renders the plan with the session's chain, each plugin with its settings. False, with *error
// set, when a frame, an input or the output fails, a clip is damaged (without keepGoing) or an
// interruption (Ctrl-C, SIGTERM) stops it; nothing is left at the output path then. Progress, and
// the warning about a damaged clip rendered all the same, go to err.
bool RenderPlanned(const RenderSession& session, const std::vector<ParamSettings>& settings,
                   const RenderPlan& plan, std::ostream& err, std::string* error);

}  // namespace fxhost
