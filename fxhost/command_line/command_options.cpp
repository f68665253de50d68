/*
 * Reads the words after a command's name in one pass from left to right, sorting them into
 * operands, option values and chained plugins, then checks the result as a whole. An option that
 * is not a flag takes the very next word, whatever it looks like. A --then word moves the target
 * of plugin-owned options to a new chain entry, so word order matters. The size and count readers
 * work later on the stored texts and change the caller's variables only on success.
 */
#include "fxhost/command_line/command_options.h"

#include <algorithm>

#include "fxhost/options/shared_options.h"
#include "fxhost/text/closest_names.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

// At least one character must follow the dashes, so a bare "--" and a word such as "-5" are read
// as operands.
bool IsOption(const std::string& word) { return word.size() > 2 && word.compare(0, 2, "--") == 0; }

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

std::string UnknownOption(const std::string& word, const std::vector<OptionDescription>& descriptions) {
  std::vector<std::string> names;
  for (const OptionDescription& description : descriptions) names.push_back(description.name);
  const std::string suggestion = DidYouMean(word, names);
  return "unknown option '" + word + "'; " +
         (suggestion.empty() ? "the options are " + QuotedList(names) : suggestion);
}

std::string OperandList(const std::vector<std::string>& operandNames) {
  std::string list;
  for (const std::string& name : operandNames) list += (list.empty() ? "" : " ") + name;
  return list;
}

bool CheckComplete(const std::vector<std::string>& operandNames,
                   const std::vector<OptionDescription>& descriptions, const CommandOptions& options,
                   std::string* error) {
  // Without operand names a mismatch means that at least one operand was given, so operands[0]
  // exists for the message.
  if (options.operands.size() != operandNames.size()) {
    *error = operandNames.empty() ? "unexpected word '" + options.operands[0] + "'"
                                  : "give " + OperandList(operandNames) + " (" +
                                        std::to_string(options.operands.size()) + " words given)";
    return false;
  }
  for (const OptionDescription& description : descriptions) {
    // Looks at the values held by options itself, not at those stored with a plugin after --then.
    if (description.required && !options.Has(description.name)) {
      *error = std::string("option '") + description.name + "' is missing";
      return false;
    }
  }
  return true;
}

}  // namespace

std::string OptionValues::Value(const std::string& name, const std::string& fallback) const {
  const auto found = values.find(name);
  // The parser creates an entry only together with its first value, so back() has an element.
  return found == values.end() ? fallback : found->second.back();
}

std::vector<std::string> OptionValues::Values(const std::string& name) const {
  const auto found = values.find(name);
  return found == values.end() ? std::vector<std::string>() : found->second;
}

std::vector<std::string> CommandOptions::PluginPaths() const {
  // Needs at least one operand. A parse that ended at a help request can return true without one,
  // so check helpAsked first.
  std::vector<std::string> paths{operands.front()};
  for (const ChainedPlugin& plugin : then) paths.push_back(plugin.path);
  return paths;
}

std::vector<const OptionValues*> CommandOptions::PluginOptions() const {
  // The pointers lead into this object and its then vector; they end with the object and when the
  // vector grows. Index i here belongs to index i of PluginPaths.
  std::vector<const OptionValues*> owners{this};
  for (const ChainedPlugin& plugin : then) owners.push_back(&plugin);
  return owners;
}

bool ParseCommandOptions(const std::vector<std::string>& words, const std::vector<std::string>& operandNames,
                         const std::vector<OptionDescription>& descriptions, CommandOptions* options,
                         std::string* error) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A word already taken as a value never arrives here: in "--out --help" the second word is the
    // value of --out. A help request returns before CheckComplete, so operands and required
    // options may be missing.
    if (IsHelp(word)) {
      options->helpAsked = true;
      return true;
    }
    if (!IsOption(word)) {
      options->operands.push_back(word);
      continue;
    }
    const auto description =
        std::find_if(descriptions.begin(), descriptions.end(),
                     [&](const OptionDescription& candidate) { return word == candidate.name; });
    if (description == descriptions.end()) {
      *error = UnknownOption(word, descriptions);
      return false;
    }
    if (description->flag) {
      // The empty text makes Has true for the flag. Giving a flag twice is accepted, since the
      // check for repeats comes later.
      options->values[word].push_back("");
      continue;
    }
    if (i + 1 >= words.size()) {
      *error = "option '" + word + "' needs a value (" + description->value + ")";
      return false;
    }
    if (word == kThenOption.name) {
      options->then.push_back(ChainedPlugin{{}, words[++i]});
      continue;
    }
    OptionValues* owner = options;
    // For a plugin-owned option --p, "A --p 1 --then B --p 2" stores 1 in options and 2 with B.
    // Each owner is checked for repeats by itself, so this is not a duplicate.
    if (description->ofPlugin && !options->then.empty()) owner = &options->then.back();
    if (!description->repeatable && owner->Has(word)) {
      *error = "option '" + word + "' is given more than once" +
               (owner != options ? std::string(" to one plugin") : std::string());
      return false;
    }
    owner->values[word].push_back(words[++i]);
  }
  return CheckComplete(operandNames, descriptions, *options, error);
}

bool ParseSize(const std::string& text, int maxSide, int* width, int* height) {
  // Splits at the first x: "320x240" gives 320 and 240, while "320x0" fails on the minimum of 1.
  // Both sides go to locals first, so a bad height does not leave a new width behind.
  const size_t separator = text.find('x');
  if (separator == std::string::npos) return false;
  int w = 0;
  int h = 0;
  if (!ParseCount(text.substr(0, separator), 1, maxSide, &w) ||
      !ParseCount(text.substr(separator + 1), 1, maxSide, &h)) {
    return false;
  }
  *width = w;
  *height = h;
  return true;
}

bool ParseCount(const std::string& text, int minimum, int maximum, int* count) {
  int value = 0;
  if (!ParseNumberText(text, &value) || value < minimum || value > maximum) return false;
  *count = value;
  return true;
}

bool ReadSizeOption(const CommandOptions& options, const std::string& name, int maxSide, int* width,
                    int* height, std::string* error) {
  if (!options.Has(name) || ParseSize(options.Value(name), maxSide, width, height)) return true;
  *error = name + " '" + options.Value(name) + "' is not WxH with sides 1 to " + std::to_string(maxSide);
  return false;
}

bool ReadSizeOption(const CommandOptions& options, const std::string& name, int* width, int* height,
                    std::string* error) {
  return ReadSizeOption(options, name, kMaxPictureSide, width, height, error);
}

bool ReadCountOption(const CommandOptions& options, const std::string& name, int minimum, int maximum,
                     int* count, std::string* error) {
  if (!options.Has(name) || ParseCount(options.Value(name), minimum, maximum, count)) return true;
  *error = name + " '" + options.Value(name) + "' is not a count " + std::to_string(minimum) + " to " +
           std::to_string(maximum);
  return false;
}

}  // namespace fxhost
