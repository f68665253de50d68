// Preset files as JSON: what is written reads back the same, values of every JSON kind become
// the texts --set takes, and every malformed file is refused with the file, the key and, for a
// slip, the closest valid key.
#include "fxhost/presets/preset_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace {

using fxhost::Preset;
using fxhost::PresetEntry;

// Opens the object and stops where the value of "parameters" belongs; the caller appends that
// value and the closing brace. It holds no line break, so the line numbers expected in messages
// count from the caller's own text.
std::string Header(const std::string& extra = "") {
  return "{\"format\": \"fxhost preset\", \"version\": 1, \"plugin\": \"OV03\"" + extra +
         ", \"parameters\": ";
}

// GoogleTest builds a new fixture for each test, so each one starts with its own scratch directory
// and no preset from another test.
class PresetFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) const {
    // Opening truncates what an earlier case wrote, and the temporary stream closes at the end of
    // the statement, so the text is complete on disk before the path is returned to the reader.
    std::ofstream(Path()) << text;
    return Path();
  }
  std::string Path() const { return directory_.Path("look.json"); }

  vmtest::ScratchDirectory directory_;
};

TEST_F(PresetFile, WrittenPresetsReadBackTheSame) {
  // An entry holds either a value or keys; the last two leave the value empty. The flag beside a
  // text says whether it is a number, written bare in JSON, or a quoted string. The name with
  // quotation marks needs escaping to survive the trip.
  const Preset preset{"OV03",
                      "Olvan Veilmark4",
                      {{"Top.Crop", {"0.25", true}, {}},
                       {"Shape", {"Star 5", false}, {}},
                       {"Pixel Exact", {"off", false}, {}},
                       {"Fill Color", {"#203040ff", false}, {}},
                       {"Name \"quoted\"", {"-180", true}, {}},
                       {"Bot.Crop", {}, {{0.0, {"0.5", true}}, {2.5, {"0.9", true}}}},
                       {"Blur Type", {}, {{0.0, {"Zoom", false}}, {1.0, {"Lens Bokeh", false}}}}}};
  std::string error;
  ASSERT_TRUE(fxhost::WritePresetFile(Path(), preset, &error)) << error;
  Preset read;
  ASSERT_TRUE(fxhost::ReadPresetFile(Path(), &read, &error)) << error;
  EXPECT_EQ(read.pluginId, "OV03");
  EXPECT_EQ(read.pluginName, "Olvan Veilmark4");
  // An ASSERT, since the loop indexes both lists by the same position and would run past a shorter
  // one.
  ASSERT_EQ(read.entries.size(), preset.entries.size());
  // Compared by position, so the file has to keep the order of the entries. The names are not in
  // alphabetical order, and a JSON object that sorts its keys would fail here.
  for (size_t i = 0; i < preset.entries.size(); ++i) {
    SCOPED_TRACE(preset.entries[i].name);
    EXPECT_EQ(read.entries[i].name, preset.entries[i].name);
    EXPECT_EQ(read.entries[i].value.text, preset.entries[i].value.text);
    EXPECT_EQ(read.entries[i].value.number, preset.entries[i].value.number);
    ASSERT_EQ(read.entries[i].keys.size(), preset.entries[i].keys.size());
    for (size_t k = 0; k < read.entries[i].keys.size(); ++k) {
      EXPECT_EQ(read.entries[i].keys[k].time, preset.entries[i].keys[k].time);
      EXPECT_EQ(read.entries[i].keys[k].value.text, preset.entries[i].keys[k].value.text);
    }
  }
  // One parameter per line, keys inline: a file to read and edit by hand.
  std::ifstream file(Path());
  // The text itself is checked, as the reader would accept other layouts too. The line break and
  // four spaces pin an entry to the start of its line, and the comma and line break after 0.25
  // show that nothing shares it. Time 0.0 is written as plain 0.
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("\n    \"Bot.Crop\": [[0, 0.5], [2.5, 0.9]]"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\n    \"Top.Crop\": 0.25,\n"), std::string::npos) << text.str();
}

TEST_F(PresetFile, JsonValuesBecomeSettingTexts) {
  Preset read;
  std::string error;
  // The two closing braces end the parameters and then the object opened by Header. Numbers are
  // put in plain form, not copied: 1e-2 becomes 0.01, and 3 gains no decimal point.
  ASSERT_TRUE(fxhost::ReadPresetFile(
      Write(Header() +
            "{\"a\": 1e-2, \"b\": true, \"c\": false, \"d\": \"Circle\", \"e\": 3, \"f\": [[1, \"on\"]]}}"),
      &read, &error))
      << error;
  // The five plain values; the sixth entry, "f", has keys and is checked apart, which is why the
  // size below is 6.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a", "0.01"}, {"b", "on"}, {"c", "off"}, {"d", "Circle"}, {"e", "3"}};
  ASSERT_EQ(read.entries.size(), 6u);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(read.entries[i].name, expected[i].first);
    EXPECT_EQ(read.entries[i].value.text, expected[i].second);
  }
  ASSERT_EQ(read.entries[5].keys.size(), 1u);
  EXPECT_EQ(read.entries[5].keys[0].time, 1.0);
  EXPECT_EQ(read.entries[5].keys[0].value.text, "on");
}

TEST_F(PresetFile, MalformedFilesAreRefusedWithTheKey) {
  struct Case {
    // A string with its own length, not a C string, because the UTF-16 case contains zero bytes.
    // Built without the explicit length of 6, it would end at the first of them.
    std::string text;
    // Sought anywhere after the prefix, so a case may give just the part of a message that matters
    // to it.
    std::string message;  // after "preset 'PATH': "
  };
  // Columns count from 1: the second comma of the first case is the 15th character of its line.
  // Depth counts the outer object and the parameters, so 30 lists reach 32 levels and pass the
  // nesting check, to fail as a bad key instead, while 31 make 33 and are refused. The case of
  // 100000 lists would exhaust the stack of a reader that recursed without a limit.
  const std::vector<Case> cases = {
      {"{\"format\": \"fxhost preset\",\n \"version\": 1,,}", "parse error at line 2, column 15"},
      {"[1, 2]", "not an fxhost preset: it is a JSON array, not an object"},
      {"{\"version\": 1, \"plugin\": \"OV03\", \"parameters\": {}}",
       "not an fxhost preset: it needs \"format\": \"fxhost preset\""},
      {"{\"format\": \"fxhost preset\", \"version\": 3, \"plugin\": \"OV03\", \"parameters\": {}}",
       "format version 3 is newer than this fxhost reads (version 2)"},
      // A chain's preset is version 2, its plugins a list under "chain".
      {"{\"format\": \"fxhost preset\", \"version\": 2, \"plugin\": \"OV03\", \"parameters\": {}}",
       "\"chain\" is missing; it is a list of plugins in the chain's order"},
      {"{\"format\": \"fxhost preset\", \"version\": 1, \"chain\": []}",
       "'chain' is a key of format version 2; this preset says version 1"},
      {"{\"format\": \"fxhost preset\", \"version\": 2, \"chain\": [{\"plugin\": \"OV03\", \"parameters\": "
       "{}}, 7]}",
       "plugin 2 of the chain: it is the number 7, not an object"},
      {"{\"format\": \"fxhost preset\", \"version\": 2, \"chain\": [{\"plugin\": \"OV03\", \"parametres\": "
       "{}}]}",
       "plugin 1 of the chain: unknown key 'parametres'; did you mean 'parameters'"},
      {"{\"format\": \"fxhost preset\", \"version\": \"1\", \"plugin\": \"OV03\", \"parameters\": {}}",
       "\"version\" is the text \"1\"; it is a whole number from 1"},
      {"{\"format\": \"fxhost preset\", \"version\": 1, \"parameters\": {}}",
       "\"plugin\" is missing; it is the plugin's four-character code"},
      {Header() + "{}, \"paramters\": {}}", "unknown key 'paramters'; did you mean 'parameters'?"},
      {"{\"format\": \"fxhost preset\", \"version\": 1, \"plugin\": \"OV03\"}", "\"parameters\" is missing"},
      {Header() + "[]}", "\"parameters\" is a list; it is an object of parameters by name"},
      // Saved as UTF-16 by an editor, with its byte-order mark and zero bytes.
      {std::string("\xFF\xFE{\0}\0", 6),
       "it is UTF-16 text (or holds zero bytes); fxhost reads presets in UTF-8"},
      {Header() + "{\"Shape\": null}}", "'Shape' is null; write a number, a text, true or false, or keys"},
      {Header() + "{\"Shape\": {\"a\": 1}}}", "'Shape' is object; write a number"},
      {Header() + "{\"Top.Crop\": []}}", "'Top.Crop' has an empty list of keys"},
      {Header() + "{\"Top.Crop\": [[0, 0.5], [1]]}}",
       "'Top.Crop': key 2 [1] is not [time in seconds, value]"},
      {Header() + "{\"Top.Crop\": [[\"0\", 0.5]]}}", "'Top.Crop': key 1 [\"0\",0.5] is not [time in seconds"},
      {Header() + "{\"Top.Crop\": [[0, [1]]]}}", "'Top.Crop': key 1 [0,[1]] is not"},
      {Header() + "{\"Top.Crop\": [[2, 0.5], [1, 0.1]]}}",
       "'Top.Crop': key 2 at 1 s comes before the key ahead of it; keys go in time order"},
      // What a file from anywhere may hold that no preset does: numbers beyond a double, deep
      // nesting, a key twice.
      {Header() + "{\n\"Blur Amount\": 1e309}}",
       "line 2, key 'Blur Amount': 1e309 is beyond the range of a double (magnitudes 4.9e-324 to 1.8e+308"},
      {"{\"format\": \"fxhost preset\",\n\"version\": 1e999}", "line 2, key 'version': 1e999 is beyond"},
      {Header() + "{\"Top.Crop\": [[0, 0.5],\n [-1e400, 0.1]]}}", "line 2, key 'Top.Crop': -1e400 is beyond"},
      {"[\n1e999]", "line 2: 1e999 is beyond"},
      {Header() + "{\"Top.Crop\":\n" + std::string(100000, '[') + std::string(100000, ']') + "}}",
       "line 2, key 'Top.Crop': lists and objects nest deeper than 32 levels"},
      {Header() + "{\"a\": " + std::string(31, '[') + std::string(31, ']') + "}}",
       "line 1, key 'a': lists and objects nest deeper than 32 levels"},
      {Header() + "{\"a\": " + std::string(30, '[') + std::string(30, ']') + "}}", "'a': key 1 [[[[[["},
      {Header() + "{\"Shape\": \"Circle\",\n \"Shape\": \"Star 5\"}}",
       "line 2: key 'Shape' is given twice (first on line 1); give each key once"},
      {Header() + "{},\n\"format\": \"fxhost preset\"}", "line 2: key 'format' is given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Preset read;
    std::string error;
    // Write runs before the reader is called, as its result is the path argument, so each case
    // reads its own text from the same file name.
    EXPECT_FALSE(fxhost::ReadPresetFile(Write(c.text), &read, &error));
    const std::string prefix = "preset '" + Path() + "': ";
    // Taking the substring does not throw when the error is shorter than the prefix; the
    // comparison then fails and prints both texts.
    EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(PresetFile, MissingFilesAndUnwritablePathsAreNamed) {
  Preset read;
  std::string error;
  EXPECT_FALSE(fxhost::ReadPresetFile(directory_.Path("none.json"), &read, &error));
  // Compared whole, with the system's reason at the end, so the wording is that of a POSIX system.
  EXPECT_EQ(error,
            "cannot read the preset '" + directory_.Path("none.json") + "': No such file or directory");
  EXPECT_FALSE(fxhost::WritePresetFile(directory_.Path("no/dir/p.json"), Preset{}, &error));
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The reason that follows is left open.
  EXPECT_EQ(error.rfind("cannot write the preset '" + directory_.Path("no/dir/p.json") + "': ", 0), 0u)
      << error;
  // This test writes no file of its own, so an empty directory shows that the failed write created
  // neither the preset nor its parent directories.
  EXPECT_TRUE(directory_.Entries().empty());
}

}  // namespace
