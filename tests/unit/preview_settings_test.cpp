// The look fxhost preview keeps as the page changes it: settings read exactly as --set reads them,
// later settings replacing the texts they cover, fxhost's own messages for mistakes, resets to the
// plugin's defaults, uploaded presets read as preset files are; the fxhost render line that makes
// the same frame; and the controls the page builds from the parameters.
#include "fxhost/preview/preview_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fxhost/command_line/command_options.h"
#include "fxhost/command_line/render_command.h"
#include "fxhost/command_line/testpicture_command.h"
#include "fxhost/presets/preset_settings.h"
#include "fxhost/preview/page_layout.h"
#include "fxhost/preview/render_command_line.h"
#include "tests/support/clamping_store.h"
#include "tests/support/param_description_maker.h"
#include "tests/support/scratch_directory.h"

namespace {

using fxhost::ParamSettings;
using fxhost::PluginLook;
using fxhost::PreviewSettings;
using vmtest::MakeParam;

// Takes the parameter by value and returns it with a group and a default, so it can wrap MakeParam
// directly inside the list below.
fxhost::ParamDescription Grouped(fxhost::ParamDescription param, const std::string& group, float value) {
  param.group = group;
  param.defaultValue = value;
  return param;
}

// Later tests rely on several details here: "Rotation" belongs to "Shape" but comes after the
// colour, "Note" has no group, the alpha defaults to 1 while the others default to 0, and each
// index equals the parameter's place in the list.
fxhost::PluginDescription Plugin() {
  fxhost::PluginDescription description;
  description.id = "OV03";
  description.name = "Olvan Veilmark4";
  description.params = {
      Grouped(MakeParam(0, "Top.Crop", FF_TYPE_STANDARD), "Crop", 0.0f),
      Grouped(MakeParam(1, "Invert.Mask", FF_TYPE_BOOLEAN), "Crop", 0.0f),
      Grouped(MakeParam(2, "Shape", FF_TYPE_OPTION, {"Rectangle", "Square", "Circle"}), "Shape", 0.0f),
      Grouped(MakeParam(3, "Fill Color", FF_TYPE_HUE), "Outside", 0.0f),
      Grouped(MakeParam(4, "Fill Color Sat", FF_TYPE_SATURATION), "Outside", 0.0f),
      Grouped(MakeParam(5, "Fill Color Bri", FF_TYPE_BRIGHTNESS), "Outside", 0.0f),
      Grouped(MakeParam(6, "Fill Color Alpha", FF_TYPE_ALPHA), "Outside", 1.0f),
      Grouped(MakeParam(7, "Rotation", FF_TYPE_STANDARD, {}, -180.0f, 180.0f), "Shape", 0.0f),
      Grouped(MakeParam(8, "Note", FF_TYPE_TEXT), "", 0.0f),
  };
  return description;
}

// What the plugin ends up holding: each index's last value.
std::map<FFUInt32, float> Held(const std::vector<fxhost::ParamSetting>& values) {
  std::map<FFUInt32, float> held;
  // Assigning through the index lets a later setting overwrite an earlier one. A parameter that
  // was never set has no entry, which is different from one set to 0.
  for (const fxhost::ParamSetting& setting : values) held[setting.index] = setting.value;
  return held;
}

// Gives the reference result: what the command line's reader sends for the same texts with no
// preset. It uses EXPECT because GoogleTest's ASSERT macros return without a value and so cannot
// stand in a function that returns one.
std::map<FFUInt32, float> HeldAfterSet(const std::vector<std::string>& texts) {
  ParamSettings read;
  std::string error;
  EXPECT_TRUE(fxhost::ReadSettings(Plugin(), vmtest::ClampingStore(), "", texts, &read, &error)) << error;
  return Held(read.values);
}

TEST(PreviewSettings, SettingsSendWhatTheSameSetSends) {
  // The two colour rows hold a colour and its saturation in both orders, because whichever comes
  // last must win. "Rotation=400" lies beyond the parameter's top of 180, so handling of values
  // out of range is compared too.
  const std::vector<std::vector<std::string>> cases = {
      {"Top.Crop=0.25"},
      {"Shape=Circle", "Rotation=-37.5", "Invert.Mask=on"},
      {"Fill Color=#3366cc80", "Fill Color Sat=0.5"},
      {"Fill Color Sat=0.5", "Fill Color=#3366cc"},
      {"Top.Crop=0.2", "Shape=1", "Top.Crop=0.7", "Shape=Rectangle"},
      {"Rotation=400"},
  };
  for (const std::vector<std::string>& texts : cases) {
    PluginLook settings;
    std::string error;
    ASSERT_TRUE(fxhost::ApplySets(texts, Plugin(), &settings, &error)) << error;
    // What is compared is the end state and not the list of settings sent, as the look drops texts
    // that later ones replace. Of the four texts in the fifth row it keeps "Top.Crop=0.7" and
    // "Shape=Rectangle", yet both ways end with 0.7 at index 0 and 0 at index 2.
    EXPECT_EQ(Held(fxhost::EffectiveSettings(settings, Plugin(), vmtest::ClampingStore()).values),
              HeldAfterSet(texts))
        << texts[0];
  }
}

TEST(PreviewSettings, LaterSettingsReplaceTheTextsTheyCover) {
  struct Case {
    std::vector<std::vector<std::string>> changes;  // one ApplySets each
    std::vector<std::string> sets;
  };
  // A replaced text is removed and the new one goes to the end, so in the second row "Shape=1"
  // comes after "Top.Crop=0.1". A whole colour covers an earlier setting of its saturation. The
  // last row shows that texts within a single change replace each other as well.
  const std::vector<Case> cases = {
      {{{"Top.Crop=0.2"}, {"Top.Crop=0.4"}}, {"Top.Crop=0.4"}},
      {{{"Shape=Circle"}, {"Top.Crop=0.1"}, {"Shape=1"}}, {"Top.Crop=0.1", "Shape=1"}},
      {{{"Fill Color Sat=0.5"}, {"Fill Color=#ff0000"}}, {"Fill Color=#ff0000"}},
      // "#rrggbb" leaves the alpha as it was, so the earlier alpha stays.
      {{{"Fill Color=#ff000080"}, {"Fill Color=#00ff00"}}, {"Fill Color=#ff000080", "Fill Color=#00ff00"}},
      {{{"Top.Crop=0.2", "Top.Crop=0.3"}}, {"Top.Crop=0.3"}},
  };
  for (const Case& test : cases) {
    // The look is made once per case and keeps its state through all the case's changes, since the
    // replacing happens between one ApplySets and the next.
    PluginLook settings;
    std::string error;
    for (const std::vector<std::string>& change : test.changes)
      ASSERT_TRUE(fxhost::ApplySets(change, Plugin(), &settings, &error)) << error;
    EXPECT_EQ(settings.sets, test.sets);
  }
}

TEST(PreviewSettings, AMistakeIsFxhostsOwnMessageAndChangesNothing) {
  // In the last row the first text is good and the second has no value. The whole change must
  // fail, so "Top.Crop=0.5" may not be taken over on its own.
  const std::vector<std::vector<std::string>> cases = {
      {"Shape=Circel"},
      {"Nope=1"},
      {"Top.Crop=wide"},
      {"Invert.Mask=yes"},
      {"Note=hello"},
      {"Fill Color=#12"},
      {"Top.Crop=0.5", "Rotation"},
  };
  for (const std::vector<std::string>& texts : cases) {
    PluginLook settings;
    std::string error;
    // The look is given a setting first, so that "nothing changed" means an existing setting
    // survived and not merely that an empty look stayed empty.
    ASSERT_TRUE(fxhost::ApplySets({"Top.Crop=0.1"}, Plugin(), &settings, &error));
    const PluginLook before = settings;
    std::string expected;
    ParamSettings ignored;
    ASSERT_FALSE(fxhost::ParseParamAssignments(texts, Plugin().params, {}, &ignored, &expected));
    EXPECT_FALSE(fxhost::ApplySets(texts, Plugin(), &settings, &error));
    EXPECT_EQ(error, expected);
    EXPECT_EQ(settings.sets, before.sets);
  }
}

TEST(PreviewSettings, ResetsGoBackToThePluginsDefaults) {
  PluginLook settings;
  std::string error;
  ASSERT_TRUE(fxhost::ApplySets({"Top.Crop=0.4", "Shape=Circle", "Fill Color=#ff000080", "Rotation=90"},
                                Plugin(), &settings, &error));
  ASSERT_TRUE(fxhost::ResetParam("Shape", Plugin(), &settings, &error)) << error;
  // Resetting the colour by its name covers all four of its parts, indices 3 to 6. Its alpha goes
  // back to 1, the default in Plugin(), and not to 0.
  ASSERT_TRUE(fxhost::ResetParam("Fill Color", Plugin(), &settings, &error)) << error;
  const std::map<FFUInt32, float> held =
      Held(fxhost::EffectiveSettings(settings, Plugin(), vmtest::ClampingStore()).values);
  // "Top.Crop" and "Rotation" keep their settings, while the reset parameters are still present
  // with their default values. Indices 1 and 8 are absent because nothing ever set them.
  const std::map<FFUInt32, float> expected = {{0, 0.4f}, {2, 0.0f}, {3, 0.0f}, {4, 0.0f},
                                              {5, 0.0f}, {6, 1.0f}, {7, 90.0f}};
  EXPECT_EQ(held, expected);

  EXPECT_FALSE(fxhost::ResetParam("Shap", Plugin(), &settings, &error));
  EXPECT_NE(error.find("unknown parameter 'Shap'; did you mean 'Shape'?"), std::string::npos) << error;

  PreviewSettings all = fxhost::DefaultSettings(2);
  all.looks = {settings, settings};
  all.looks[1].presetName = "look.json";
  // Unlike the reset of one parameter, this leaves no texts at all, so the look has nothing to
  // send. Both looks and the preset's name have to be cleared.
  fxhost::ResetAll(&all);
  for (const PluginLook& look : all.looks) {
    EXPECT_TRUE(look.presetName.empty());
    EXPECT_TRUE(look.sets.empty());
    EXPECT_TRUE(fxhost::EffectiveSettings(look, Plugin(), vmtest::ClampingStore()).values.empty());
  }
}

TEST(PreviewSettings, UploadedPresetsReadAsPresetFilesAndReplaceTheSettings) {
  // The last five texts each hold a different mistake: no JSON, another plugin's id, an unknown
  // option, a misspelt key, and keys whose times run backwards. The table does not say which texts
  // load; reading the same text from a file decides that.
  const std::vector<std::string> texts = {
      R"({"format": "fxhost preset", "version": 1, "plugin": "OV03",
          "parameters": {"Shape": "Circle", "Top.Crop": [[0, 0.5], [2, 0.1]], "Fill Color": "#10203040"}})",
      R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Rotation": 500}})",
      "not json",
      R"({"format": "fxhost preset", "version": 1, "plugin": "ABCD", "parameters": {}})",
      R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Shape": "Circel"}})",
      R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "paramters": {}})",
      R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Top.Crop": [[1, 0], [0, 1]]}})",
  };
  vmtest::ScratchDirectory directory;
  const std::string path = directory.Path("look.json");
  for (const std::string& text : texts) {
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before the file is read below. Opening it again for the next text empties the
    // file first.
    std::ofstream(path) << text;
    ParamSettings fromFile;
    std::string fileError;
    const bool fileRead =
        fxhost::ReadSettings(Plugin(), vmtest::ClampingStore(), path, {}, &fromFile, &fileError);
    PreviewSettings settings = fxhost::DefaultSettings(1);
    std::string error;
    // An earlier setting that none of the presets mentions. If a load kept it, it would show in
    // the look's texts and in the values compared below.
    ASSERT_TRUE(fxhost::ApplySets({"Invert.Mask=on"}, Plugin(), &settings.looks[0], &error));
    // The chain is a list of pointers, so the description needs a named variable that outlives the
    // calls using it.
    const fxhost::PluginDescription plugin = Plugin();
    std::vector<std::shared_ptr<const fxhost::Preset>> presets;
    // The file's path is passed as the upload's name, because messages quote the name and must
    // come out the same as those for the file.
    EXPECT_EQ(fxhost::ReadPreviewPreset(text, path, 0, {&plugin}, &presets, &error), fileRead) << text;
    if (!fileRead) {
      EXPECT_EQ(error, fileError);
      continue;
    }
    // Loading takes two steps: the text is read into presets without touching the settings, and
    // only then are they put into the looks from the given place on. A text that does not read
    // therefore never reaches the settings.
    ASSERT_TRUE(fxhost::UsePresets(presets, path, 0, &settings, &error)) << error;
    const ParamSettings loaded =
        fxhost::EffectiveSettings(settings.looks[0], Plugin(), vmtest::ClampingStore());
    EXPECT_TRUE(settings.looks[0].sets.empty());
    EXPECT_EQ(Held(loaded.values), Held(fromFile.values));
    EXPECT_EQ(loaded.tracks.size(), fromFile.tracks.size());
    EXPECT_EQ(loaded.notes, fromFile.notes);
  }
}

// A chain's looks change as the command line gives them: a chain's preset sets the plugin it is
// loaded at and those after it, replacing their presets and settings; a load that would give a
// plugin a second preset is refused, as two presets for one plugin are on the command line.
TEST(PreviewSettings, PresetsLoadIntoTheChainAsTheCommandLineGivesThem) {
  const fxhost::PluginDescription plugin = Plugin();
  // The same description stands three times, so one preset fits at every place and the cases
  // differ only in where it is loaded.
  const std::vector<const fxhost::PluginDescription*> chain = {&plugin, &plugin, &plugin};
  const std::string one =
      R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Shape": "Circle"}})";
  const std::string two = R"({"format": "fxhost preset", "version": 2, "chain": [
      {"plugin": "OV03", "parameters": {"Shape": "Square"}}, {"plugin": "OV03", "parameters": {"Rotation": 9}}]})";
  const std::string wrongSecond = R"({"format": "fxhost preset", "version": 2, "chain": [
      {"plugin": "OV03", "parameters": {}}, {"plugin": "OV03", "parameters": {"Shape": "Oval"}}]})";
  struct Load {
    std::string text;
    size_t place;
    std::string error;  // the start of the message; empty when it loads
  };
  struct Look {
    std::string preset;  // its name; empty for none
    size_t place;        // where it was loaded
    bool setKept;        // the look's own setting stays
  };
  struct Case {
    std::vector<Load> loads;
    std::vector<Look> looks;
  };
  // The place is not looked at for a look without a preset, so its 0 means nothing here.
  const Look untouched{"", 0, true};
  // Places count from 0 and the messages count plugins from 1. A chain of two loaded at place 2
  // would need places 2 and 3, but the last is 2, so it is refused. In the fifth case the second
  // load gives plugin 2 the single preset and takes the chain's preset from plugin 3, whose own
  // setting does not return because the first load had already removed it.
  const std::vector<Case> cases = {
      {{{two, 0, ""}}, {{"2.json", 0, false}, {"2.json", 0, false}, untouched}},
      {{{two, 1, ""}}, {untouched, {"2.json", 1, false}, {"2.json", 1, false}}},
      {{{two, 2, "preset '2.json' holds a chain of 2 plugins, loaded at plugin 3 of 3"}},
       {untouched, untouched, untouched}},
      // The second plugin's preset comes from the first's: a preset of its own would be a second one.
      {{{two, 0, ""}, {one, 1, "plugin 2 of the chain has its preset from '2.json', loaded at plugin 1"}},
       {{"2.json", 0, false}, {"2.json", 0, false}, untouched}},
      // A chain's preset loaded where one was loaded replaces it on every plugin it had set.
      {{{two, 1, ""}, {one, 1, ""}}, {untouched, {"1.json", 1, false}, {"", 0, false}}},
      {{{one, 2, ""}, {two, 1, ""}}, {untouched, {"2.json", 1, false}, {"2.json", 1, false}}},
      {{{wrongSecond, 0, "plugin 2 of the chain: preset 'bad.json': 'Shape' has no option 'Oval'"}},
       {untouched, untouched, untouched}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    PreviewSettings settings = fxhost::DefaultSettings(chain.size());
    std::string error;
    // Every look starts with a setting of its own, so the check at the end can tell a look that a
    // load replaced from one it left alone.
    for (PluginLook& look : settings.looks)
      ASSERT_TRUE(fxhost::ApplySets({"Top.Crop=0.3"}, plugin, &look, &error));
    for (const Load& load : cases[i].loads) {
      const std::string name = load.text == one ? "1.json" : load.text == two ? "2.json" : "bad.json";
      std::vector<std::shared_ptr<const fxhost::Preset>> presets;
      // UsePresets runs only when the text was read. Either step may be the one that refuses, and
      // both report through the same error text.
      const bool loaded = fxhost::ReadPreviewPreset(load.text, name, load.place, chain, &presets, &error) &&
                          fxhost::UsePresets(presets, name, load.place, &settings, &error);
      EXPECT_EQ(loaded, load.error.empty()) << "case " << i << ": " << error;
      if (!loaded) {
        EXPECT_EQ(error.rfind(load.error, 0), 0u) << "case " << i << ": " << error;
      }
    }
    // The looks are checked after refused loads too. In the fourth case the expected looks are
    // those left by the first load, so the refused second one must not have changed any of them.
    for (size_t place = 0; place < chain.size(); ++place) {
      const PluginLook& look = settings.looks[place];
      const Look& expected = cases[i].looks[place];
      const std::string where = "case " + std::to_string(i) + ", plugin " + std::to_string(place + 1);
      EXPECT_EQ(look.presetName, expected.preset) << where;
      EXPECT_EQ(look.preset != nullptr, !expected.preset.empty()) << where;
      if (look.preset != nullptr) {
        EXPECT_EQ(look.presetPlace, expected.place) << where;
      }
      EXPECT_EQ(look.sets,
                expected.setKept ? std::vector<std::string>{"Top.Crop=0.3"} : std::vector<std::string>{})
          << where;
    }
  }
}

// The words of a command line as a POSIX shell splits them: double quotes hold spaces, a backslash
// in them keeps the next character; commands joined by "&&" come apart.
std::vector<std::vector<std::string>> ShellCommands(const std::string& line) {
  // The list begins with one empty command, so there is always a last one to add words to; an
  // empty line gives that single empty command.
  std::vector<std::vector<std::string>> commands(1);
  std::string word;
  bool quoted = false;
  // Kept apart from the word's text because a pair of quotes with nothing between them is still a
  // word, though an empty one.
  bool inWord = false;
  const auto endWord = [&] {
    if (inWord && word == "&&") {
      commands.emplace_back();
    } else if (inWord) {
      commands.back().push_back(word);
    }
    word.clear();
    inWord = false;
  };
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // This must come before the test for a quote, so that an escaped quote becomes part of the
    // word instead of ending it. The character after the backslash is taken as it is, so two
    // backslashes give one. Outside quotes a backslash is an ordinary character here.
    if (quoted && c == '\\' && i + 1 < line.size()) {
      word += line[++i];
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      // Several spaces in a row add no empty words, because after the first one no word is open.
      endWord();
    } else {
      word += c;
      inWord = true;
    }
  }
  // The last word has no space after it to end it, so it is ended here.
  endWord();
  return commands;
}

// The line names the preset, the settings and the frame, and every command in it reads as the
// command's own table reads it, with the values the preview was given: an option renamed in a
// table cannot break the copied command unnoticed.
TEST(RenderCommandLine, NamesThePresetTheSettingsAndTheFrame) {
  PreviewSettings settings = fxhost::DefaultSettings(1);
  // The second setting holds the four characters that keep a meaning inside a shell's double
  // quotes: the quote, the dollar sign, the backtick and the backslash. The preset object can be
  // empty, as the line needs only its name and place.
  settings.looks[0] = PluginLook{
      "my look.json", std::make_shared<const fxhost::Preset>(), 0, {"Shape=Circle", "Blur Tint=\"$x`\\"}};
  struct Case {
    fxhost::CommandFacts facts;
    int frame;
    std::string line;
  };
  // Frames count from 0, so frame 5 needs "--frames 6". At frame 0 the option appears for the
  // clips but is left out for a picture. Without an input file the test picture is written first,
  // with the size given to that command and not to render, and a memory limit goes to both
  // commands.
  const std::vector<Case> cases = {
      {{{"build/Olvanworks Veilmark4.so"}, "clip.mp4", "", "", true},
       5,
       "fxhost render \"build/Olvanworks Veilmark4.so\" --in \"clip.mp4\" --out preview.png --frames 6 "
       "--preset "
       "\"my look.json\" --set \"Shape=Circle\" --set \"Blur Tint=\\\"\\$x\\`\\\\\""},
      {{{"p.so"}, "in.png", "960x540", ""},
       0,
       "fxhost render \"p.so\" --in \"in.png\" --out preview.png --size 960x540 --preset \"my look.json\" "
       "--set "
       "\"Shape=Circle\" --set \"Blur Tint=\\\"\\$x\\`\\\\\""},
      {{{"p.so"}, "clip.mkv", "", "", true},
       0,
       "fxhost render \"p.so\" --in \"clip.mkv\" --out preview.png --frames 1 --preset \"my look.json\" "
       "--set "
       "\"Shape=Circle\" --set \"Blur Tint=\\\"\\$x\\`\\\\\""},
      {{{"p.so"}, "", "320x180", ""},
       1,
       "fxhost testpicture --out test_picture.png --size 320x180 && fxhost render \"p.so\" --in "
       "\"test_picture.png\" --out preview.png --frames 2 --preset \"my look.json\" --set \"Shape=Circle\" "
       "--set \"Blur Tint=\\\"\\$x\\`\\\\\""},
      {{{"p.so"}, "", "8192x8192", "3G"},
       0,
       "fxhost testpicture --out test_picture.png --size 8192x8192 --max-memory 3G && fxhost render \"p.so\" "
       "--in \"test_picture.png\" --out preview.png --max-memory 3G --preset \"my look.json\" --set "
       "\"Shape=Circle\" --set \"Blur Tint=\\\"\\$x\\`\\\\\""},
      // A source takes no --in: the test picture gave it only its size.
      {{{"p.so"}, "", "320x180", "", false, true},
       1,
       "fxhost render \"p.so\" --out preview.png --size 320x180 --frames 2 --preset \"my look.json\" --set "
       "\"Shape=Circle\" --set \"Blur Tint=\\\"\\$x\\`\\\\\""},
  };
  for (const Case& test : cases) {
    const std::string line = fxhost::RenderCommandLine(test.facts, settings, test.frame);
    EXPECT_EQ(line, test.line);
    for (const std::vector<std::string>& words : ShellCommands(line)) {
      ASSERT_GE(words.size(), 2u) << line;
      ASSERT_EQ(words[0], "fxhost") << line;
      // Any word but "render" is taken for the test picture's command, and the comparison of names
      // that follows catches a line naming some third command.
      const fxhost::Command& command =
          words[1] == "render" ? fxhost::RenderCommand() : fxhost::TestPictureCommand();
      EXPECT_EQ(words[1], command.name) << line;
      fxhost::CommandOptions options;
      std::string error;
      ASSERT_TRUE(fxhost::ParseCommandOptions(std::vector<std::string>(words.begin() + 2, words.end()),
                                              command.operands, command.options, &options, &error))
          << line << "\n"
          << error;
      EXPECT_EQ(options.Value("--max-memory"), test.facts.maxMemory) << line;
      // The test picture stands in only when there is neither an input file nor a source, which
      // draws without one. Where the size and the input are expected depends on this.
      const bool testPicture = test.facts.inPath.empty() && !test.facts.source;
      if (command.name == std::string("testpicture")) {
        EXPECT_EQ(options.Value("--size"), test.facts.size) << line;
        // The command that writes the test picture has no plugin, preset or settings, so the
        // checks below are for render alone.
        continue;
      }
      EXPECT_EQ(options.operands, test.facts.pluginPaths) << line;
      EXPECT_EQ(options.Values("--in"),
                test.facts.source
                    ? std::vector<std::string>()
                    : std::vector<std::string>{testPicture ? "test_picture.png" : test.facts.inPath})
          << line;
      EXPECT_EQ(options.Value("--size"), testPicture ? "" : test.facts.size) << line;
      EXPECT_EQ(options.Value("--preset"), settings.looks[0].presetName) << line;
      EXPECT_EQ(options.Values("--set"), settings.looks[0].sets) << line;
    }
  }
}

// In a chain each plugin's settings follow it after --then, and a chain's preset is named at the
// plugin it was loaded at only, so that the render command gives each plugin what the page gives it.
TEST(RenderCommandLine, GivesEachPluginOfAChainItsOwnPresetAndSettings) {
  PreviewSettings settings = fxhost::DefaultSettings(3);
  const auto preset = std::make_shared<const fxhost::Preset>();
  // The first two looks hold the chain's preset loaded at place 0, so it is named once, at the
  // first plugin, and the second gives only its settings. The third look's preset was loaded at
  // its own place 2 and is named there.
  settings.looks = {PluginLook{"chain.json", preset, 0, {"Shape=Circle"}},
                    PluginLook{"chain.json", preset, 0, {"Blur Amount=0.5", "Top.Crop=0.1"}},
                    PluginLook{"one.json", preset, 2, {}}};
  const fxhost::CommandFacts facts{{"a.so", "b c.so", "a.so"}, "in.png", "", ""};
  const std::string line = fxhost::RenderCommandLine(facts, settings, 0);
  EXPECT_EQ(line,
            "fxhost render \"a.so\" --in \"in.png\" --out preview.png --preset \"chain.json\" --set "
            "\"Shape=Circle\" --then \"b c.so\" --set \"Blur Amount=0.5\" --set \"Top.Crop=0.1\" --then "
            "\"a.so\" --preset \"one.json\"");
  const std::vector<std::vector<std::string>> commands = ShellCommands(line);
  ASSERT_EQ(commands.size(), 1u);
  const fxhost::Command& render = fxhost::RenderCommand();
  fxhost::CommandOptions options;
  std::string error;
  ASSERT_TRUE(
      fxhost::ParseCommandOptions(std::vector<std::string>(commands[0].begin() + 2, commands[0].end()),
                                  render.operands, render.options, &options, &error))
      << error;
  ASSERT_EQ(options.then.size(), 2u);
  // The first plugin's options are those of the command itself, and each later plugin's sit in the
  // list for --then. The pointers into that list hold because options is not changed after this.
  const std::vector<const fxhost::OptionValues*> owners = {&options, &options.then[0], &options.then[1]};
  const std::vector<std::string> presets = {"chain.json", "", "one.json"};
  for (size_t place = 0; place < owners.size(); ++place) {
    // The first path is the command's operand. The others come from the --then list, which starts
    // at the second plugin and is therefore one place behind.
    EXPECT_EQ(place == 0 ? options.operands[0] : options.then[place - 1].path, facts.pluginPaths[place]);
    EXPECT_EQ(owners[place]->Value("--preset"), presets[place]) << place;
    EXPECT_EQ(owners[place]->Values("--set"), settings.looks[place].sets) << place;
  }
}

TEST(PageLayout, ControlsFollowThePluginsGroupsAndOrderWithColoursAsOne) {
  const std::vector<fxhost::ControlGroup> groups = fxhost::ControlGroups(Plugin().params);
  using fxhost::ControlKind;
  struct Expected {
    std::string group;
    std::vector<std::pair<ControlKind, std::vector<size_t>>> controls;
  };
  // Groups come in the order their first parameter appears. "Rotation" at 7 joins "Shape", which 2
  // had opened, so "Shape" stays ahead of "Outside" even though 3 to 6 lie between. The four parts
  // of the colour become one control that keeps all four positions, and the parameter without a
  // group goes under "(no group)".
  const std::vector<Expected> expected = {
      {"Crop", {{ControlKind::kNumber, {0}}, {ControlKind::kBoolean, {1}}}},
      {"Shape", {{ControlKind::kOption, {2}}, {ControlKind::kNumber, {7}}}},
      {"Outside", {{ControlKind::kColor, {3, 4, 5, 6}}}},
      {"(no group)", {{ControlKind::kText, {8}}}},
  };
  // The numbers of groups, and inside the loop of controls, must match before they are indexed,
  // since both lists are read with the same index.
  ASSERT_EQ(groups.size(), expected.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i].name, expected[i].group);
    ASSERT_EQ(groups[i].controls.size(), expected[i].controls.size()) << groups[i].name;
    for (size_t j = 0; j < groups[i].controls.size(); ++j) {
      EXPECT_EQ(groups[i].controls[j].kind, expected[i].controls[j].first) << groups[i].name << " " << j;
      EXPECT_EQ(groups[i].controls[j].positions, expected[i].controls[j].second)
          << groups[i].name << " " << j;
    }
  }
}

}  // namespace
