/*
 * Walks the effect's option tables and turns each row into one preprocessor line, so the GLSL
 * compares with the same numbers as the C++ code. OptionIdDefinitions appends table after table to
 * one string through Define, which gets each name from ConstantName.
 */
#include <cctype>
#include <string>

#include "effect/treatments.h"
#include "fx/shader_assembly.h"
#include "shaders/shaders.h"

namespace shaders {
namespace {

// "Tilt-Shift" becomes TILT_SHIFT, "Star 4" STAR_4.
std::string ConstantName(const char* prefix, const char* optionName) {
  std::string name = prefix;
  for (const char* c = optionName; *c != '\0'; ++c) {
    // The character functions are undefined for negative values, which a plain char can hold.
    const auto character = static_cast<unsigned char>(*c);
    name += std::isalnum(character) != 0 ? static_cast<char>(std::toupper(character)) : '_';
  }
  return name;
}

template <class Row, std::size_t N>
void Define(const char* prefix, const std::array<Row, N>& table, std::string& text) {
  for (const Row& row : table) {
    text += fx::DefineLine(ConstantName(prefix, row.name), veilmark::IdOf(row.id));
  }
}

}  // namespace

std::string OptionIdDefinitions() {
  std::string text;
  Define("TREATMENT_", veilmark::kTreatments, text);
  Define("KERNEL_", veilmark::kKernels, text);
  Define("SHAPE_", veilmark::kShapes, text);
  Define("AREA_", veilmark::kBlurAreas, text);
  Define("OUTSIDE_", veilmark::kOutsides, text);
  Define("MASK_", veilmark::kMaskPaths, text);
  return text;
}

}  // namespace shaders
