// fxhost check run as a plugin's author runs it: the built plugin keeps every promise of the
// table, a file that is no plugin breaks the first row and runs none of the others, and the test
// plugin that misbehaves on purpose breaks exactly the rows of each misbehaviour, each saying what
// to fix.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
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
  std::string err;
};

Checked Check(const std::string& plugin, const std::vector<std::string>& options = {},
              const std::vector<std::string>& environment = {}) {
  std::vector<std::string> argv = {VM_FXHOST_PATH, "check", plugin, "--json"};
  argv.insert(argv.end(), options.begin(), options.end());
  const ProcessResult result = RunProcess(argv, environment);
  Checked checked;
  checked.exitCode = result.exitCode;
  checked.err = result.err;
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

// One misbehaviour of the hostile plugin: the rows it must break, each with phrases of its first
// finding: what was seen and what to fix. Every other row must hold.
using Phrases = std::vector<std::string>;
struct Misbehaving {
  const char* name;  // VM_HOSTILE_PLUGIN's value
  std::map<std::string, Phrases> broken;
};

void PrintTo(const Misbehaving& misbehaving, std::ostream* out) { *out << misbehaving.name; }

// A fault in an instance's third frame breaks every row that draws three frames with one
// instance; each such row runs in a worker of its own, so the rows after it still run.
std::map<std::string, Phrases> ThirdFrameRows(const Phrases& phrases) {
  std::map<std::string, Phrases> rows;
  for (const char* row : {"gl-objects", "gl-errors", "host-gl-state", "odd-sizes", "time-backwards",
                          "padded-input", "two-instances", "two-threads"}) {
    rows[row] = phrases;
  }
  return rows;
}

const char* const kEnded = "a plugin must never exit or crash its host";

// exit() in a frame ends the worker with its status; but while a second thread draws, that thread
// may crash on what exit() tears down before the process is gone, so there either end is right.
std::map<std::string, Phrases> ExitRows() {
  std::map<std::string, Phrases> rows = ThirdFrameRows({"exited with status", kEnded});
  rows["two-threads"] = {"the plugin ended the host's process", kEnded};
  return rows;
}

// A frame left a piece of the host's GL state changed.
std::map<std::string, Phrases> StateLeft(const std::string& piece) {
  return {{"host-gl-state", {piece, "put back every piece of GL state a frame changes before it returns"}}};
}

const Misbehaving kMisbehaviours[] = {
    {"none", {}},
    {"mixer", {}},
    {"source", {}},
    {"latin1-names", {{"parameter-names", {"write names in UTF-8"}}, {"options", {"write names in UTF-8"}}}},
    {"huge-option-count", {{"options", {"claims 2147483647 options (code 31): hosts list every one"}}}},
    {"duplicate-names",
     {{"parameter-names", {"share the name \"Amount\": hosts and presets find a parameter by its name"}},
      {"options", {"share the name \"Soft\": users and presets choose an option by its name"}}}},
    {"empty-name", {{"parameter-names", {"the name of parameter 1 is empty"}}}},
    {"no-options", {{"options", {"give it one option at least"}}}},
    {"reversed-range", {{"parameter-defaults", {"give a finite minimum at or below a finite maximum"}}}},
    {"default-out-of-range",
     {{"parameter-defaults",
       {"1.5, lies outside its range 0 to 1: hosts show and send values inside the range"}}}},
    {"bad-type", {{"identity", {"plugin type 7 is none of effect (0), source (1) or mixer (2): say which"}}}},
    {"bad-identifier", {{"identity", {"at offset 2: make it four printable ASCII characters"}}}},
    {"cut-name", {{"identity", {"its 16 bytes end inside a character: cut the name at a character's end"}}}},
    {"hang-in-frame", ThirdFrameRows({"no answer within 3 s during",
                                      "return from every call in far less than a frame's time"})},
    {"exit-in-frame", ExitRows()},
    // What the worker said ends with the crash: a check writes nothing to speak of.
    {"abort-in-frame", ThirdFrameRows({"signal 6) in its plugMain call with code 17; a plugin must never"})},
    // Under the sanitizers a crash while two threads draw can leave the worker hung instead of
    // ended; the check then reports that row as a hang, at the same step.
    {"crash-in-frame", ThirdFrameRows({"during "})},
    {"leak-texture", {{"gl-objects", {"left GL objects behind: texture"}}}},
    {"leave-blending", StateLeft("draw buffer 0 blend (1) instead of (0)")},
    {"leave-scissor", StateLeft("scissor test (1) instead of (0)")},
    {"leave-texture-bound", StateLeft("unit 3 texture")},
    {"leave-framebuffer", StateLeft("draw framebuffer (0) instead of")},
    {"leave-viewport", StateLeft("viewport (0, 0, 1, 1) instead of (0, 0, 64, 48)")},
    {"leave-gl-error", {{"gl-errors", {"GL_INVALID_ENUM (0x0500) was pending after a frame"}}}},
    {"answers-null-instance",
     {{"null-instance", {"for a null instance: answer the failure value 0xFFFFFFFF"}}}},
};

class FxhostCheckMisbehaving : public testing::TestWithParam<Misbehaving> {};

TEST_P(FxhostCheckMisbehaving, BreaksExactlyTheRowsOfItsMisbehaviourAndSaysWhatToFix) {
  const Misbehaving& misbehaving = GetParam();
  // Three seconds without an answer is a hang: the plugin answers every call at once, and a loaded
  // machine (the sanitized build) stays far below that.
  const Checked checked = Check(VM_HOSTILE_PLUGIN_PATH, {"--time-limit", "3"},
                                {std::string("VM_HOSTILE_PLUGIN=") + misbehaving.name});
  EXPECT_EQ(checked.exitCode, misbehaving.broken.empty() ? 0 : kExitFailure) << checked.err;
  ASSERT_EQ(checked.names, TableNames());
  for (size_t i = 0; i < checked.names.size(); ++i) {
    const auto broken = misbehaving.broken.find(checked.names[i]);
    if (broken == misbehaving.broken.end()) {
      EXPECT_EQ(checked.verdicts[i], "holds") << checked.names[i] << ": " << checked.firstSeen[i];
      continue;
    }
    EXPECT_EQ(checked.verdicts[i], "broken") << checked.names[i];
    for (const std::string& phrase : broken->second) {
      EXPECT_NE(checked.firstSeen[i].find(phrase), std::string::npos)
          << checked.names[i] << ": " << checked.firstSeen[i] << "\nlacks: " << phrase;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(HostilePlugin, FxhostCheckMisbehaving, testing::ValuesIn(kMisbehaviours),
                         [](const testing::TestParamInfo<Misbehaving>& param) {
                           std::string name = param.param.name;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace vmtest
