// Presets read against a plugin's parameters: values and tracks as --set would send them, the
// plugin code and names checked with the closest names offered, clamping noted once, --set
// laid over a preset, and values written back in the forms a user reads.
#include "fxhost/presets/preset_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/clamping_store.h"
#include "tests/support/param_description_maker.h"

namespace {

using fxhost::ParamSetting;
using fxhost::ParamSettings;
using fxhost::Preset;
using fxhost::PresetEntry;
using fxhost::PresetValue;
using vmtest::MakeParam;

// A small plugin with one parameter for each way of reading a text. The indexes equal the
// positions in the list, which the last test relies on to look up values. Parameters 3 to 6 form
// one colour, which a single text such as #ff000080 sets under the name of the first.
fxhost::PluginDescription Plugin() {
  fxhost::PluginDescription description;
  description.id = "OV03";
  description.name = "Olvan Veilmark4";
  description.params = {
      MakeParam(0, "Top.Crop", FF_TYPE_STANDARD),
      MakeParam(1, "Invert.Mask", FF_TYPE_BOOLEAN),
      MakeParam(2, "Shape", FF_TYPE_OPTION, {"Rectangle", "Square", "Circle"}),
      MakeParam(3, "Fill Color", FF_TYPE_HUE),
      MakeParam(4, "Fill Color Sat", FF_TYPE_SATURATION),
      MakeParam(5, "Fill Color Bri", FF_TYPE_BRIGHTNESS),
      MakeParam(6, "Fill Color Alpha", FF_TYPE_ALPHA),
      MakeParam(7, "Rotation", FF_TYPE_STANDARD, {}, -180.0f, 180.0f),
      MakeParam(8, "Note", FF_TYPE_TEXT),
  };
  return description;
}

// The number flag is false even for texts such as "0.5", so these tests show that the text alone
// decides how a value is read.
PresetEntry Value(const std::string& name, const std::string& text) { return {name, {text, false}, {}}; }

// Leaves the value empty and fills the keys, the form an animated entry takes.
PresetEntry Keys(const std::string& name, std::vector<std::pair<double, std::string>> keys) {
  PresetEntry entry{name, {}, {}};
  for (const auto& [time, text] : keys) entry.keys.push_back({time, {text, false}});
  return entry;
}

// Takes the entries straight from memory: "look.json" is never opened and serves as the name in
// messages and notes.
bool Read(const std::vector<PresetEntry>& entries, ParamSettings* settings, std::string* error,
          const std::string& id = "OV03") {
  return fxhost::ReadPresetSettings(Preset{id, "", entries}, "look.json", Plugin(), vmtest::ClampingStore(),
                                    settings, error);
}

TEST(PresetSettings, ValuesAndTracksAsSetWouldSendThem) {
  ParamSettings settings;
  std::string error;
  ASSERT_TRUE(
      Read({Value("Shape", "Circle"), Value("Invert.Mask", "on"), Value("Fill Color", "#ff000080"),
            Keys("Top.Crop", {{0.0, "0.1"}, {2.0, "0.5"}}), Keys("Shape", {{0.0, "Square"}, {1.0, "2"}})},
           &settings, &error))
      << error;
  // In the order of the entries, with the colour spread over four parameters. Circle is option 2,
  // counted from 0; red has hue 0, saturation 1 and brightness 1; and the alpha 80 in hexadecimal
  // is 128 of 255.
  const std::vector<std::pair<FFUInt32, float>> values = {{2, 2.0f}, {1, 1.0f}, {3, 0.0f},
                                                          {4, 1.0f}, {5, 1.0f}, {6, 128.0f / 255.0f}};
  ASSERT_EQ(settings.values.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(settings.values[i].index, values[i].first);
    EXPECT_FLOAT_EQ(settings.values[i].value, values[i].second);
  }
  ASSERT_EQ(settings.tracks.size(), 2u);
  EXPECT_EQ(settings.tracks[0].blend, fxhost::TrackBlend::kLinear);
  // Halfway between the keys at 0 and 2 seconds, so halfway from 0.1 to 0.5.
  EXPECT_FLOAT_EQ(fxhost::TrackSettings(settings.tracks[0], 1.0)[0].value, 0.3f);
  // Options cannot be blended, as 1.99 names none. The track stays on Square, 1, until the very
  // time of the next key and then takes 2, which was given by number instead of by name.
  EXPECT_EQ(settings.tracks[1].blend, fxhost::TrackBlend::kHold);
  EXPECT_EQ(fxhost::TrackSettings(settings.tracks[1], 0.99)[0].value, 1.0f);
  EXPECT_EQ(fxhost::TrackSettings(settings.tracks[1], 1.0)[0].value, 2.0f);
  EXPECT_TRUE(settings.notes.empty());
}

TEST(PresetSettings, MistakesNameTheFileAndTheKey) {
  struct Case {
    std::vector<PresetEntry> entries;
    std::string id;
    std::string message;
  };
  // A switch refuses "1", although 1 is the value that "on" sends. The keys of a track must share
  // one form: a plain number after a colour is refused, and so is a colour with alpha after one
  // without, since the two would set different parameters.
  const std::vector<Case> cases = {
      {{}, "AB12", "\"plugin\" is 'AB12', but the plugin given is 'OV03' (Olvan Veilmark4)"},
      {{Value("Top Crop", "0.5")}, "OV03", "unknown parameter 'Top Crop'; did you mean 'Top.Crop'?"},
      {{Value("Shape", "Cirle")}, "OV03", "'Shape' has no option 'Cirle'; did you mean 'Circle'?"},
      {{Value("Invert.Mask", "1")}, "OV03", "'Invert.Mask' is on or off, not '1'"},
      {{Value("Top.Crop", "on")}, "OV03", "'on' is not a number (for 'Top.Crop')"},
      {{Value("Note", "x")}, "OV03", "'Note' is a text parameter"},
      {{Keys("Rotation", {{0.0, "10"}, {1.0, "lots"}})}, "OV03", "'lots' is not a number (for 'Rotation')"},
      {{Keys("Fill Color", {{0.0, "#ff0000"}, {1.0, "0.5"}})},
       "OV03",
       "'Fill Color': key 2 is 0.5, unlike key 1"},
      {{Keys("Fill Color", {{0.0, "#ff0000"}, {1.0, "#00ff0080"}})},
       "OV03",
       "'Fill Color': key 2 is #00ff0080"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ParamSettings settings;
    std::string error;
    EXPECT_FALSE(Read(c.entries, &settings, &error, c.id));
    // The name of the preset has to stand at the very start, whatever the mistake.
    EXPECT_EQ(error.rfind("preset 'look.json': ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(PresetSettings, ClampingIsNotedOncePerParameter) {
  ParamSettings settings;
  std::string error;
  ASSERT_TRUE(Read({Value("Top.Crop", "2"), Keys("Rotation", {{0.0, "-400"}, {1.0, "400"}, {2.0, "500"}})},
                   &settings, &error))
      << error;
  // All three Rotation keys are out of range, yet only the first is noted. Top.Crop gets its own
  // note, so the count is kept per parameter.
  const std::vector<std::string> notes = {
      "preset 'look.json': 'Top.Crop' 2 is outside its range 0 to 1; the plugin gets 1",
      "preset 'look.json': 'Rotation' -400 is outside its range -180 to 180; the plugin gets -180"};
  EXPECT_EQ(settings.notes, notes);
  // The keys on both sides, 400 and 500, were clamped to 180 before blending; unclamped, the value
  // here would be 450.
  EXPECT_EQ(fxhost::TrackSettings(settings.tracks[0], 1.5)[0].value, 180.0f);
}

TEST(PresetSettings, SetWinsOverThePresetAndEndsItsTrack) {
  ParamSettings settings;
  std::string error;
  ASSERT_TRUE(Read({Value("Top.Crop", "0.1"), Keys("Rotation", {{0.0, "10"}, {1.0, "20"}}),
                    Keys("Fill Color", {{0.0, "#ff0000ff"}, {1.0, "#0000ffff"}})},
                   &settings, &error));
  // Parsed by the code that reads --set, so the test covers the two sources as they meet. It holds
  // two values, one for a parameter the preset sets plainly and one for a part of a colour the
  // preset animates.
  ParamSettings overrides;
  ASSERT_TRUE(fxhost::ParseParamAssignments({"Top.Crop=0.2", "Fill Color Alpha=0.5"}, Plugin().params,
                                            vmtest::ClampingStore(), &overrides, &error));
  fxhost::OverrideSettings(overrides, Plugin().params, &settings);
  // The preset's 0.1 for Top.Crop stays in the list, and the two overrides are appended after it.
  // The order matters: sent the other way round, the preset would win.
  ASSERT_EQ(settings.values.size(), 3u);
  EXPECT_EQ(settings.values.back().index, 6u);  // sent last, so it wins
  EXPECT_EQ(settings.values[1].value, 0.2f);
  // Setting the alpha alone drops the whole Fill Color track, because its keys would send the
  // alpha again at every time. Rotation is not overridden and keeps its track.
  ASSERT_EQ(settings.tracks.size(), 1u);
  EXPECT_EQ(settings.tracks[0].name, "Rotation");
  // One note, for the lost track. Replacing the plain value of Top.Crop is not noted.
  EXPECT_EQ(settings.notes,
            std::vector<std::string>{"'Fill Color Alpha' is set by --set, so the preset's keys "
                                     "for 'Fill Color' are not used"});
}

TEST(PresetSettings, ValuesAreWrittenInTheFormsSetTakes) {
  // Top.Crop, Invert.Mask, Shape, Fill Color (4), Rotation, Note.
  struct Case {
    // One value per parameter, by index, so nine in all; the last belongs to Note, a text
    // parameter, which gets no entry.
    std::vector<float> values;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  // Numbers are written with as many digits as the float needs to read back exactly: 0.3 is enough
  // for the first, while a third takes 0.33333334.
  const std::vector<Case> cases = {
      {{0.3f, 1.0f, 2.0f, 0.0f, 1.0f, 1.0f, 1.0f, -90.5f, 0.0f},
       {{"Top.Crop", "0.3"},
        {"Invert.Mask", "on"},
        {"Shape", "Circle"},
        {"Fill Color", "#ff0000ff"},
        {"Rotation", "-90.5"}}},
      // A colour whose hue #rrggbb cannot keep (no saturation) is written as numbers, so that it
      // reads back the same.
      {{1.0f / 3.0f, 0.0f, 1.0f, 0.25f, 0.0f, 0.5f, 0.2f, 180.0f, 0.0f},
       {{"Top.Crop", "0.33333334"},
        {"Invert.Mask", "off"},
        {"Shape", "Square"},
        {"Fill Color", "0.25"},
        {"Fill Color Sat", "0"},
        {"Fill Color Bri", "0.5"},
        {"Fill Color Alpha", "0.2"},
        {"Rotation", "180"}}},
  };
  for (const Case& c : cases) {
    const Preset preset = fxhost::PresetOfValues(Plugin(), c.values);
    EXPECT_EQ(preset.pluginId, "OV03");
    EXPECT_EQ(preset.pluginName, "Olvan Veilmark4");
    // The first case has five entries for eight values, since its colour fits in one text; the
    // second has eight.
    ASSERT_EQ(preset.entries.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(preset.entries[i].name, c.entries[i].first);
      EXPECT_EQ(preset.entries[i].value.text, c.entries[i].second);
    }
    // Read back, the preset sends exactly the values it was made of.
    ParamSettings settings;
    std::string error;
    ASSERT_TRUE(fxhost::ReadPresetSettings(preset, "p", Plugin(), vmtest::ClampingStore(), &settings, &error))
        << error;
    // Compared exactly, not within a tolerance, so a digit lost in writing would fail here.
    for (const ParamSetting& setting : settings.values) EXPECT_EQ(setting.value, c.values[setting.index]);
  }
}

}  // namespace
