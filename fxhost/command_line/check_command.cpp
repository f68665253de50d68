/*
 * Runs the rows of the plugin check and reports them as text or JSON. RunCheck has two roles:
 * started by a user it supervises the rows through SuperviseRows and gathers a CheckReport, and
 * with --worker it runs them in its own process and writes events to standard output. SelectRows
 * chooses the rows for both. The report then goes to ReportJson or WriteCheckReport, and
 * AllRowsHold decides the exit status.
 */
#include "fxhost/command_line/check_command.h"

#include <algorithm>

#include "fxhost/check/check_rows.h"
#include "fxhost/check/check_runner.h"
#include "fxhost/check/check_supervisor.h"
#include "fxhost/check/check_worker.h"
#include "fxhost/command_line/command_help.h"
#include "fxhost/platform/child_process.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/text/closest_names.h"

namespace fxhost {
namespace {

constexpr size_t kLineWidth = 100;
// Must exceed the longest word of VerdictColumn, since WriteRow subtracts the word's length from
// it without a sign. "not run" has 7 characters and so gets 2 spaces after it.
constexpr size_t kVerdictWidth = 9;
// What a broken row shows of its findings; --json lists every one.
constexpr size_t kShownFindings = 5;
constexpr int kDefaultTimeLimit = 30;
constexpr int kMostTimeLimit = 3600;

// The rows the options ask for, in the table's order; false, with *error set, for a name no row
// has.
bool SelectRows(const CommandOptions& options, std::vector<const CheckRow*>* rows, std::string* error) {
  const std::vector<std::string> names = options.Values("--row");
  std::vector<std::string> known;
  for (const CheckRow& row : CheckRows()) known.push_back(row.name);
  for (const std::string& name : names) {
    // Every name is tested before a row is added, so a misspelt name leaves *rows untouched.
    if (FindCheckRow(name) != nullptr) continue;
    const std::string suggestion = DidYouMean(name, known);
    *error = "no row is called '" + name + "'" + (suggestion.empty() ? "" : "; " + suggestion);
    return false;
  }
  for (const CheckRow& row : CheckRows()) {
    // Walking the table and not the names means that a row named twice is still run once. No names
    // at all selects the whole table. The pointers refer to the table's own rows, which must
    // outlive them.
    if (names.empty() || std::find(names.begin(), names.end(), row.name) != names.end())
      rows->push_back(&row);
  }
  return true;
}

const char* VerdictColumn(Verdict verdict) {
  switch (verdict) {
    case Verdict::kHolds:
      return "holds";
    case Verdict::kBroken:
      return "BROKEN";
    case Verdict::kNotRun:
      return "not run";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new verdict lacks its word.
  return "";
}

std::string PluginLine(const CheckReport& report) {
  const PluginHeader& plugin = report.plugin;
  // Without a name and an id there is nothing to introduce the plugin by, so the path stands
  // alone.
  if (plugin.name.empty() && plugin.id.empty()) return "fxhost check: " + report.pluginPath;
  return "fxhost check: " + plugin.name + " (" + plugin.id + "), " + plugin.type + ", " + report.pluginPath;
}

// nameWidth must be at least the length of the row's name, because the padding is an unsigned
// difference; WriteCheckReport makes it the longest name plus 2.
void WriteRow(const CheckedRow& checked, size_t nameWidth, std::ostream& out) {
  const std::string name = checked.row->name;
  // The column where promises start. With a nameWidth of 15 it is 9 + 15 = 24, and wrapped lines
  // of the promise line up there; findings wrap 2 further in, past their "- ".
  const size_t indent = kVerdictWidth + nameWidth;
  std::string verdict = VerdictColumn(checked.result.verdict);
  out << verdict << std::string(kVerdictWidth - verdict.size(), ' ') << name
      << std::string(nameWidth - name.size(), ' ') << Wrapped(checked.row->promise, indent, kLineWidth)
      << "\n";
  const Findings& seen = checked.result.seen;
  for (size_t i = 0; i < seen.size() && i < kShownFindings; ++i) {
    out << std::string(indent, ' ') << "- " << Wrapped(seen[i], indent + 2, kLineWidth) << "\n";
  }
  // With 8 findings the first 5 are shown and this line says "and 3 more"; with exactly 5 it is
  // not written.
  if (seen.size() > kShownFindings) {
    out << std::string(indent, ' ') << "- and " << seen.size() - kShownFindings
        << " more (--json lists every one)\n";
  }
}

int RunCheck(const CommandOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<const CheckRow*> rows;
  std::string error;
  int timeLimit = kDefaultTimeLimit;
  // The row names are checked first, so when both options are wrong the message is about the row.
  if (!SelectRows(options, &rows, &error) ||
      !ReadCountOption(options, "--time-limit", 1, kMostTimeLimit, &timeLimit, &error)) {
    WriteUsageError(CheckCommand(), error, err);
    return kExitUsage;
  }
  // Relies on the option parser having refused a command line that lacks the PLUGIN operand.
  const std::string& plugin = options.operands[0];
  // Standard output carries the events here, so no report may be mixed into it. The status is
  // success even when rows break: verdicts travel in the events, and the time limit is not used on
  // this side.
  if (options.Has("--worker")) {
    WorkerEvents events(out);
    RunRows(plugin, rows, events);
    return kExitSuccess;
  }
  CheckReport report;
  report.pluginPath = plugin;
  CatchInterruptions();
  const Supervision supervision{ThisProgramPath(), plugin, std::chrono::seconds(timeLimit)};
  if (!SuperviseRows(supervision, rows, &report, &error)) {
    // Asked before the error is written, so a user's interruption ends with its own status and no
    // message.
    if (WasInterrupted()) return kExitInterrupted;
    err << "fxhost check: " << error << "\n";
    return kExitFailure;
  }
  if (options.Has("--json")) {
    out << ReportJson(report) << "\n";
  } else {
    WriteCheckReport(report, out);
  }
  // A broken row and a row that was not run both lead to failure here, the same status as a check
  // that could not be carried out.
  return AllRowsHold(report) ? kExitSuccess : kExitFailure;
}

}  // namespace

// Measures all the names before writing, since each row needs the common width. The closing count
// is taken from the whole report, so for 10 rows with 9 holding it reads "9 of 10 rows hold (10
// checked)."
void WriteCheckReport(const CheckReport& report, std::ostream& out) {
  size_t nameWidth = 0;
  for (const CheckedRow& checked : report.rows)
    nameWidth = std::max(nameWidth, std::string(checked.row->name).size());
  nameWidth += 2;
  out << PluginLine(report) << "\n\n";
  for (const CheckedRow& checked : report.rows) WriteRow(checked, nameWidth, out);
  const size_t holding = RowsHolding(report);
  out << "\n"
      << (holding == report.rows.size()
              ? "Every row holds"
              : std::to_string(holding) + " of " + std::to_string(report.rows.size()) + " rows hold")
      << " (" << report.rows.size() << " checked).\n";
}

// Built on the first call and shared from then on. RunCheck is stored in it and calls back here
// for its usage errors, which works because the table is complete before a command can run. The
// last value, false, is the writes field: a check leaves no result file behind.
const Command& CheckCommand() {
  static const Command command{
      "check",
      {"PLUGIN"},
      "check a plugin against the FFGL 2.1 contract as hosts use it",
      {{"--json", "",
        "the same as one JSON object, for programs: \"plugin\", \"rows\" (each with its name, "
        "promise, verdict and everything seen) and \"holds\"",
        false, false, true},
       {"--row", "NAME", "check this row only (the names are the report's second column)", false, true},
       {"--time-limit", "SECONDS",
        "how long the plugin may take over one step of a row (a call, a frame, an instance's life) before "
        "the row counts as hung: 1 to 3600, default 30"},
       {"--worker", "",
        "used by fxhost check itself: run the rows in this process and write one line per event for the "
        "fxhost that started it",
        false, false, true}},
      "Each row is a promise every FFGL plugin makes its host, with its verdict: holds, BROKEN (with what "
      "was seen, in words that say what to fix) or not run (with why). The plugin runs in a child process of "
      "fxhost, so a crash, an exit or a hang breaks the row it happened in and the check goes on with the "
      "next. The exit status is 0 when every row holds, 1 otherwise.",
      "fxhost check \"build/Olvanworks Veilmark4.so\"\nfxhost check my-plugin.so --row host-gl-state --row "
      "gl-objects",
      RunCheck,
      false};
  return command;
}

}  // namespace fxhost
