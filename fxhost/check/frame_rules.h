// What fxhost check decides from the pictures a plugin drew, apart from GL: whether two frames
// agree, whether colours stay finite, whether a frame stayed inside its viewport.
#pragma once

#include <string>
#include <vector>

#include "fxhost/pictures/picture.h"
#include "host/ffgl_records.h"

namespace fxhost {

// "" when the candidate agrees with the reference: equal byte for byte or, for a plugin that
// changes its picture by itself (grain, motion by its own clock), differing by at most twice as
// many levels as its own repeat of the reference does (a second frame drawn the same way).
// Otherwise how far they differ: "1200 of 3072 pixels differ, by up to 255 levels (its own
// repeat: by up to 0)".
std::string PictureMismatch(const Picture& reference, const Picture& repeat, const Picture& candidate);

// How many of the values are NaN or infinite.
size_t NonFiniteCount(const std::vector<float>& values);

// How many pixels outside the rectangle (x, y, width, height; row 0 at the top) differ between
// the two pictures.
size_t ChangedOutside(const Picture& before, const Picture& after, const FFGLViewportStruct& inside);

// The picture inside the rectangle (row 0 at the top).
Picture Cut(const Picture& picture, const FFGLViewportStruct& inside);

// A plugMain answer as the findings say it: "the failure value", "0 (success)", "7".
std::string AnswerText(FFUInt32 answer);

}  // namespace fxhost
