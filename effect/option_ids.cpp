/*
 * Writes the option tables out as define lines, each row's constant with the id used in C++, so
 * shader text built with them shares the same numbers.
 */
#include "effect/option_ids.h"

#include "effect/composite_key.h"
#include "effect/option_lists.h"
#include "effect/treatments.h"
#include "fx/shader_assembly.h"

namespace veilmark {
namespace {

// Define writes a line for every row, so a row without a constant would have no name to define;
// the build stops instead.
static_assert(EveryRowHasAConstant(kTreatments) && EveryRowHasAConstant(kKernels) &&
              EveryRowHasAConstant(kShapes) && EveryRowHasAConstant(kBlurAreas) &&
              EveryRowHasAConstant(kOutsides) && EveryRowHasAConstant(kMaskPaths));

template <class Row, std::size_t N>
void Define(const std::array<Row, N>& table, std::string& text) {
  for (const Row& row : table) text += fx::DefineLine(row.constant, IdOf(row.id));
}

}  // namespace

std::string OptionIdDefinitions() {
  std::string text;
  Define(kTreatments, text);
  Define(kKernels, text);
  Define(kShapes, text);
  Define(kBlurAreas, text);
  Define(kOutsides, text);
  Define(kMaskPaths, text);
  return text;
}

}  // namespace veilmark
