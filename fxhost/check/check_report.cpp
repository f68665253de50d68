/*
 * Turns a finished check into JSON and maps verdicts to their words and back. One table serves
 * both directions, so a verdict written with VerdictName can be read again with ParseVerdict. The
 * overall answer in the JSON is worked out from the row verdicts and stored nowhere.
 */
#include "fxhost/check/check_report.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace fxhost {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kIndent = 2;

struct VerdictEntry {
  Verdict verdict;
  const char* name;
};

constexpr VerdictEntry kVerdicts[] = {
    {Verdict::kHolds, "holds"}, {Verdict::kBroken, "broken"}, {Verdict::kNotRun, "not run"}};

}  // namespace

const char* VerdictName(Verdict verdict) {
  for (const VerdictEntry& entry : kVerdicts) {
    if (entry.verdict == verdict) return entry.name;
  }
  return "";
}

bool ParseVerdict(const std::string& text, Verdict* verdict) {
  for (const VerdictEntry& entry : kVerdicts) {
    if (text != entry.name) continue;
    *verdict = entry.verdict;
    return true;
  }
  // *verdict keeps its old value here; it is written only on a match.
  return false;
}

size_t RowsHolding(const CheckReport& report) {
  return static_cast<size_t>(
      std::count_if(report.rows.begin(), report.rows.end(),
                    [](const CheckedRow& checked) { return checked.result.verdict == Verdict::kHolds; }));
}

// A row that was not run counts against the plugin, and a report without rows holds, as 0 equals
// 0.
bool AllRowsHold(const CheckReport& report) { return RowsHolding(report) == report.rows.size(); }

std::string ReportJson(const CheckReport& report) {
  Json rows = Json::array();
  for (const CheckedRow& checked : report.rows) {
    rows.push_back({{"name", checked.row->name},
                    {"promise", checked.row->promise},
                    {"verdict", VerdictName(checked.result.verdict)},
                    {"seen", checked.result.seen}});
  }
  const Json json = {{"plugin",
                      {{"path", report.pluginPath},
                       {"name", report.plugin.name},
                       {"id", report.plugin.id},
                       {"type", report.plugin.type}}},
                     {"isolated", report.isolated},
                     {"rows", rows},
                     {"holds", AllRowsHold(report)}};
  // Texts may carry bytes that are not UTF-8; with replace they become the replacement character,
  // where the library's default would throw.
  return json.dump(kIndent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace fxhost
