// "Name=value" settings read against parameter descriptions: values by kind, clamping, settings
// that meet on one parameter, the closest names for a slip, and the colour form behind them.
#include "fxhost/ffgl/param_assignment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fxhost/text/hex_color.h"
#include "tests/support/clamping_store.h"
#include "tests/support/param_description_maker.h"

namespace {

using fxhost::ParamDescription;
using fxhost::ParamSetting;
using fxhost::ParamSettings;

using vmtest::MakeParam;

// A plugin's descriptions in miniature: one parameter of every kind the parser tells apart.
std::vector<ParamDescription> Params() {
  // Indices 3 to 6 form a complete colour: hue, saturation, brightness and alpha side by side.
  // "Lone Hue" at 8 is followed by a standard parameter instead, so it has no group to take a "#"
  // value. The expected indices in the cases below are the first arguments here, so inserting a
  // parameter in the middle means renumbering them.
  return {
      MakeParam(0, "Top.Crop", FF_TYPE_STANDARD),
      MakeParam(1, "Invert.Mask", FF_TYPE_BOOLEAN),
      MakeParam(2, "Shape", FF_TYPE_OPTION, {"Rectangle", "Square", "Circle", "Star 4"}),
      MakeParam(3, "Fill Color", FF_TYPE_HUE),
      MakeParam(4, "Fill Color Sat", FF_TYPE_SATURATION),
      MakeParam(5, "Fill Color Bri", FF_TYPE_BRIGHTNESS),
      MakeParam(6, "Fill Color Alpha", FF_TYPE_ALPHA),
      MakeParam(7, "Note", FF_TYPE_TEXT),
      MakeParam(8, "Lone Hue", FF_TYPE_HUE),
      MakeParam(9, "Rotation", FF_TYPE_STANDARD, {}, -180.0f, 180.0f),
      MakeParam(10, "Blur Amount", FF_TYPE_STANDARD),
  };
}

// Descriptions and value store are built afresh for each call, so nothing carries over from one
// case to the next. Results come back through the two pointers, and the return value says whether
// the texts were accepted.
bool Parse(const std::vector<std::string>& texts, ParamSettings* settings, std::string* error) {
  return fxhost::ParseParamAssignments(texts, Params(), vmtest::ClampingStore(), settings, error);
}

// One text may stand for several settings, as a colour does, so the expectation is a list in the
// order the parser emits it.
struct AcceptedCase {
  const char* text;
  std::vector<ParamSetting> settings;
};

// Covers what each kind accepts: decimal and exponent numbers, on/off for booleans, an option by
// name or number, and a colour as hex or as a plain hue. For "#00008080" the blue byte 0x80 is
// 128, giving hue 2/3, saturation 1 and brightness 128/255, and the last two digits add alpha
// 128/255 as a fourth setting. Six digits leave alpha unset, and black has hue and saturation 0.
TEST(ParamAssignment, ValuesByKind) {
  const std::vector<AcceptedCase> cases = {
      {"Top.Crop=0.25", {{0, 0.25f}}},
      {"Rotation=-90.5", {{9, -90.5f}}},
      {"Top.Crop=1e-2", {{0, 0.01f}}},
      {"Invert.Mask=on", {{1, 1.0f}}},
      {"Invert.Mask=off", {{1, 0.0f}}},
      {"Shape=Circle", {{2, 2.0f}}},
      {"Shape=Star 4", {{2, 3.0f}}},
      {"Shape=3", {{2, 3.0f}}},
      {"Shape=0", {{2, 0.0f}}},
      {"Fill Color=#ff0000", {{3, 0.0f}, {4, 1.0f}, {5, 1.0f}}},
      {"Fill Color=#00FF00", {{3, 1.0f / 3.0f}, {4, 1.0f}, {5, 1.0f}}},
      {"Fill Color=#00008080", {{3, 2.0f / 3.0f}, {4, 1.0f}, {5, 128.0f / 255.0f}, {6, 128.0f / 255.0f}}},
      {"Fill Color=#000000", {{3, 0.0f}, {4, 0.0f}, {5, 0.0f}}},
      {"Fill Color=0.5", {{3, 0.5f}}},
      {"Fill Color Alpha=0.25", {{6, 0.25f}}},
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.text);
    ParamSettings settings;
    std::string error;
    ASSERT_TRUE(Parse({c.text}, &settings, &error)) << error;
    EXPECT_TRUE(settings.notes.empty());
    // Fatal on a mismatch, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(settings.values.size(), c.settings.size());
    for (size_t i = 0; i < settings.values.size(); ++i) {
      EXPECT_EQ(settings.values[i].index, c.settings[i].index);
      EXPECT_FLOAT_EQ(settings.values[i].value, c.settings[i].value);
    }
  }
}

// Two texts for different parameters give two values in the order of the texts, which matters
// because a later setting of the same parameter wins.
TEST(ParamAssignment, SettingsAppendInOrder) {
  ParamSettings settings;
  std::string error;
  ASSERT_TRUE(Parse({"Top.Crop=0.5", "Shape=1"}, &settings, &error));
  ASSERT_EQ(settings.values.size(), 2u);
  EXPECT_EQ(settings.values[0].index, 0u);
  EXPECT_EQ(settings.values[1].index, 2u);
}

// Numbers outside the range are accepted as the plugin's value store clamps them, with one note
// that gives the range; kinds the store keeps as sent are sent as given.
TEST(ParamAssignment, OutOfRangeNumbersAreClampedWithANote) {
  struct Case {
    const char* text;
    float value;
    const char* note;  // "" for none
  };
  // The upper bound for an option is its last index: "Shape" has four options, so 7 becomes 3 and
  // the note adds that option's name. A value exactly on the bound, such as 180, draws no note.
  // "Lone Hue" and "Fill Color Alpha" pass through unclamped although they lie above 1.
  const std::vector<Case> cases = {
      {"Blur Amount=5", 1.0f, "'Blur Amount' 5 is outside its range 0 to 1; the plugin gets 1"},
      {"Blur Amount=3.4e38", 1.0f, "'Blur Amount' 3.4e+38 is outside its range 0 to 1; the plugin gets 1"},
      {"Top.Crop=-3", 0.0f, "'Top.Crop' -3 is outside its range 0 to 1; the plugin gets 0"},
      {"Rotation=400", 180.0f, "'Rotation' 400 is outside its range -180 to 180; the plugin gets 180"},
      {"Shape=7", 3.0f, "'Shape' 7 is outside its options 0 to 3; the plugin gets 3 ('Star 4')"},
      {"Shape=-1", 0.0f, "'Shape' -1 is outside its options 0 to 3; the plugin gets 0 ('Rectangle')"},
      {"Rotation=180", 180.0f, ""},
      {"Lone Hue=1.5", 1.5f, ""},
      {"Fill Color Alpha=2", 2.0f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParamSettings settings;
    std::string error;
    ASSERT_TRUE(Parse({c.text}, &settings, &error)) << error;
    ASSERT_EQ(settings.values.size(), 1u);
    EXPECT_FLOAT_EQ(settings.values[0].value, c.value);
    // The whole list is compared, so a surplus note fails the case just as a missing one does.
    EXPECT_EQ(settings.notes, *c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
  }
}

// Clashes are found by parameter, not by the name in the text. "Fill Color=#ff0000" sets indices
// 3, 4 and 5, so a later "Fill Color Bri=0.5" sets index 5 a second time and the note names "Fill
// Color Bri". The texts are still accepted; a clash costs a note, not an error.
TEST(ParamAssignment, SettingsThatMeetOnAParameterSayWhichWins) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<std::string> notes;
  };
  // The note for "Shape" comes before the one for "Top.Crop" although its index is higher, so
  // notes follow the order of the settings and not that of the parameters. Two settings are worded
  // "twice", and more are given as a number with the first and last text.
  const std::vector<Case> cases = {
      {{"Invert.Mask=on", "Invert.Mask=off"},
       {"'Invert.Mask' is set twice, by 'Invert.Mask=on' and then by 'Invert.Mask=off'; the last wins"}},
      {{"Fill Color=#ff0000", "Fill Color Bri=0.5"},
       {"'Fill Color Bri' is set twice, by 'Fill Color=#ff0000' and then by 'Fill Color Bri=0.5'; the last "
        "wins"}},
      {{"Fill Color=#ff0000", "Fill Color=#00ff00"},  // three values each, one note
       {"'Fill Color' is set twice, by 'Fill Color=#ff0000' and then by 'Fill Color=#00ff00'; the last "
        "wins"}},
      // Said once, however often: not a line for every repeat.
      {{"Shape=1", "Top.Crop=0.2", "Shape=Circle", "Shape=2", "Top.Crop=0.3"},
       {"'Shape' is set 3 times, first by 'Shape=1' and last by 'Shape=2'; the last wins",
        "'Top.Crop' is set twice, by 'Top.Crop=0.2' and then by 'Top.Crop=0.3'; the last wins"}},
      {std::vector<std::string>(10000, "Invert.Mask=on"),
       {"'Invert.Mask' is set 10000 times, first by 'Invert.Mask=on' and last by 'Invert.Mask=on'; the last "
        "wins"}},
      {{"Fill Color=#ff0000", "Fill Color Alpha=0.5"}, {}},  // no alpha in the colour
  };
  for (const Case& c : cases) {
    // The last text labels the case, so each list needs at least one text.
    SCOPED_TRACE(c.texts.back());
    ParamSettings settings;
    std::string error;
    ASSERT_TRUE(Parse(c.texts, &settings, &error)) << error;
    EXPECT_EQ(settings.notes, c.notes);
  }
}

// Suggestions come from the parameter names when the name is unknown, and from the option names
// when the name is right but its option is not. Letter case, a wrong separator, a missing or extra
// letter and a single word of a longer name still count as close.
TEST(ParamAssignment, SlipsAreAnsweredWithTheClosestNames) {
  struct Case {
    const char* text;
    const char* suggestion;  // "" when nothing is close
  };
  // The fragment for "Fill Colour" stops before the question mark, so the test does not depend on
  // what the message says after that name.
  const std::vector<Case> cases = {
      {"Blur Amont=0.5", "did you mean 'Blur Amount'?"},    {"top.crop=1", "did you mean 'Top.Crop'?"},
      {"Invert Mask=on", "did you mean 'Invert.Mask'?"},    {"Amount=1", "did you mean 'Blur Amount'?"},
      {"Fill Colour=#ff0000", "did you mean 'Fill Color'"}, {"Shape=Cirle", "did you mean 'Circle'?"},
      {"Shape=star 4", "did you mean 'Star 4'?"},           {"Zebra=1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParamSettings settings;
    std::string error;
    EXPECT_FALSE(Parse({c.text}, &settings, &error));
    // With nothing close the message must not offer a name, so the check is turned round.
    if (*c.suggestion) {
      EXPECT_NE(error.find(c.suggestion), std::string::npos) << error;
    } else {
      EXPECT_EQ(error.find("did you mean"), std::string::npos) << error;
    }
  }
}

struct RejectedCase {
  const char* text;
  const char* culprit;  // must appear in the message
};

// What gets quoted depends on where reading failed: the whole text when there is no usable name,
// the name when no parameter has it, and the value when the parameter cannot read it. "Lone Hue"
// and "Note" are quoted by name because the parameter itself does not take such a setting.
TEST(ParamAssignment, RejectionsNameTheCulprit) {
  // Values are read strictly. A leading space or trailing letter is refused, booleans take on and
  // off but not 1, and an option number must be whole, so "1.0" fails where "1" would pass.
  // "1e-50" is refused instead of being rounded to 0.
  const std::vector<RejectedCase> cases = {
      {"Top.Crop", "'Top.Crop'"},
      {"=1", "'=1'"},
      {"Nope=1", "'Nope'"},
      {"top.crop=1", "'Top.Crop'"},  // names are exact; the message offers the right one
      {"Top.Crop=", "''"},
      {"Top.Crop=abc", "'abc'"},
      {"Top.Crop=0.5x", "'0.5x'"},
      {"Top.Crop=nan", "'nan'"},
      {"Top.Crop=inf", "'inf'"},
      // Numbers that no float holds say so, whichever way they miss.
      {"Blur Amount=1e39", "'1e39' is beyond the range of a float (magnitudes 1.4e-45 to 3.4e+38, and 0)"},
      {"Top.Crop=-1e39", "'-1e39' is beyond the range of a float"},
      {"Top.Crop=1e-50", "'1e-50' is beyond the range of a float"},
      {"Top.Crop= 1", "' 1'"},
      {"Invert.Mask=yes", "'yes'"},
      {"Invert.Mask=1", "'1'"},
      {"Shape=circle", "'circle'"},
      {"Shape=1.0", "'1.0'"},
      {"Fill Color=#ff00", "'#ff00'"},
      {"Fill Color=#ff00zz", "'#ff00zz'"},
      {"Fill Color=#ff0000ff00", "'#ff0000ff00'"},
      {"Fill Color=red", "'red'"},
      {"Lone Hue=#ff0000", "'Lone Hue'"},
      {"Note=hello", "'Note'"},
  };
  for (const RejectedCase& c : cases) {
    SCOPED_TRACE(c.text);
    ParamSettings settings;
    std::string error;
    EXPECT_FALSE(Parse({c.text}, &settings, &error));
    EXPECT_NE(error.find(c.culprit), std::string::npos) << error;
    // A refused text leaves no values behind, so a caller does not see half of a setting.
    EXPECT_TRUE(settings.values.empty());
  }
}

// The message must list the options in declared order together with the numbers that may be used
// in their place.
TEST(ParamAssignment, UnknownOptionListsTheOptions) {
  ParamSettings settings;
  std::string error;
  EXPECT_FALSE(Parse({"Shape=Blob"}, &settings, &error));
  EXPECT_NE(error.find("'Rectangle', 'Square', 'Circle', 'Star 4'"), std::string::npos) << error;
  EXPECT_NE(error.find("0 to 3"), std::string::npos) << error;
}

// A colour is "#" followed by exactly six or eight hex digits in either case; the seven-digit and
// five-digit forms are refused.
TEST(HexColor, Forms) {
  struct Case {
    const char* text;
    bool valid;
    fxhost::HexColor color;
  };
  // Each pair of digits is a byte divided by 255: 0x80 is 128, so about 0.502, and 0x40 is 64, so
  // about 0.251. Without a fourth pair alpha is 1 and hasAlpha is false, which tells an omitted
  // alpha from an explicit "ff".
  const std::vector<Case> cases = {
      {"#ff8000", true, {1.0f, 128.0f / 255.0f, 0.0f, 1.0f, false}},
      {"#FF8000", true, {1.0f, 128.0f / 255.0f, 0.0f, 1.0f, false}},
      {"#0000ff40", true, {0.0f, 0.0f, 1.0f, 64.0f / 255.0f, true}},
      {"ff8000", false, {}},
      {"#ff800", false, {}},
      {"#ff80000", false, {}},
      {"#gg8000", false, {}},
      {"#", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fxhost::HexColor color;
    ASSERT_EQ(fxhost::ParseHexColor(c.text, &color), c.valid);
    // After a refusal the colour's content is left unchecked, so nothing here promises what it
    // holds.
    if (!c.valid) continue;
    EXPECT_FLOAT_EQ(color.red, c.color.red);
    EXPECT_FLOAT_EQ(color.green, c.color.green);
    EXPECT_FLOAT_EQ(color.blue, c.color.blue);
    EXPECT_FLOAT_EQ(color.alpha, c.color.alpha);
    EXPECT_EQ(color.hasAlpha, c.color.hasAlpha);
  }
}

}  // namespace
