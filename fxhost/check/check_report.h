// The result of fxhost check: the plugin, each row with its verdict and what was seen, and
// whether the plugin ran apart from fxhost; as JSON for programs.
#pragma once

#include <string>
#include <vector>

#include "fxhost/check/check_row.h"

namespace fxhost {

// The plugin as its identity names it, for the report's head; empty texts when it told nothing.
struct PluginHeader {
  std::string name;
  std::string id;
  std::string type;  // "effect", "source", "mixer"
};

struct CheckedRow {
  const CheckRow* row = nullptr;
  RowResult result;
};

struct CheckReport {
  std::string pluginPath;
  PluginHeader plugin;
  std::vector<CheckedRow> rows;  // in the order of the table
  // The plugin ran in child processes, so that a crash or hang became a row; false where fxhost
  // runs no child processes and the rows ran in its own.
  bool isolated = true;
};

// "holds", "broken", "not run".
const char* VerdictName(Verdict verdict);
// False for a text that names no verdict.
bool ParseVerdict(const std::string& text, Verdict* verdict);

bool AllRowsHold(const CheckReport& report);
size_t RowsHolding(const CheckReport& report);

// An object with "plugin" (path, name, id, type), "isolated", "rows" (name, promise, verdict,
// seen) and "holds" (every row does), indented by two spaces.
std::string ReportJson(const CheckReport& report);

}  // namespace fxhost
