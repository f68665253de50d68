// The words after a command name: positional words and "--name value" options, plus the
// value forms the commands share ("WxH" sizes, counts, rates).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fxhost {

struct OptionRule {
  const char* name;  // with its dashes, "--size"
  bool repeatable;
};

struct CommandOptions {
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>> values;  // option name -> values in given order

  bool Has(const std::string& name) const { return values.count(name) != 0; }
  // The value of a single option, or the fallback when it is absent.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
};

// Every option takes exactly one value. False, with *error set, for an option not in rules,
// an option without its value, or a non-repeatable option given twice.
bool ParseCommandOptions(const std::vector<std::string>& arguments, const std::vector<OptionRule>& rules,
                         CommandOptions* options, std::string* error);

constexpr int kMaxPictureSide = 16384;

// "WxH" with both sides 1 to kMaxPictureSide.
bool ParseSize(const std::string& text, int* width, int* height);
// A whole number 1 to maximum.
bool ParseCount(const std::string& text, int maximum, int* count);
// A finite number above 0.
bool ParsePositiveNumber(const std::string& text, double* number);

}  // namespace fxhost
