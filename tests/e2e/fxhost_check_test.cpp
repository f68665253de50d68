// fxhost check run as a plugin's author runs it: the built plugin keeps every promise of the
// table, and a file that is no plugin breaks the first row and runs none of the others.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fxhost/check/check_rows.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_directory.h"

namespace vmtest {
namespace {

using Json = nlohmann::json;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Checked {
  int exitCode = -1;
  std::vector<std::string> names;      // every row, in order
  std::vector<std::string> verdicts;   // by row
  std::vector<std::string> firstSeen;  // by row, "" when nothing was seen
};

Checked Check(const std::string& plugin, const std::vector<std::string>& options = {},
              const std::vector<std::string>& environment = {}) {
  std::vector<std::string> argv = {VM_FXHOST_PATH, "check", plugin, "--json"};
  argv.insert(argv.end(), options.begin(), options.end());
  const ProcessResult result = RunProcess(argv, environment);
  Checked checked;
  checked.exitCode = result.exitCode;
  const Json json = Json::parse(result.out, nullptr, false);
  EXPECT_TRUE(json.is_object()) << result.out << result.err;
  if (!json.is_object()) return checked;
  for (const Json& row : json["rows"]) {
    checked.names.push_back(row["name"]);
    checked.verdicts.push_back(row["verdict"]);
    checked.firstSeen.push_back(row["seen"].empty() ? "" : row["seen"][0].get<std::string>());
  }
  return checked;
}

std::vector<std::string> TableNames() {
  std::vector<std::string> names;
  for (const fxhost::CheckRow& row : fxhost::CheckRows()) names.push_back(row.name);
  return names;
}

TEST(FxhostCheck, ThisPluginKeepsEveryPromise) {
  const Checked checked = Check(VM_PLUGIN_PATH);
  EXPECT_EQ(checked.exitCode, 0);
  EXPECT_EQ(checked.names, TableNames());
  for (size_t i = 0; i < checked.names.size(); ++i) {
    EXPECT_EQ(checked.verdicts[i], "holds") << checked.names[i] << ": " << checked.firstSeen[i];
  }
}

TEST(FxhostCheck, AFileThatIsNoPluginBreaksTheFirstRowAndRunsNoOther) {
  const ScratchDirectory scratch;
  const std::string text = scratch.Path("not a plugin.so");
  std::ofstream(text) << "not a plugin\n";
  const Checked checked = Check(text, {"--row", "library", "--row", "identity", "--row", "gl-objects"});
  EXPECT_EQ(checked.exitCode, kExitFailure);
  EXPECT_EQ(checked.verdicts, (std::vector<std::string>{"broken", "not run", "not run"}));
  EXPECT_EQ(checked.firstSeen[0].rfind("cannot load plugin: ", 0), 0u) << checked.firstSeen[0];
  EXPECT_NE(checked.firstSeen[1].find("the plugin did not load"), std::string::npos) << checked.firstSeen[1];

  const ProcessResult misspelt = RunProcess({VM_FXHOST_PATH, "check", VM_PLUGIN_PATH, "--row", "optons"});
  EXPECT_EQ(misspelt.exitCode, kExitUsage);
  EXPECT_NE(misspelt.err.find("no row is called 'optons'; did you mean 'options'?"), std::string::npos)
      << misspelt.err;
}

}  // namespace
}  // namespace vmtest
