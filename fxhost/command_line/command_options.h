// The words after a command name: operands and "--name value" options read against the
// command's option table, plus the value forms the commands share ("WxH" sizes, counts).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fxhost/options/option_description.h"

namespace fxhost {

struct OptionValues {
  std::map<std::string, std::vector<std::string>> values;  // option name -> values in given order

  bool Has(const std::string& name) const { return values.count(name) != 0; }
  // The value of a single option, or the fallback when it is absent.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
  // Every value of a repeatable option, in order; empty when absent.
  std::vector<std::string> Values(const std::string& name) const;
};

// A plugin after --then, with its own options.
struct ChainedPlugin : OptionValues {
  std::string path;
};

struct CommandOptions : OptionValues {
  std::vector<std::string> operands;
  std::vector<ChainedPlugin> then;  // the plugins after the first, in order
  bool helpAsked = false;           // "--help" or "-h" among the options

  // For a command whose first operand is a plugin: the chain's plugins as given, that operand
  // and then each --then's, and each one's own options (the first's are these), in order.
  std::vector<std::string> PluginPaths() const;
  std::vector<const OptionValues*> PluginOptions() const;
};

// Every option but a flag takes exactly one value. False, with *error set, for an option not in the table
// (offering the closest names), an option without its value, a non-repeatable option given
// twice (to one plugin, for a plugin's own), a required option missing or the wrong number of
// operands. A help request ends the reading at once with true and helpAsked set.
bool ParseCommandOptions(const std::vector<std::string>& words, const std::vector<std::string>& operandNames,
                         const std::vector<OptionDescription>& descriptions, CommandOptions* options,
                         std::string* error);

constexpr int kMaxPictureSide = 16384;

// "WxH" with both sides 1 to maxSide.
bool ParseSize(const std::string& text, int maxSide, int* width, int* height);
// A whole number minimum to maximum.
bool ParseCount(const std::string& text, int minimum, int maximum, int* count);

// The value of a size or count option when it is given (the outputs stay as they are when it is
// not); false, with *error naming the option, the text and what it should be: sides 1 to maxSide,
// counts minimum to maximum, as the option's help states them.
bool ReadSizeOption(const CommandOptions& options, const std::string& name, int maxSide, int* width,
                    int* height, std::string* error);
// Sides up to kMaxPictureSide.
bool ReadSizeOption(const CommandOptions& options, const std::string& name, int* width, int* height,
                    std::string* error);
bool ReadCountOption(const CommandOptions& options, const std::string& name, int minimum, int maximum,
                     int* count, std::string* error);

}  // namespace fxhost
