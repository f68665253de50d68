/*
 * Declares parameters of the standard, option, boolean, text and colour kinds on a BaseProbe and
 * checks what can be read back about them. A declaration has two results that must agree: the
 * registry's record, with name, type, default, range, elements and group, and the live value
 * returned by Value. Indices are handed out in order of declaration, and a colour uses four of
 * them. The group label is state on the probe that applies to later declarations, so the order of
 * calls matters there. The tests build their own probes, so indices start at 0 in each.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/base_probe.h"

namespace {

using vmtest::BaseProbe;

// The registry holds a float default inside an FFMixed, so it has to be converted before it can be
// compared. This reads the declared default; Value reads the current value, and the tests compare
// the two separately.
float RegistryDefault(const BaseProbe& base, std::int32_t index) {
  return MixedToFloat(base.ParamDefault(static_cast<FFUInt32>(index)));
}

struct StandardCase {
  const char* name;
  float defaultValue;
  float minimum;
  float maximum;
};

// Besides name, type, default and range, a standard parameter has one element with an empty name,
// which is why the count is 1 and not 0.
TEST(DeclareStandard, RegistryReportsTheGivenDefaultAndRange) {
  const std::vector<StandardCase> cases = {
      {"Rotation", 0.0f, -180.0f, 180.0f},
      {"Wide", 5.0f, 0.0f, 10.0f},
      {"Negative", -0.25f, -1.0f, 1.0f},
      {"Plain", 0.3f, 0.0f, 1.0f},
  };
  for (const StandardCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new probe for each case keeps the index at 0, as asserted below.
    BaseProbe base;
    const std::int32_t index = base.AddStandardParam(c.name, c.defaultValue, c.minimum, c.maximum);
    const auto key = static_cast<FFUInt32>(index);
    ASSERT_EQ(index, 0);
    EXPECT_STREQ(base.ParamName(key), c.name);
    EXPECT_EQ(base.ParamType(key), FF_TYPE_STANDARD);
    EXPECT_EQ(RegistryDefault(base, index), c.defaultValue);
    EXPECT_EQ(base.Value(index), c.defaultValue);
    float minimum = 0.0f;
    float maximum = 0.0f;
    base.ParamRange(key, minimum, maximum);
    EXPECT_EQ(minimum, c.minimum);
    EXPECT_EQ(maximum, c.maximum);
    ASSERT_EQ(base.ElementCount(key), 1u);
    EXPECT_STREQ(base.ElementName(key, 0), "");
  }
}

// Declaring does not clamp: 5 stays in both the live value and the registry although the range
// ends at 1. Clamping happens when the host sets a value, so sending back the very same 5 stores 1
// and still answers FF_SUCCESS.
TEST(DeclareStandard, DefaultOutsideTheRangeIsKeptUntilTheHostSetsAValue) {
  BaseProbe base;
  const std::int32_t index = base.AddStandardParam("Loose", 5.0f, 0.0f, 1.0f);
  EXPECT_EQ(base.Value(index), 5.0f);
  EXPECT_EQ(RegistryDefault(base, index), 5.0f);
  ASSERT_EQ(base.SetFloatParameter(static_cast<FFUInt32>(index), 5.0f), FF_SUCCESS);
  EXPECT_EQ(base.Value(index), 1.0f);
}

// Options are numbered from 0 in the order of the array, and the default is an option's number,
// here 1 for "Balanced".
TEST(DeclareOption, ElementsAreNamedAndNumberedInOrder) {
  BaseProbe base;
  const std::array<const char*, 3> names = {"Fast", "Balanced", "High"};
  const std::int32_t index = base.AddOptionParam("Blur Quality", names, 1);
  const auto key = static_cast<FFUInt32>(index);

  EXPECT_EQ(base.ParamType(key), FF_TYPE_OPTION);
  EXPECT_EQ(base.Value(index), 1.0f);
  EXPECT_EQ(RegistryDefault(base, index), 1.0f);
  ASSERT_EQ(base.ElementCount(key), 3u);
  for (FFUInt32 k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_STREQ(base.ElementName(key, k), names[k]);
    // ElementValue answers the 32 raw bits of a float, so they are wrapped in an FFMixed and read
    // back as one; option 2 must give 2.0f, not the integer 2.
    EXPECT_EQ(MixedToFloat(FFMixed{base.ElementValue(key, k)}), static_cast<float>(k));
  }
  // Three elements end at index 2, so index 3 answers FF_FAIL.
  EXPECT_EQ(base.ElementValue(key, 3), FF_FAIL);
}

// The default is not checked against the number of options, so 7 is kept with only two of them.
// Code that uses the value as an index must do its own bounds check.
TEST(DeclareOption, DefaultBeyondTheLastOptionIsAcceptedUnchanged) {
  BaseProbe base;
  const std::array<const char*, 2> names = {"On", "Off"};
  const std::int32_t index = base.AddOptionParam("Odd", names, 7);
  EXPECT_EQ(base.Value(index), 7.0f);
  EXPECT_EQ(RegistryDefault(base, index), 7.0f);
}

// This form takes a pointer and a count; a null pointer goes with count 0, and the parameter is
// still declared as an option.
TEST(DeclareOption, EmptyListDeclaresNoElements) {
  BaseProbe base;
  const std::int32_t index = base.AddOptionParam("Nothing", nullptr, 0, 0);
  EXPECT_EQ(base.ParamType(static_cast<FFUInt32>(index)), FF_TYPE_OPTION);
  EXPECT_EQ(base.ElementCount(static_cast<FFUInt32>(index)), 0u);
}

// A boolean is stored as 1.0f or 0.0f. Unlike a standard parameter it has no elements, so asking
// for the name of element 0 gives null and not an empty string.
TEST(DeclareBool, ValueAndRegistryFollowTheDefault) {
  BaseProbe base;
  const std::int32_t on = base.AddBoolParam("On", true);
  const std::int32_t off = base.AddBoolParam("Off", false);
  for (auto [index, expected] : {std::pair{on, 1.0f}, std::pair{off, 0.0f}}) {
    SCOPED_TRACE(index);
    const auto key = static_cast<FFUInt32>(index);
    EXPECT_EQ(base.ParamType(key), FF_TYPE_BOOLEAN);
    EXPECT_EQ(base.Value(index), expected);
    EXPECT_EQ(RegistryDefault(base, index), expected);
    EXPECT_EQ(base.ElementCount(key), 0u);
    EXPECT_EQ(base.ElementName(key, 0), nullptr);
  }
}

// The default of a text parameter is a pointer inside the FFMixed, so it is read with
// MixedToPointer; RegistryDefault would misread it as a float.
TEST(DeclareText, TextParameterStartsWithItsDefaultText) {
  BaseProbe base;
  const std::int32_t index = base.AddTextParam("Caption", "hello");
  const auto key = static_cast<FFUInt32>(index);
  EXPECT_EQ(base.ParamType(key), FF_TYPE_TEXT);
  EXPECT_STREQ(base.GetTextParameter(key), "hello");
  EXPECT_STREQ(static_cast<const char*>(MixedToPointer(base.ParamDefault(key))), "hello");
}

struct ColourComponent {
  std::string name;
  FFUInt32 type;
  float defaultValue;
};

// Checks consecutive indices from the hue onwards, expected[k] at hue + k, so the order of the
// list is part of the expectation. Each component must also have the range 0 to 1.
void ExpectColourGroup(const BaseProbe& base, std::int32_t hue,
                       const std::vector<ColourComponent>& expected) {
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const auto index = hue + static_cast<std::int32_t>(k);
    const auto key = static_cast<FFUInt32>(index);
    SCOPED_TRACE(expected[k].name);
    EXPECT_STREQ(base.ParamName(key), expected[k].name.c_str());
    EXPECT_EQ(base.ParamType(key), expected[k].type);
    // The defaults come out of a colour conversion, so rounding is tolerated here. The next check
    // is exact because the live value and the registry must hold the same float.
    EXPECT_NEAR(RegistryDefault(base, index), expected[k].defaultValue, 1e-6f);
    EXPECT_EQ(base.Value(index), RegistryDefault(base, index));
    // Starting at -1 makes sure that ParamRange really wrote both ends.
    float minimum = -1.0f;
    float maximum = -1.0f;
    base.ParamRange(key, minimum, maximum);
    EXPECT_EQ(minimum, 0.0f);
    EXPECT_EQ(maximum, 1.0f);
  }
}

// Two parameters exist already, so the hue gets index 2, the other components 3 to 5, and the
// count becomes 2 + 4 = 6.
TEST(DeclareColour, FourConsecutiveComponentsAfterExistingParameters) {
  BaseProbe base;
  base.AddStandardParam("First", 0.0f, 0.0f, 1.0f);
  base.AddBoolParam("Second", false);
  const std::int32_t hue = base.AddColorParam("Fill Color", 0.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(hue, 2);
  EXPECT_EQ(base.ParamCount(), 6u);
  ExpectColourGroup(base, hue,
                    {{"Fill Color", FF_TYPE_HUE, 0.0f},
                     {"Fill Color Sat", FF_TYPE_SATURATION, 0.0f},
                     {"Fill Color Bri", FF_TYPE_BRIGHTNESS, 0.0f},
                     {"Fill Color Alpha", FF_TYPE_ALPHA, 1.0f}});
}

// For (0.5, 0.25, 0) the largest component is 0.5 and the smallest 0, so brightness is 0.5 and
// saturation 0.5 / 0.5 = 1. The hue is (0.25 - 0) / 0.5 / 6 = 1/12 of a turn. White has no spread,
// so hue and saturation are 0. Alpha is passed on unchanged.
TEST(DeclareColour, DefaultsAreTheHsvFormOfTheColour) {
  struct Case {
    float red, green, blue, alpha;
    float hue, saturation, brightness;
  };
  const std::vector<Case> cases = {
      {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
      {0.5f, 0.25f, 0.0f, 0.5f, 1.0f / 12.0f, 1.0f, 0.5f},
      {0.0f, 0.0f, 1.0f, 1.0f, 2.0f / 3.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    BaseProbe base;
    const std::int32_t hue = base.AddColorParam("Tint", c.red, c.green, c.blue, c.alpha);
    ExpectColourGroup(base, hue,
                      {{"Tint", FF_TYPE_HUE, c.hue},
                       {"Tint Sat", FF_TYPE_SATURATION, c.saturation},
                       {"Tint Bri", FF_TYPE_BRIGHTNESS, c.brightness},
                       {"Tint Alpha", FF_TYPE_ALPHA, c.alpha}});
  }
}

// The colour takes indices 1 to 4, so the option after it gets 5. Counting declarations instead of
// parameters would give 2.
TEST(DeclareIndices, EachDeclarationAnswersTheCountBeforeIt) {
  BaseProbe base;
  const std::array<const char*, 2> names = {"a", "b"};
  EXPECT_EQ(base.AddStandardParam("s", 0.0f, 0.0f, 1.0f), 0);
  EXPECT_EQ(base.AddColorParam("c", 0.0f, 0.0f, 0.0f, 1.0f), 1);
  EXPECT_EQ(base.AddOptionParam("o", names, 0), 5);
  EXPECT_EQ(base.AddBoolParam("b", true), 6);
  EXPECT_EQ(base.AddTextParam("t", ""), 7);
  EXPECT_EQ(base.ParamCount(), 8u);
}

// A label applies to what is declared after it until the next label, and an empty one ends
// grouping. The colour is declared once, yet its four parameters must all carry the label.
TEST(DeclareGroups, LabelInForceAtDeclarationBecomesTheGroup) {
  BaseProbe base;
  const std::array<const char*, 2> names = {"a", "b"};
  const std::int32_t before = base.AddStandardParam("Before", 0.0f, 0.0f, 1.0f);
  base.SetGroupLabel("Crop");
  const std::int32_t standard = base.AddStandardParam("Standard", 0.0f, 0.0f, 1.0f);
  const std::int32_t option = base.AddOptionParam("Option", names, 0);
  const std::int32_t flag = base.AddBoolParam("Flag", true);
  const std::int32_t colour = base.AddColorParam("Colour", 1.0f, 0.0f, 0.0f, 1.0f);
  base.SetGroupLabel("Other");
  const std::int32_t other = base.AddBoolParam("Other", false);
  base.SetGroupLabel("");
  const std::int32_t after = base.AddBoolParam("After", false);

  const std::vector<std::pair<std::int32_t, std::string>> expected = {
      {before, ""},         {standard, "Crop"},   {option, "Crop"},     {flag, "Crop"},   {colour, "Crop"},
      {colour + 1, "Crop"}, {colour + 2, "Crop"}, {colour + 3, "Crop"}, {other, "Other"}, {after, ""}};
  for (const auto& [index, group] : expected) {
    SCOPED_TRACE(index);
    EXPECT_EQ(base.ParamGroup(static_cast<FFUInt32>(index)), group);
  }
}

}  // namespace
