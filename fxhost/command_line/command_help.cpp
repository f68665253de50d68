/*
 * Lays out help and usage texts from the command tables, in columns with wrapped descriptions. The
 * writers measure their widest left-hand entry, derive one indent from it, pad each entry to that
 * column and let Wrapped fill the right-hand side. Wrapped takes the text line by line and
 * WrapParagraph places the words, both sharing a running column. UsageLine serves the full help as
 * well as the message after a mistake, so the two agree.
 */
#include "fxhost/command_line/command_help.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace fxhost {
namespace {

constexpr size_t kLineWidth = 100;
constexpr size_t kIndent = 2;
constexpr size_t kColumnGap = 3;
constexpr const char* kHelpOption = "-h, --help";

std::string OptionWithValue(const OptionDescription& description) {
  return description.flag ? description.name : std::string(description.name) + " " + description.value;
}

// A required option stands bare and the others in brackets: "--in PICTURE.png", "[--json]",
// "[--row NAME]...". The dots are given only to optional ones, so a required repeatable option
// does not show that it repeats.
std::string UsageWord(const OptionDescription& description) {
  const std::string word = OptionWithValue(description);
  if (description.required) return word;
  return "[" + word + "]" + (description.repeatable ? "..." : "");
}

// Appends the words of one paragraph, breaking before a word that would pass the width.
void WrapParagraph(const std::string& paragraph, size_t indent, size_t width, std::string* text,
                   size_t* column) {
  // Reading with >> drops leading spaces and turns each run of spaces into one, so spacing inside
  // a text does not survive.
  std::istringstream words(paragraph);
  std::string word;
  bool first = true;
  while (words >> word) {
    // The 1 is the space before the word. At width 100 and column 95, a word of 4 ends at 100 and
    // stays, while one of 5 would end at 101 and moves down. A word longer than the line is never
    // split; it passes the width.
    if (!first && *column + 1 + word.size() > width) {
      *text += "\n" + std::string(indent, ' ');
      *column = indent;
    } else if (!first) {
      *text += ' ';
      ++*column;
    }
    *text += word;
    *column += word.size();
    first = false;
  }
}

}  // namespace

std::string Wrapped(const std::string& text, size_t indent, size_t width) {
  std::string wrapped;
  size_t column = indent;  // the caller has written as much before the first line
  std::istringstream lines(text);
  std::string line;
  bool first = true;
  // An empty line in the text stays as a break between paragraphs, though with an indent it is
  // written as spaces. A single line break at the very end adds nothing.
  while (std::getline(lines, line)) {
    if (!first) {
      wrapped += "\n" + std::string(indent, ' ');
      column = indent;
    }
    // The column is passed on by pointer and reset at each new line; a stale value would break the
    // next paragraph too early.
    WrapParagraph(line, indent, width, &wrapped, &column);
    first = false;
  }
  return wrapped;
}

std::string UsageLine(const Command& command) {
  std::string line = std::string("fxhost ") + command.name;
  for (const std::string& operand : command.operands) line += " " + operand;
  for (const OptionDescription& description : command.options) line += " " + UsageWord(description);
  return line;
}

// "help" is added by hand because it has no command table, and before the widths are measured so
// that it takes part in them.
void WriteCommandList(const std::vector<const Command*>& commands, std::ostream& out) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Command* command : commands) rows.emplace_back(command->name, command->summary);
  rows.emplace_back("help", "show this list, or with a command's name that command's options and an example");
  size_t nameWidth = 0;
  for (const auto& row : rows) nameWidth = std::max(nameWidth, row.first.size());
  // With a longest name of 7 this is 2 + 7 + 3 = 12; "help" then gets 12 - 2 - 4 = 6 spaces, and
  // its summary starts in the same column.
  const size_t indent = kIndent + nameWidth + kColumnGap;
  out << "usage: fxhost COMMAND ARGUMENTS...\n\ncommands:\n";
  for (const auto& [name, summary] : rows) {
    out << std::string(kIndent, ' ') << name << std::string(indent - kIndent - name.size(), ' ')
        << Wrapped(summary, indent, kLineWidth) << "\n";
  }
  out << "\n'fxhost help COMMAND' or 'fxhost COMMAND --help' shows a command's options and an example;\n"
         "'fxhost --version' shows fxhost's version.\n";
}

void WriteHelpHelp(std::ostream& out) {
  out << "usage: fxhost help [COMMAND]\n\n"
      << Wrapped(
             "without a command, the list of commands; with one, its usage, every option with its default, "
             "notes and an example, as 'fxhost COMMAND --help' shows them",
             0, kLineWidth)
      << "\n\nexample:\n"
      << std::string(kIndent, ' ') << "fxhost help render\n";
}

// Option help is looked at twice, once for the widest entry and once to write it. Both passes must
// use OptionWithValue, or the padding, an unsigned difference, could wrap round.
void WriteCommandHelp(const Command& command, std::ostream& out) {
  out << "usage: " << Wrapped(UsageLine(command), kIndent * 4, kLineWidth) << "\n\n"
      << Wrapped(command.summary, 0, kLineWidth) << "\n";
  // Starts from the help option's own length because that entry is written after the table's and
  // belongs to no table.
  size_t optionWidth = std::string(kHelpOption).size();
  for (const OptionDescription& description : command.options)
    optionWidth = std::max(optionWidth, OptionWithValue(description).size());
  const size_t indent = kIndent + optionWidth + kColumnGap;
  out << "\noptions:\n";
  const auto writeOption = [&](const std::string& option, const std::string& help) {
    out << std::string(kIndent, ' ') << option << std::string(indent - kIndent - option.size(), ' ')
        << Wrapped(help, indent, kLineWidth) << "\n";
  };
  for (const OptionDescription& description : command.options) {
    writeOption(OptionWithValue(description),
                std::string(description.help) + (description.repeatable ? " (repeatable)" : ""));
  }
  writeOption(kHelpOption, "show this help");
  // notes may be empty but not null, since its first character is read; an empty one leaves out
  // the blank line too.
  if (*command.notes != '\0') out << "\n" << Wrapped(command.notes, 0, kLineWidth) << "\n";
  // Examples are command lines to copy: indented as they are, never wrapped.
  out << "\nexample:\n";
  std::istringstream example(command.example);
  std::string line;
  while (std::getline(example, line)) out << std::string(kIndent, ' ') << line << "\n";
}

std::string Prefix(const Command& command) { return std::string("fxhost ") + command.name + ": "; }

// The error is written as it is, unwrapped, and only the usage line is folded, with its further
// lines indented by 8.
void WriteUsageError(const Command& command, const std::string& error, std::ostream& err) {
  err << Prefix(command) << error << "\nusage: " << Wrapped(UsageLine(command), kIndent * 4, kLineWidth)
      << "\n'fxhost help " << command.name << "' describes every option.\n";
}

}  // namespace fxhost
