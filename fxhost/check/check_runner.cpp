#include "fxhost/check/check_runner.h"

#include <cstring>

#include "fxhost/check/check_session.h"
#include "fxhost/check/plugin_text.h"
#include "fxhost/ffgl/plugin_description.h"

namespace fxhost {
namespace {

// A text for the report's head: as it is when it is UTF-8, its bytes shown otherwise.
std::string Shown(const std::string& text) {
  if (TextFault(text).empty()) return text;
  const std::string quoted = Quoted(text);
  return quoted.substr(1, quoted.size() - 2);
}

PluginHeader ReadHeader(const PluginLibrary& plugin) {
  const PluginInfoStruct* info = plugin.Info();
  if (info == nullptr) return {};
  return {
      Shown(std::string(info->PluginName, strnlen(info->PluginName, sizeof info->PluginName))),
      Shown(std::string(info->PluginUniqueID, strnlen(info->PluginUniqueID, sizeof info->PluginUniqueID))),
      PluginTypeName(info->PluginType)};
}

RowResult RunRow(CheckSession& session, const CheckRow& row) {
  std::string error;
  if (row.needs != RowNeeds::kNothing && !session.Load(&error)) {
    return {Verdict::kNotRun, {"the plugin did not load: " + error}};
  }
  if (row.needs == RowNeeds::kGl && !session.BeginGl(&error)) {
    session.EndGl();
    return {Verdict::kNotRun, {"fxhost has no OpenGL 4.1 core context: " + error}};
  }
  Findings findings = row.run(session);
  if (row.needs == RowNeeds::kGl) session.EndGl();
  return {findings.empty() ? Verdict::kHolds : Verdict::kBroken, std::move(findings)};
}

}  // namespace

void RunRows(const std::string& pluginPath, const std::vector<const CheckRow*>& rows, RowEvents& events) {
  CheckSession session(pluginPath, [&](const std::string& text) { events.Step(text); });
  // Loaded before the first row, so that the report names the plugin even when a row ends the
  // process; a row that needs it finds the outcome remembered.
  std::string error;
  if (session.Load(&error)) events.PluginLoaded(ReadHeader(session.Plugin()));
  for (const CheckRow* row : rows) {
    events.Started(*row);
    events.Finished(*row, RunRow(session, *row));
  }
  session.Close();
}

}  // namespace fxhost
