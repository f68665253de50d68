// JSON as the preview writes it: texts from a plugin that are not UTF-8 are mended rather than
// refused, and floats are written in their shortest form, 0.3 rather than 0.30000001192092896.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "fxhost/text/number_text.h"

namespace fxhost {

using PreviewJson = nlohmann::ordered_json;

inline std::string DumpJson(const PreviewJson& json) {
  return json.dump(-1, ' ', false, PreviewJson::error_handler_t::replace);
}

inline PreviewJson FloatJson(float value) {
  double number = 0.0;
  if (!ParseNumberText(ShortestNumberText(value), &number)) return PreviewJson();  // NaN, infinities: null
  return number;
}

}  // namespace fxhost
