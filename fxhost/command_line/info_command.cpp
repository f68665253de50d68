/*
 * Loads a plugin, fills a description from it and prints that as aligned text or as one JSON
 * object. The plugin is shut down before anything is printed, so the writers work from the
 * description alone. For the text form, column widths are measured over all parameters first and
 * the parameters are then printed group by group, which keeps the columns in line across groups.
 * Padding counts characters rather than bytes.
 */
#include "fxhost/command_line/info_command.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

#include "fxhost/command_line/command_help.h"
#include "fxhost/ffgl/description_json.h"
#include "fxhost/text/number_text.h"
#include "fxhost/text/utf8_text.h"

namespace fxhost {
namespace {

const OptionDescription kJsonOption{
    "--json",
    "",
    "the same as one JSON object, for programs: \"plugin\", \"capabilities\" and \"parameters\", each "
    "parameter with its index, name, group, type, default, range (minimum and maximum) or option names, "
    "and plugin_name where the plugin's own name is not the one fxhost takes",
    false,
    false,
    true};

constexpr int kLineWidth = 100;
constexpr int kKindWidth = 12;
constexpr const char* kNoGroup = "(no group)";

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// Options hold their position as a float; the nearest position names the choice.
std::string OptionName(const ParamDescription& param, float value) {
  // A value of 1.6 rounds to 2 and names the third choice. The range test comes before the
  // conversion to size_t, which is undefined for a negative number; values outside the list, and
  // NaN, which fails both comparisons, are shown as plain numbers.
  const double position = std::round(static_cast<double>(value));
  if (position >= 0.0 && position < static_cast<double>(param.options.size())) {
    return param.options[static_cast<size_t>(position)];
  }
  return NumberText(value);
}

std::string DefaultText(const ParamDescription& param) {
  // Text parameters come first because their default is in defaultText, not in defaultValue.
  if (IsTextType(param.type)) return "\"" + param.defaultText + "\"";
  // Exactly 0.5 counts as off.
  if (param.type == FF_TYPE_BOOLEAN) return param.defaultValue > 0.5f ? "on" : "off";
  if (param.type == FF_TYPE_OPTION) return OptionName(param, param.defaultValue);
  return NumberText(param.defaultValue);
}

// Booleans are on or off, options list their choices and text has no range; the registered
// range of those says nothing to a user.
bool HasRange(const ParamDescription& param) {
  return param.type != FF_TYPE_BOOLEAN && param.type != FF_TYPE_OPTION && !IsTextType(param.type);
}

void WriteIdentity(const PluginDescription& description, std::ostream& out) {
  out << "Plugin\n"
      << "  ID           " << description.id << "\n"
      << "  Name         " << description.name << "\n"
      << "  API version  " << description.apiMajor << "." << description.apiMinor << "\n"
      << "  Version      " << description.pluginMajor << "." << description.pluginMinor << "\n"
      << "  Type         " << PluginTypeName(description.type) << "\n"
      << "  Description  " << description.description << "\n"
      << "  About        " << description.about << "\n";
}

void WriteCapabilities(const Capabilities& capabilities, std::ostream& out) {
  out << "\nCapabilities\n"
      << "  OpenGL frames                 " << YesNo(capabilities.processOpenGl) << "\n"
      << "  Minimum inputs                " << capabilities.minimumInputs << "\n"
      << "  Maximum inputs                " << capabilities.maximumInputs << "\n"
      << "  Top-left texture orientation  " << YesNo(capabilities.topLeftTextureOrientation) << "\n";
}

// "0 Rectangle, 1 Square, ..." wrapped below the parameter's name.
void WriteOptions(const ParamDescription& param, size_t indent, std::ostream& out) {
  // The line starts as the bare indent, so a size above indent means that it already holds an
  // entry.
  std::string line(indent, ' ');
  if (param.options.empty()) line += "(no options: nothing to set)";
  for (size_t i = 0; i < param.options.size(); ++i) {
    const std::string entry =
        std::to_string(i) + " " + param.options[i] + (i + 1 < param.options.size() ? "," : "");
    // The 1 is the space before the entry: a line of 90 takes an entry of 9 and reaches 100, while
    // one of 10 starts a new line. An entry too long for any line is still printed whole, since an
    // empty line is never wrapped.
    if (line.size() > indent && line.size() + 1 + entry.size() > static_cast<size_t>(kLineWidth)) {
      out << line << "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += entry;
  }
  out << line << "\n";
}

// The text and spaces after it to fill `width` characters, however many bytes each takes.
std::string Padded(const std::string& text, size_t width) {
  // A text of five characters in seven bytes, padded to 8, gets three spaces. The comparison keeps
  // the unsigned subtraction from wrapping round when the text is wider than the column; such a
  // text is not cut.
  const size_t shown = CharacterCount(text);
  return text + std::string(width > shown ? width - shown : 0, ' ');
}

struct Columns {
  size_t name = 0;
  size_t defaultText = 0;  // of the parameters that show a range after it
};

Columns MeasureColumns(const std::vector<ParamDescription>& params) {
  Columns columns;
  for (const ParamDescription& param : params) {
    columns.name = std::max(columns.name, CharacterCount(param.name));
    // Only parameters with a range count here, so that a long option name or text default does not
    // push the ranges of the others to the right.
    if (HasRange(param))
      columns.defaultText = std::max(columns.defaultText, CharacterCount("default " + DefaultText(param)));
  }
  return columns;
}

void WriteParam(const ParamDescription& param, const Columns& columns, std::ostream& out) {
  // setw applies only to the index that follows it, and its 3 is counted again in the indent of
  // the options below.
  out << "  " << std::setw(3) << param.index << "  " << Padded(param.name, columns.name) << "  "
      << Padded(ParamKindName(param.type), kKindWidth);
  const std::string defaultText = "default " + DefaultText(param);
  if (HasRange(param)) {
    out << Padded(defaultText, columns.defaultText) << "  range " << NumberText(param.minimum) << " to "
        << NumberText(param.maximum);
  } else {
    out << defaultText;
  }
  out << "\n";
  // The sum is the left margin, the index, a gap, the name column and another gap. With names 10
  // wide it is 19, so the choices start under the kind.
  if (param.type == FF_TYPE_OPTION) WriteOptions(param, 2 + 3 + 2 + columns.name + 2, out);
}

// Groups in the order of their first parameter; parameters keep their order within a group.
std::vector<std::string> GroupsInOrder(const std::vector<ParamDescription>& params) {
  std::vector<std::string> groups;
  for (const ParamDescription& param : params) {
    // A linear search keeps the order of first appearance, which a sorted set would lose. The
    // empty group is kept like the others and gets its heading in WriteParams.
    if (std::find(groups.begin(), groups.end(), param.group) == groups.end()) groups.push_back(param.group);
  }
  return groups;
}

// The parameters fxhost names by their index, since the plugin gives them no name or one that
// another parameter has.
void WriteRenamed(const std::vector<ParamDescription>& params, std::ostream& out) {
  std::string renamed;
  for (const ParamDescription& param : params) {
    // A difference between the two names is the only sign of renaming. The entries read like
    // "'Amount #3' ('Amount'), '#5' (no name)".
    if (param.name == param.pluginName) continue;
    renamed += std::string(renamed.empty() ? "" : ", ") + "'" + param.name + "' (" +
               (param.pluginName.empty() ? std::string("no name") : "'" + param.pluginName + "'") + ")";
  }
  if (renamed.empty()) return;
  out << "\n"
      << Wrapped(
             "Named by their index, since the plugin gives them no name or one that another parameter "
             "has: " +
                 renamed + ".",
             0, kLineWidth)
      << "\n";
}

void WriteParams(const std::vector<ParamDescription>& params, std::ostream& out) {
  out << "\nParameters (" << params.size() << ")\n";
  const Columns columns = MeasureColumns(params);
  for (const std::string& group : GroupsInOrder(params)) {
    out << "\n" << (group.empty() ? kNoGroup : group) << "\n";
    // The whole list is scanned again for each group, so members that are not next to each other
    // still come together. Each parameter matches exactly one group and is printed once.
    for (const ParamDescription& param : params) {
      if (param.group == group) WriteParam(param, columns, out);
    }
  }
  WriteRenamed(params, out);
}

}  // namespace

void WriteDescription(const PluginDescription& description, std::ostream& out) {
  WriteIdentity(description, out);
  WriteCapabilities(description.capabilities, out);
  WriteParams(description.params, out);
}

namespace {

int RunInfo(const CommandOptions& options, std::ostream& out, std::ostream& err) {
  PluginLibrary plugin;
  std::string error;
  PluginDescription description;
  // DescribePlugin runs only if Open succeeded, and error holds the text of whichever step failed.
  const bool described =
      plugin.Open(options.operands[0], &error) && DescribePlugin(plugin, &description, &error);
  // Deinitialise has to come before Close, while the library is still loaded. It also runs when
  // the description failed, since the plugin is open then too.
  if (plugin.IsOpen()) plugin.Deinitialise();
  plugin.Close();
  // The failure is reported only after the cleanup, so both outcomes pass through it.
  if (!described) {
    err << Prefix(InfoCommand()) << error << "\n";
    return kExitFailure;
  }
  if (options.Has(kJsonOption.name)) {
    out << DescriptionJson(description) << "\n";
  } else {
    WriteDescription(description, out);
  }
  return kExitSuccess;
}

}  // namespace

const Command& InfoCommand() {
  static const Command command{
      "info",
      {"PLUGIN"},
      "show a plugin's identity, capabilities and parameters",
      {kJsonOption},
      "Parameters are listed by group with their index, kind, default, range and options. Their names "
      "are the ones --set, --vary and presets take. A parameter that the plugin gives no name, or a name "
      "that another parameter has too, is named by its index: 'Amount #3', or '#3' without a name. Texts "
      "that are not UTF-8 are shown with their ill-formed bytes replaced (U+FFFD).",
      "fxhost info \"build/Olvanworks Veilmark4.so\"\n"
      "fxhost info \"build/Olvanworks Veilmark4.so\" --json",
      RunInfo,
      false};
  return command;
}

}  // namespace fxhost
