// One render of fxhost render, decided: what goes in (a picture, or a clip's frames), how many
// frames at what rate and size, and what comes out (the last frame as a PNG, or a clip).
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

struct RenderPlan {
  // In: the picture (premultiplied), or a clip when clipIn.
  bool clipIn = false;
  Picture picture;
  std::string inPath;
  ClipInfo clip;
  ClipRange range;
  // Frames: at most `frames`, host time i / rate, expected `expected` (0: not known). A clip
  // that ends short of the `promised` frames (0: it promises none), or that ffmpeg reports
  // decoding errors in, is damaged: the render fails unless keepGoing.
  int frames = 1;
  FrameRate rate;
  long long expected = 0;
  long long promised = 0;
  bool keepGoing = false;
  int width = 0;
  int height = 0;
  // Out: the last frame as a PNG or another picture, or a clip with the input's sound over
  // soundRange.
  OutputKind output = OutputKind::kPng;
  std::string outPath;
  std::string codec;
  std::vector<std::string> videoOptions;
  SoundPlan sound;
  ClipRange soundRange;
  std::string soundNote;    // when the input's sound is left out, why
  std::string pixelAspect;  // the input clip's, kept when the output has its size; empty: square
  bool progress = true;
};

// Renders the plan with the settings. False, with *error set, when a frame, the input or the
// output fails, the clip is damaged (without keepGoing) or an interruption (Ctrl-C, SIGTERM)
// stops it; nothing is left at the output path then. Progress, and the warning about a damaged
// clip rendered all the same, go to err.
bool RenderPlanned(const RenderSession& session, const ParamSettings& settings, const RenderPlan& plan,
                   std::ostream& err, std::string* error);

}  // namespace fxhost
