/*
 * Sorts the words after a command name into positional words and option values, and reads the
 * value texts that commands share. Parsing runs left to right and stops at the first error,
 * leaving in *options what it had stored by then. The value readers work on locals instead, and
 * touch their outputs only on success.
 */
#include "fxhost/command_options.h"

#include <algorithm>
#include <cmath>

#include "fxhost/number_text.h"

namespace fxhost {
namespace {

// The length test makes a bare "--" positional, as is a word with one dash such as "-5".
bool IsOption(const std::string& word) { return word.size() > 2 && word.compare(0, 2, "--") == 0; }

}  // namespace

std::string CommandOptions::Value(const std::string& name, const std::string& fallback) const {
  const auto found = values.find(name);
  // The parser creates an entry only by adding a value to it, so back() has something to return;
  // for a repeated option it is the last one given.
  return found == values.end() ? fallback : found->second.back();
}

bool ParseCommandOptions(const std::vector<std::string>& arguments, const std::vector<OptionRule>& rules,
                         CommandOptions* options, std::string* error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (!IsOption(word)) {
      options->positional.push_back(word);
      continue;
    }
    const auto rule =
        std::find_if(rules.begin(), rules.end(), [&](const OptionRule& s) { return word == s.name; });
    if (rule == rules.end()) {
      *error = "unknown option '" + word + "'";
      return false;
    }
    if (i + 1 >= arguments.size()) {
      *error = "option '" + word + "' needs a value";
      return false;
    }
    if (!rule->repeatable && options->Has(word)) {
      *error = "option '" + word + "' is given more than once";
      return false;
    }
    // The next word is taken whatever it looks like, so a value may itself begin with "--"; the
    // increment keeps the loop from reading it again.
    options->values[word].push_back(arguments[++i]);
  }
  return true;
}

bool ParseSize(const std::string& text, int* width, int* height) {
  const size_t separator = text.find('x');
  if (separator == std::string::npos) return false;
  int w = 0;
  int h = 0;
  if (!ParseCount(text.substr(0, separator), kMaxPictureSide, &w) ||
      !ParseCount(text.substr(separator + 1), kMaxPictureSide, &h)) {
    return false;
  }
  *width = w;
  *height = h;
  return true;
}

bool ParseCount(const std::string& text, int maximum, int* count) {
  int value = 0;
  if (!ParseNumberText(text, &value) || value < 1 || value > maximum) return false;
  *count = value;
  return true;
}

bool ParsePositiveNumber(const std::string& text, double* number) {
  double value = 0.0;
  // The finite test is needed beside the comparison: NaN <= 0.0 is false, so NaN would otherwise
  // get through.
  if (!ParseNumberText(text, &value) || !std::isfinite(value) || value <= 0.0) return false;
  *number = value;
  return true;
}

}  // namespace fxhost
