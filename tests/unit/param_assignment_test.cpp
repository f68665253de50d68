// "Name=value" settings read against parameter descriptions, and the colour forms behind them.
#include "fxhost/param_assignment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx/color.h"
#include "fxhost/hex_color.h"

namespace {

using fxhost::ParamDescription;
using fxhost::ParamSetting;

ParamDescription Param(FFUInt32 index, const std::string& name, FFUInt32 type,
                       std::vector<std::string> options = {}) {
  ParamDescription param;
  param.index = index;
  param.name = name;
  param.type = type;
  param.options = std::move(options);
  return param;
}

// A plugin's descriptions in miniature: one parameter of every kind the parser tells apart.
std::vector<ParamDescription> Params() {
  return {
      Param(0, "Top.Crop", FF_TYPE_STANDARD),
      Param(1, "Invert.Mask", FF_TYPE_BOOLEAN),
      Param(2, "Shape", FF_TYPE_OPTION, {"Rectangle", "Square", "Circle", "Star 4"}),
      Param(3, "Fill Color", FF_TYPE_HUE),
      Param(4, "Fill Color Sat", FF_TYPE_SATURATION),
      Param(5, "Fill Color Bri", FF_TYPE_BRIGHTNESS),
      Param(6, "Fill Color Alpha", FF_TYPE_ALPHA),
      Param(7, "Note", FF_TYPE_TEXT),
      Param(8, "Lone Hue", FF_TYPE_HUE),
  };
}

struct AcceptedCase {
  const char* text;
  std::vector<ParamSetting> settings;
};

TEST(ParamAssignment, ValuesByKind) {
  const std::vector<AcceptedCase> cases = {
      {"Top.Crop=0.25", {{0, 0.25f}}},
      {"Top.Crop=-3", {{0, -3.0f}}},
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
    std::vector<ParamSetting> settings;
    std::string error;
    ASSERT_TRUE(fxhost::ParseParamAssignment(c.text, Params(), &settings, &error)) << error;
    ASSERT_EQ(settings.size(), c.settings.size());
    for (size_t i = 0; i < settings.size(); ++i) {
      EXPECT_EQ(settings[i].index, c.settings[i].index);
      EXPECT_FLOAT_EQ(settings[i].value, c.settings[i].value);
    }
  }
}

TEST(ParamAssignment, SettingsAppendInOrder) {
  std::vector<ParamSetting> settings{{0, 0.5f}};
  std::string error;
  ASSERT_TRUE(fxhost::ParseParamAssignment("Shape=1", Params(), &settings, &error));
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[1].index, 2u);
}

struct RejectedCase {
  const char* text;
  const char* culprit;  // must appear in the message
};

TEST(ParamAssignment, RejectionsNameTheCulprit) {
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
      {"Top.Crop= 1", "' 1'"},
      {"Invert.Mask=yes", "'yes'"},
      {"Invert.Mask=1", "'1'"},
      {"Shape=circle", "'circle'"},
      {"Shape=4", "'4'"},
      {"Shape=-1", "'-1'"},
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
    std::vector<ParamSetting> settings;
    std::string error;
    EXPECT_FALSE(fxhost::ParseParamAssignment(c.text, Params(), &settings, &error));
    EXPECT_NE(error.find(c.culprit), std::string::npos) << error;
    EXPECT_TRUE(settings.empty());
  }
}

TEST(ParamAssignment, UnknownOptionListsTheOptions) {
  std::vector<ParamSetting> settings;
  std::string error;
  EXPECT_FALSE(fxhost::ParseParamAssignment("Shape=Blob", Params(), &settings, &error));
  EXPECT_NE(error.find("'Rectangle', 'Square', 'Circle', 'Star 4'"), std::string::npos) << error;
  EXPECT_NE(error.find("0 to 3"), std::string::npos) << error;
}

TEST(HexColor, Forms) {
  struct Case {
    const char* text;
    bool valid;
    fxhost::HexColor color;
  };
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
    if (!c.valid) continue;
    EXPECT_FLOAT_EQ(color.red, c.color.red);
    EXPECT_FLOAT_EQ(color.green, c.color.green);
    EXPECT_FLOAT_EQ(color.blue, c.color.blue);
    EXPECT_FLOAT_EQ(color.alpha, c.color.alpha);
    EXPECT_EQ(color.hasAlpha, c.color.hasAlpha);
  }
}

// The host must hand the plugin the hue, saturation and value the plugin itself would compute,
// bit for bit, so that a colour set by name renders as the plugin's own default would.
TEST(HexColor, HsvMatchesThePluginsConversion) {
  const float kLevels[] = {0.0f, 1.0f / 255.0f, 0.2f, 0.5f, 128.0f / 255.0f, 0.75f, 1.0f};
  for (float red : kLevels) {
    for (float green : kLevels) {
      for (float blue : kLevels) {
        const fxhost::HsvColor host = fxhost::RgbToHsv(red, green, blue);
        const fx::Hsv plugin = fx::RgbToHsv({red, green, blue});
        ASSERT_EQ(host.hue, plugin.hue) << red << " " << green << " " << blue;
        ASSERT_EQ(host.saturation, plugin.saturation);
        ASSERT_EQ(host.value, plugin.value);
      }
    }
  }
}

}  // namespace
