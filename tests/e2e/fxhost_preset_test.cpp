// fxhost preset as a user runs it: a preset written from settings loads back into the plugin with
// the very values those settings gave (read through FFGL get-parameter), writes back unchanged,
// keeps keyframes, and every mistake in it names the key with nothing written. What the plugin
// keeps of a value is asked of the plugin, never predicted.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fxhost/ffgl/render_session.h"
#include "fxhost/ffgl/value_probe.h"
#include "fxhost/presets/preset_settings.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_directory.h"

namespace vmtest {
namespace {

// "Top.Crop=1.5" is out of range on purpose: it brings out the one note the first test expects.
// The "Fill Color" and "Shape" texts are looked for again in the written file, so change them in
// both places.
const std::vector<std::string> kSettings = {
    "Shape=Star 5",        "Rotation=-37.25",    "Invert.Mask=on",       "Blur Area=Outside Crop",
    "Blur Type=Hex Bokeh", "Blur Amount=0.4321", "Fill Color=#3366cc80", "Blur Tint=0.7",
    "Blur Tint Sat=0.3",   "Top.Crop=1.5"};

// A path that cannot be opened gives an empty string and no error, so the tests assert the exit
// code of the command that writes a file before they look at its contents.
std::string Contents(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Leaves the exit code and standard error to the caller, since some tests expect notes there.
ProcessResult Preset(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {VM_FXHOST_PATH, "preset", VM_PLUGIN_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv);
}

// {"Shape=Ring"} becomes {"--set", "Shape=Ring"}; a setting with spaces, such as "Shape=Star 5",
// stays one argument.
std::vector<std::string> SetArguments(const std::vector<std::string>& settings) {
  std::vector<std::string> arguments;
  for (const std::string& setting : settings) arguments.insert(arguments.end(), {"--set", setting});
  return arguments;
}

// Every parameter's value (code 9) of a new instance after the settings.
std::vector<float> InstanceValues(const fxhost::RenderSession& session,
                                  const fxhost::ParamSettings& settings) {
  const fxhost::PluginLibrary& plugin = session.Plugin();
  // Nothing is drawn with this instance, it only takes and returns parameter values, so a small
  // viewport is enough.
  const FFInstanceID instance = plugin.Instantiate(FFGLViewportStruct{0, 0, 16, 16});
  // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and so do not
  // compile in a function that returns a vector.
  EXPECT_NE(instance, nullptr);
  for (const fxhost::ParamSetting& setting : settings.values)
    EXPECT_EQ(plugin.SetFloatParam(instance, setting.index, setting.value), FF_SUCCESS);
  // Read in the order of the description's parameters, so position i means the same parameter in
  // the result of every call on one session.
  std::vector<float> values;
  for (const fxhost::ParamDescription& param : session.Description().params)
    values.push_back(plugin.GetFloatParam(instance, param.index));
  plugin.Deinstantiate(instance);
  return values;
}

TEST(FxhostPreset, WrittenPresetsLoadTheSameValuesAndWriteBackUnchanged) {
  ScratchDirectory directory;
  const std::string first = directory.Path("first.json");
  std::vector<std::string> arguments = SetArguments(kSettings);
  arguments.insert(arguments.end(), {"--out", first});
  ProcessResult result = Preset(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Compares the whole of standard error, so a note about any other setting fails the test too.
  EXPECT_EQ(result.err, "fxhost preset: 'Top.Crop' 1.5 is outside its range 0 to 1; the plugin gets 1\n");

  fxhost::RenderSession session;
  std::string error;
  ASSERT_TRUE(session.Open(VM_PLUGIN_PATH, &error)) << error;
  fxhost::ParamSettings bySet;
  fxhost::ParamSettings byPreset;
  fxhost::ValueProbe probe;
  // The probe works on the session's own plugin, so it opens after the session and is released
  // before the session closes.
  ASSERT_TRUE(probe.Open(session.Plugin(), &error)) << error;
  // The same reader runs twice: here with no preset path and the settings as text, then with the
  // preset path and no settings. Any difference between the two results comes from the trip
  // through the file.
  ASSERT_TRUE(fxhost::ReadSettings(session.Description(), probe.Asker(), "", kSettings, &bySet, &error))
      << error;
  ASSERT_TRUE(fxhost::ReadSettings(session.Description(), probe.Asker(), first, {}, &byPreset, &error))
      << error;
  probe.Release();
  // The 1.5 given for "Top.Crop" was noted when the preset was written; reading the file must
  // raise no note again, so it has to hold a value the plugin keeps as it is.
  EXPECT_TRUE(byPreset.notes.empty());
  const std::vector<float> expected = InstanceValues(session, bySet);
  const std::vector<float> loaded = InstanceValues(session, byPreset);
  session.Close();
  // Pins the plugin's parameter count and, being an ASSERT, stops the test before the loop indexes
  // a list of another length. The loop compares floats exactly, so digits lost in the file's text
  // would show.
  ASSERT_EQ(loaded.size(), 39u);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(loaded[i], expected[i]) << "parameter " << i;

  const std::string second = directory.Path("second.json");
  // Written from the first file alone, without --set, so equal contents mean that reading and
  // writing lose nothing.
  result = Preset({"--preset", first, "--out", second});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Contents(second), Contents(first));
  EXPECT_NE(Contents(first).find("\"plugin\": \"OV03\""), std::string::npos);
  // A colour is kept as one hex text and an option by its name, in the form they were given.
  EXPECT_NE(Contents(first).find("\"Fill Color\": \"#3366cc80\""), std::string::npos);
  EXPECT_NE(Contents(first).find("\"Shape\": \"Star 5\""), std::string::npos);
}

// A plugin whose store keeps any number (the test plugin, behaved): a value outside the range it
// declares is sent as given, kept, written and not noted, since the plugin did not change it.
TEST(FxhostPreset, AValueIsNotedOnlyWhenThePluginKeepsAnother) {
  ScratchDirectory directory;
  const std::string out = directory.Path("out.json");
  const ProcessResult result = RunProcess({VM_FXHOST_PATH, "preset", VM_HOSTILE_PLUGIN_PATH, "--set",
                                           "Amount=5", "--set", "Mode=7", "--out", out},
                                          {"VM_HOSTILE_PLUGIN=none"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The comma after the 5 keeps a longer number such as 5.5 or 50 from matching.
  EXPECT_NE(Contents(out).find("\"Amount\": 5,"), std::string::npos) << Contents(out);
}

TEST(FxhostPreset, KeyframesAreKeptAndSetOverridesTheRest) {
  ScratchDirectory directory;
  const std::string keys = directory.Path("keys.json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before fxhost reads it.
  std::ofstream(keys) << R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {
      "Top.Crop": [[0, 0.1], [2, 0.4]], "Shape": "Heart"}})";
  const std::string out = directory.Path("out.json");
  // "Shape" is in both places, Heart in the preset and Ring in --set; "Top.Crop" is only in the
  // preset, so its keys must come through untouched.
  const ProcessResult result = Preset({"--preset", keys, "--set", "Shape=Ring", "--out", out});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string written = Contents(out);
  // The line breaks, indent and comma in the text tie the match to one whole line of the file, so
  // extra keys or a changed layout fail.
  EXPECT_NE(written.find("\n    \"Top.Crop\": [[0, 0.1], [2, 0.4]],\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\n    \"Shape\": \"Ring\",\n"), std::string::npos) << written;
}

TEST(FxhostPreset, MistakesNameTheKeyAndWriteNothing) {
  ScratchDirectory directory;
  struct Case {
    std::string preset;
    // The text that follows "preset 'PATH': " on standard error. It may be just the beginning, as
    // with the parse error, which stops before the column number.
    std::string message;
  };
  // Each preset holds a single mistake, so only one message can be the right one: another plugin's
  // identifier, a misspelt key, a number with an unfinished exponent, and an unknown option inside
  // a keyframe.
  const std::vector<Case> cases = {
      {R"({"format": "fxhost preset", "version": 1, "plugin": "XY12", "parameters": {}})",
       "\"plugin\" is 'XY12', but the plugin given is 'OV03' (Olvan Veilmark4)"},
      {R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Blur Amont": 0.5}})",
       "unknown parameter 'Blur Amont'; did you mean 'Blur Amount'?"},
      {R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Shape": 0.5e}})",
       "parse error at line 1, column"},
      {R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Shape": [[0, "Blob"]]}})",
       "'Shape' has no option 'Blob'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string path = directory.Path("bad.json");
    // Opening the stream truncates the file, so each case replaces the one before it under the
    // same name.
    std::ofstream(path) << c.preset;
    for (const std::string command : {"preset", "render"}) {
      std::vector<std::string> argv = {VM_FXHOST_PATH,
                                       command,
                                       VM_PLUGIN_PATH,
                                       "--preset",
                                       path,
                                       "--out",
                                       directory.Path(command == "render" ? "out.png" : "out.json")};
      // The input is the preset file itself, which is no picture; the error expected below is
      // still the preset's.
      if (command == "render") argv.insert(argv.end(), {"--in", path});
      const ProcessResult result = RunProcess(argv);
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_NE(result.err.find("fxhost " + command + ": preset '" + path + "': " + c.message),
                std::string::npos)
          << result.err;
      // The folder is shared by all cases and both commands, so an output left by any earlier run
      // would fail here as well.
      EXPECT_EQ(directory.Entries(), std::vector<std::string>{"bad.json"});
    }
  }
}

}  // namespace
}  // namespace vmtest
