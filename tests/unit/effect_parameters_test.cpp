/*
 * Checks what a host can learn from a Veilmark4 instance and what becomes of the values it sends.
 * The table kExpected is the reference: the first test walks it against the registry, the stored
 * defaults and, through ExpectElements, the element lists. Later tests tie the fields of
 * ParamIndices to parameter names, send values inside and outside the ranges, and read a new
 * instance's clock. Each test on the effect builds its own instance, so stored values do not carry
 * over. The ParamReading tests check how a stored float is read as an option or a boolean.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/veilmark4.h"
#include "fx/param_reading.h"

namespace {

// A row holds no index of its own: its position in kExpected is the index, so a row inserted in
// the middle shifts all that follow.
struct ExpectedParam {
  const char* name;
  FFUInt32 type;
  float defaultValue;
  float minimum;
  float maximum;
  const char* group;
  std::vector<const char*> options;
};

// The position of a name is the option's value, so the 21 shapes run from 0 to 20. Both name lists
// must stand above kExpected, which copies them while it is initialised; initialisation follows
// the order of definition.
const std::vector<const char*> kShapes = {
    "Rectangle", "Square",  "Circle", "Ellipse",   "Triangle",      "Diamond",      "Pentagon",
    "Hexagon",   "Octagon", "Star 4", "Star 5",    "Star 6",        "Star 8",       "Heart",
    "Cross",     "Ring",    "Arrow",  "Trapezoid", "Parallelogram", "Rounded Rect", "Astroid"};
const std::vector<const char*> kBlurTypes = {
    "Gaussian",     "Box",           "Lens Bokeh",   "Zoom",         "Motion",
    "Spin",         "Frosted Glass", "Pixelate",     "Hex Pixelate", "Progressive",
    "Glow",         "Tilt-Shift",    "Iris Focus",   "Chromatic",    "Soft Focus",
    "Fluted Glass", "Ripple Glass",  "Shower Glass", "Crystallize",  "Tiles",
    "Light Streak", "Smear",         "Ghost",        "Hex Bokeh",    "Triangle Pixelate"};

constexpr FFUInt32 kStd = FF_TYPE_STANDARD;
constexpr FFUInt32 kOpt = FF_TYPE_OPTION;
constexpr FFUInt32 kBool = FF_TYPE_BOOLEAN;

// The parameters a host sees, in index order.
const std::vector<ExpectedParam> kExpected = {
    {"Top.Crop", kStd, 0.0f, 0.0f, 1.0f, "Crop", {}},
    {"Bot.Crop", kStd, 1.0f, 0.0f, 1.0f, "Crop", {}},
    {"Left.Crop", kStd, 0.0f, 0.0f, 1.0f, "Crop", {}},
    {"Right.Crop", kStd, 1.0f, 0.0f, 1.0f, "Crop", {}},
    {"Pixel Exact", kBool, 1.0f, 0.0f, 1.0f, "Crop", {}},
    {"Invert.Mask", kBool, 0.0f, 0.0f, 1.0f, "Crop", {}},
    {"Top.Feather", kStd, 0.0f, 0.0f, 1.0f, "Feather", {}},
    {"Bot.Feather", kStd, 0.0f, 0.0f, 1.0f, "Feather", {}},
    {"Left.Feather", kStd, 0.0f, 0.0f, 1.0f, "Feather", {}},
    {"Right.Feather", kStd, 0.0f, 0.0f, 1.0f, "Feather", {}},
    {"Shape", kOpt, 0.0f, 0.0f, 1.0f, "Shape", kShapes},
    {"Shape Fit", kOpt, 0.0f, 0.0f, 1.0f, "Shape", {"Stretch to Crop", "Keep Ratio"}},
    {"Rotation", kStd, 0.0f, -180.0f, 180.0f, "Shape", {}},
    {"Corner Round", kStd, 0.0f, 0.0f, 1.0f, "Shape", {}},
    {"Shape Feather", kStd, 0.0f, 0.0f, 1.0f, "Shape", {}},
    {"Blur Area", kOpt, 0.0f, 0.0f, 1.0f, "Blur", {"None", "Outside Crop", "Inside Crop", "Everywhere"}},
    {"Blur Type", kOpt, 0.0f, 0.0f, 1.0f, "Blur", kBlurTypes},
    {"Blur Amount", kStd, 0.3f, 0.0f, 1.0f, "Blur", {}},
    {"Blur Angle", kStd, 0.0f, -180.0f, 180.0f, "Blur", {}},
    {"Blur Center X", kStd, 0.5f, 0.0f, 1.0f, "Blur", {}},
    {"Blur Center Y", kStd, 0.5f, 0.0f, 1.0f, "Blur", {}},
    {"Blur Falloff", kStd, 0.3f, 0.0f, 1.0f, "Blur", {}},
    {"Blur Scale", kStd, 0.5f, 0.0f, 1.0f, "Blur", {}},
    {"Blur Motion", kStd, 0.0f, 0.0f, 1.0f, "Blur", {}},
    {"Blur Quality", kOpt, 1.0f, 0.0f, 1.0f, "Blur", {"Fast", "Balanced", "High"}},
    {"Blur Mix", kStd, 1.0f, 0.0f, 1.0f, "Blur Look", {}},
    {"Blur Brightness", kStd, 0.5f, 0.0f, 1.0f, "Blur Look", {}},
    {"Blur Saturation", kStd, 0.5f, 0.0f, 1.0f, "Blur Look", {}},
    {"Blur Grain", kStd, 0.0f, 0.0f, 1.0f, "Blur Look", {}},
    {"Blur Tint", FF_TYPE_HUE, 0.0f, 0.0f, 1.0f, "Blur Look", {}},
    {"Blur Tint Sat", FF_TYPE_SATURATION, 0.0f, 0.0f, 1.0f, "Blur Look", {}},
    {"Blur Tint Bri", FF_TYPE_BRIGHTNESS, 1.0f, 0.0f, 1.0f, "Blur Look", {}},
    {"Blur Tint Alpha", FF_TYPE_ALPHA, 0.0f, 0.0f, 1.0f, "Blur Look", {}},
    {"Outside", kOpt, 0.0f, 0.0f, 1.0f, "Outside", {"Cut Out", "Keep"}},
    {"Fill Opacity", kStd, 0.0f, 0.0f, 1.0f, "Outside", {}},
    {"Fill Color", FF_TYPE_HUE, 0.0f, 0.0f, 1.0f, "Outside", {}},
    {"Fill Color Sat", FF_TYPE_SATURATION, 0.0f, 0.0f, 1.0f, "Outside", {}},
    {"Fill Color Bri", FF_TYPE_BRIGHTNESS, 0.0f, 0.0f, 1.0f, "Outside", {}},
    {"Fill Color Alpha", FF_TYPE_ALPHA, 1.0f, 0.0f, 1.0f, "Outside", {}},
};

// Options and booleans list their elements; every other kind has one empty element.
void ExpectElements(const Veilmark4& effect, FFUInt32 index, const ExpectedParam& expected) {
  // A boolean is expected to report zero elements, so there is no name or value to read.
  if (expected.type == kBool) {
    EXPECT_EQ(effect.ElementCount(index), 0u);
    return;
  }
  if (expected.type != kOpt) {
    // The count is asserted before element 0 is read. A failed ASSERT leaves this helper alone;
    // the caller's loop goes on to the next parameter.
    ASSERT_EQ(effect.ElementCount(index), 1u);
    EXPECT_STREQ(effect.ElementName(index, 0), "");
    EXPECT_EQ(MixedToFloat(FFMixed{effect.ElementValue(index, 0)}), 0.0f);
    return;
  }
  ASSERT_EQ(effect.ElementCount(index), expected.options.size());
  for (FFUInt32 k = 0; k < expected.options.size(); ++k) {
    SCOPED_TRACE(expected.options[k]);
    EXPECT_STREQ(effect.ElementName(index, k), expected.options[k]);
    // An option's value is its position as a float, "Circle" in kShapes being 2.0, although the
    // range listed for options is 0 to 1.
    EXPECT_EQ(MixedToFloat(FFMixed{effect.ElementValue(index, k)}), static_cast<float>(k));
  }
}

TEST(EffectParameters, RegistryAndStoreMatchTheParameterTable) {
  Veilmark4 effect;
  // The loop below runs to the size of the table, so a shorter registry has to end the test here.
  ASSERT_EQ(effect.ParamCount(), kExpected.size());
  for (FFUInt32 index = 0; index < kExpected.size(); ++index) {
    const ExpectedParam& expected = kExpected[index];
    SCOPED_TRACE(testing::Message() << index << " " << expected.name);
    EXPECT_STREQ(effect.ParamName(index), expected.name);
    EXPECT_EQ(effect.ParamType(index), expected.type);
    EXPECT_EQ(MixedToFloat(effect.ParamDefault(index)), expected.defaultValue);
    // The declared default and the value a new instance holds are read through separate calls and
    // must agree.
    EXPECT_EQ(effect.GetFloatParameter(index), expected.defaultValue);
    // No row has -1 as a limit, so a ParamRange call that leaves these variables untouched fails
    // the comparison.
    float minimum = -1.0f;
    float maximum = -1.0f;
    effect.ParamRange(index, minimum, maximum);
    EXPECT_EQ(minimum, expected.minimum);
    EXPECT_EQ(maximum, expected.maximum);
    EXPECT_EQ(effect.ParamGroup(index), expected.group);
    EXPECT_EQ(effect.ParamUsage(index), 0u);
    EXPECT_EQ(effect.ParamVisible(index), 1u);
    ExpectElements(effect, index, expected);
  }
}

TEST(EffectParameters, InstanceTakesOneInputWithoutCapability16) {
  Veilmark4 effect;
  EXPECT_EQ(effect.MinimumInputs(), 1);
  EXPECT_EQ(effect.MaximumInputs(), 1);
  EXPECT_FALSE(effect.Cap16Supported());
}

TEST(EffectParameters, StoredIndicesNameTheirParameters) {
  using veilmark::ParamIndices;
  // Pairs each index field with the name it must lead to. The two colours have one field each, for
  // the hue; saturation, brightness and alpha sit at the next three indices, which the frame plan
  // tests reach as fillColor + 1 to + 3.
  const std::vector<std::pair<std::int32_t ParamIndices::*, const char*>> fields = {
      {&ParamIndices::topCrop, "Top.Crop"},
      {&ParamIndices::botCrop, "Bot.Crop"},
      {&ParamIndices::leftCrop, "Left.Crop"},
      {&ParamIndices::rightCrop, "Right.Crop"},
      {&ParamIndices::pixelExact, "Pixel Exact"},
      {&ParamIndices::invertMask, "Invert.Mask"},
      {&ParamIndices::topFeather, "Top.Feather"},
      {&ParamIndices::botFeather, "Bot.Feather"},
      {&ParamIndices::leftFeather, "Left.Feather"},
      {&ParamIndices::rightFeather, "Right.Feather"},
      {&ParamIndices::shape, "Shape"},
      {&ParamIndices::shapeFit, "Shape Fit"},
      {&ParamIndices::rotation, "Rotation"},
      {&ParamIndices::cornerRound, "Corner Round"},
      {&ParamIndices::shapeFeather, "Shape Feather"},
      {&ParamIndices::blurArea, "Blur Area"},
      {&ParamIndices::blurType, "Blur Type"},
      {&ParamIndices::blurAmount, "Blur Amount"},
      {&ParamIndices::blurAngle, "Blur Angle"},
      {&ParamIndices::blurCenterX, "Blur Center X"},
      {&ParamIndices::blurCenterY, "Blur Center Y"},
      {&ParamIndices::blurFalloff, "Blur Falloff"},
      {&ParamIndices::blurScale, "Blur Scale"},
      {&ParamIndices::blurMotion, "Blur Motion"},
      {&ParamIndices::blurQuality, "Blur Quality"},
      {&ParamIndices::blurMix, "Blur Mix"},
      {&ParamIndices::blurBrightness, "Blur Brightness"},
      {&ParamIndices::blurSaturation, "Blur Saturation"},
      {&ParamIndices::blurGrain, "Blur Grain"},
      {&ParamIndices::blurTint, "Blur Tint"},
      {&ParamIndices::outside, "Outside"},
      {&ParamIndices::fillOpacity, "Fill Opacity"},
      {&ParamIndices::fillColor, "Fill Color"},
  };
  Veilmark4 effect;
  const ParamIndices& indices = effect.Indices();
  for (const auto& [field, name] : fields) {
    SCOPED_TRACE(name);
    EXPECT_STREQ(effect.ParamName(static_cast<FFUInt32>(indices.*field)), name);
  }
}

// Standard parameters clamp to their own range, so Rotation 200 becomes 180. Options clamp to the
// last element and keep fractions: Shape 25 becomes 20, Blur Quality 2.6 becomes 2, but 1.6 stays
// 1.6. Booleans and colour components are stored as sent, even 3 or -2, so whoever reads them has
// to cope with values outside 0 to 1.
TEST(EffectParameters, HostValuesAreClampedByKind) {
  struct Case {
    const char* name;
    float sent;
    float stored;
  };
  const std::vector<Case> cases = {
      {"Rotation", 200.0f, 180.0f}, {"Rotation", -500.0f, -180.0f}, {"Blur Angle", -90.5f, -90.5f},
      {"Top.Crop", 1.5f, 1.0f},     {"Shape", 25.0f, 20.0f},        {"Blur Type", 24.0f, 24.0f},
      {"Blur Quality", 2.6f, 2.0f}, {"Blur Quality", 1.6f, 1.6f},   {"Outside", -1.0f, 0.0f},
      {"Pixel Exact", 3.0f, 3.0f},  {"Fill Color", 1.5f, 1.5f},     {"Fill Color Alpha", -2.0f, -2.0f},
  };
  Veilmark4 effect;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.sent);
    // Looks the index up by name. The bound is tested first, so ParamName is not asked beyond the
    // end, and a misspelt name ends at ParamCount, which the assertion catches.
    FFUInt32 index = 0;
    while (index < effect.ParamCount() && std::string(effect.ParamName(index)) != c.name) ++index;
    ASSERT_LT(index, effect.ParamCount());
    EXPECT_EQ(effect.SetFloatParameter(index, c.sent), FF_SUCCESS);
    EXPECT_EQ(effect.GetFloatParameter(index), c.stored);
  }
  // The table has 39 rows, so 39 is the first index past the end: setting it fails and reading it
  // gives 0. The number has to move when a parameter is added.
  EXPECT_EQ(effect.SetFloatParameter(39, 0.5f), FF_FAIL);
  EXPECT_EQ(effect.GetFloatParameter(39), 0.0f);
}

// Makes the base's Clock public so that a test can read it.
class ClockProbe : public Veilmark4 {
 public:
  using fx::Base::Clock;
};

TEST(EffectParameters, NewInstanceHasNotProcessedAFrame) {
  ClockProbe effect;
  EXPECT_EQ(effect.Clock().previousTime, -1.0);
  EXPECT_EQ(effect.Clock().frameDelta, 1.0 / 60.0);
}

// The half values tell rounding rules apart: 2.5 would give 2 if halves went to the even number,
// and -0.5 would give 0 if 0.5 were added and the sum floored. A stored Blur Quality of 1.6 thus
// reads as option 2.
TEST(ParamReading, OptionsRoundHalvesAwayFromZero) {
  const std::vector<std::pair<float, std::int32_t>> cases = {
      {0.0f, 0}, {2.5f, 3}, {2.49f, 2}, {0.5f, 1}, {1.6f, 2}, {-0.5f, -1}, {-0.49f, 0}, {20.0f, 20}};
  for (const auto& [value, option] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(fx::OptionIndex(value), option);
  }
}

// The comparison is strict, so exactly 0.5 is off. A stored 3 is on and -1 is off, which matters
// because booleans are not clamped when stored.
TEST(ParamReading, BooleansAreOnAboveOneHalf) {
  const std::vector<std::pair<float, bool>> cases = {{0.0f, false}, {0.5f, false},  {0.5001f, true},
                                                     {1.0f, true},  {-1.0f, false}, {3.0f, true}};
  for (const auto& [value, on] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(fx::IsOn(value), on);
  }
}

}  // namespace
