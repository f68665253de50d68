/*
 * Holds the table of promises that fxhost check tests and finds a row in it by name. Each entry
 * joins a name, the promise in words for the report, the need the runner meets first, and the
 * function that does the testing. Other code passes CheckRow pointers into this one table instead
 * of copies, so the table has to stay in place while a check or its report is in use. Between
 * processes a row travels by its name: the supervisor hands names to its worker after --row and
 * files the results under them.
 */
#include "fxhost/check/check_rows.h"

#include <algorithm>

#include "fxhost/check/frame_rows.h"
#include "fxhost/check/gl_rows.h"
#include "fxhost/check/identity_rows.h"
#include "fxhost/check/instance_rows.h"
#include "fxhost/check/log_rows.h"
#include "fxhost/check/parameter_rows.h"
#include "fxhost/check/sharing_rows.h"

namespace fxhost {

// A new row needs a name of its own: FindCheckRow stops at the first match, and the supervisor
// keeps results in a map by name, so two rows of one name would share a result. The need decides
// what a failed load looks like. With a file that does not load, "library" (kNothing) still runs
// and can report the failure as its own finding, while "identity" (kPlugin) is given the verdict
// kNotRun without its function being called. A row that draws or makes instances belongs under
// kGl, because only then does the runner make a context current.
const std::vector<CheckRow>& CheckRows() {
  // Built on the first call, which the language makes safe when threads race for it, and const
  // from then on. The vector therefore never reallocates after that, and pointers to its elements
  // hold until the process ends.
  static const std::vector<CheckRow> rows = {
      {"library",
       "The file loads as a shared library, exports plugMain and SetLogCallback, and initialises (code 34 "
       "answers 0).",
       RowNeeds::kNothing, CheckLibrary},
      {"identity",
       "The plugin information (code 0) is well-formed: API version 2.1, a unique identifier of four "
       "printable ASCII characters, a name in UTF-8 within its 16 bytes, and the type effect, source or "
       "mixer.",
       RowNeeds::kPlugin, CheckIdentity},
      {"extended-info",
       "The extended information (code 13) points at a description and an about text in UTF-8, and its free "
       "data size and pointer agree.",
       RowNeeds::kPlugin, CheckExtendedInfo},
      {"capabilities",
       "The capabilities (code 10) say OpenGL frames, and minimum and maximum input counts that agree with "
       "each other and with the type: an effect takes an input, a mixer two, a source none.",
       RowNeeds::kPlugin, CheckCapabilities},
      {"parameter-names",
       "Every parameter (code 4 counts them) has a name (code 5): present, in UTF-8 without control "
       "characters, and its own, since hosts and presets find parameters by name.",
       RowNeeds::kPlugin, CheckParamNames},
      {"parameter-defaults",
       "Every parameter has a type FFGL knows (code 15) and a default (code 6) its kind allows: a boolean 0 "
       "or 1, a number inside its finite range (code 41), a text in UTF-8.",
       RowNeeds::kPlugin, CheckParamDefaults},
      {"options",
       "Every option parameter has between 1 and 1000 options (code 31), each named in UTF-8 (code 35) and "
       "unlike the others, and a default that is an option's position or value (code 36).",
       RowNeeds::kPlugin, CheckOptions},
      {"groups",
       "Every parameter's group (code 50) is UTF-8 without control characters, copied with an answer of 0 "
       "and never past the end of the host's buffer.",
       RowNeeds::kPlugin, CheckGroups},
      {"parameter-values",
       "A new instance (code 18) holds every parameter at its default (code 9); a value set (code 8) reads "
       "back, and only on the instance it was set on.",
       RowNeeds::kGl, CheckParamValues},
      {"gl-objects",
       "Instances made, drawn, resized and destroyed many times (codes 18, 17, 23, 19) leave no GL object "
       "behind.",
       RowNeeds::kGl, CheckGlObjects},
      {"gl-errors",
       "No call leaves a GL error pending for the host: making, drawing, setting, resizing and destroying "
       "instances.",
       RowNeeds::kGl, CheckGlErrors},
      {"host-gl-state",
       "After a frame the host finds its GL state as it left it, under every state hosts leave (blending, "
       "scissor, masks, sRGB, depth, stencil, culling, polygon mode, samplers, buffers, pixel store, "
       "framebuffers, viewport), at the defaults and with every parameter moved; only program 0, texture "
       "units unbound and unit 0 active may differ.",
       RowNeeds::kGl, CheckHostGlState},
      {"odd-sizes",
       "Frames at odd and changing sizes, from 1 x 1 to 301 x 167 with a resize (code 23) before each, "
       "answer 0 and draw what a fresh instance draws at that size.",
       RowNeeds::kGl, CheckOddSizes},
      {"time-backwards",
       "Frames at host times that go backwards, stand still and jump (code 20) answer 0 and leave every "
       "colour finite in a float framebuffer.",
       RowNeeds::kGl, CheckTimeBackwards},
      {"viewport",
       "A frame into a viewport the host moved and resized (code 23) draws what a fresh instance draws at "
       "that size, inside the viewport, and changes nothing outside it.",
       RowNeeds::kGl, CheckViewport},
      {"padded-input",
       "An input texture larger than its picture (hardware size above the picture's, the padding magenta) "
       "draws as the same picture in a texture of its size: the padding never shows.",
       RowNeeds::kGl, CheckPaddedInput},
      {"two-instances",
       "Two instances on one context stay apart: one draws the same frame before and after the other draws "
       "at another size with every parameter moved, and after the other is destroyed.",
       RowNeeds::kGl, CheckTwoInstances},
      {"two-threads",
       "Instances on two contexts, each in a thread of its own, drawing at the same time, draw what each "
       "draws alone.",
       RowNeeds::kGl, CheckTwoThreads},
      {"log",
       "SetLogCallback takes a callback and null (the host taking it back) while instances come and go; the "
       "texts logged are UTF-8, and none comes after null.",
       RowNeeds::kGl, CheckLog},
      {"null-instance",
       "Every code that needs an instance answers the failure value when the host names none (a null "
       "instance).",
       RowNeeds::kGl, CheckNullInstance},
      {"foreign-instance",
       "Every code that takes an instance answers the failure value for one the plugin never handed out, and "
       "neither writes nor frees it.",
       RowNeeds::kGl, CheckForeignInstance},
  };
  return rows;
}

// The whole name has to match, letter case included: "gl-errors" finds its row, "GL-errors" and
// "gl" find none.
const CheckRow* FindCheckRow(const std::string& name) {
  const std::vector<CheckRow>& rows = CheckRows();
  // One side is a std::string, so this compares the characters and not the addresses of the two
  // texts.
  const auto found =
      std::find_if(rows.begin(), rows.end(), [&](const CheckRow& row) { return name == row.name; });
  // The pointer leads into the static table and not to a copy, so it outlives this call and the
  // caller must not delete it.
  return found == rows.end() ? nullptr : &*found;
}

}  // namespace fxhost
