/*
 * Pins down how parameter values are stored, through a BaseProbe that each test builds afresh:
 * which types clamp, which keep what was sent, what is refused and what counts as an event. The
 * Add calls return the new parameter's index as a signed number, while the setters and getters
 * take an FFUInt32, hence the casts. A test adds its parameters, sends values and reads them back,
 * so no test depends on another.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/base_probe.h"

namespace {

using vmtest::BaseProbe;

constexpr float kMaxFloat = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::array<const char*, 4> kFourOptions = {"A", "B", "C", "D"};

// Counts from the steady clock's own epoch, so the result can be compared only with other readings
// of that clock.
std::int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TEST(ValueStoreConstruction, StartsEmptyWithOneInputAndAFreshClock) {
  // The two readings enclose the construction. A steady clock never runs backwards, so startNanos
  // must lie between them and no tolerance is needed.
  const std::int64_t before = SteadyNanos();
  BaseProbe base;
  const std::int64_t after = SteadyNanos();

  EXPECT_EQ(base.ParamCount(), 0u);
  EXPECT_EQ(base.MinimumInputs(), 1);
  EXPECT_EQ(base.MaximumInputs(), 1);
  EXPECT_FALSE(base.Cap16Supported());
  EXPECT_EQ(base.Clock().previousTime, -1.0);
  EXPECT_EQ(base.Clock().frameDelta, 1.0 / 60.0);
  EXPECT_GE(base.Clock().startNanos, before);
  EXPECT_LE(base.Clock().startNanos, after);
  // 0 is OpenGL's name for no object, so constructing the probe has created neither a vertex array
  // nor a buffer.
  EXPECT_EQ(base.Quad().VertexArray(), 0u);
  EXPECT_EQ(base.Quad().VertexBuffer(), 0u);
}

TEST(ValueStoreIndex, OutOfRangeFailsAndReadsNeutral) {
  BaseProbe base;
  base.AddStandardParam("Only", 0.5f, 0.0f, 1.0f);
  base.AddTextParam("Words", "hello");

  // Two parameters take indices 0 and 1, so 2 is the first one past the end. 0xFFFFFFFF would
  // become -1 if it were turned into a signed index, and must fail as well.
  for (FFUInt32 index : {2u, 39u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(base.SetFloatParameter(index, 0.5f), FF_FAIL);
    EXPECT_EQ(base.GetFloatParameter(index), 0.0f);
    EXPECT_EQ(base.SetTextParameter(index, "x"), FF_FAIL);
    // An index out of range reads as an empty text, not as null.
    ASSERT_NE(base.GetTextParameter(index), nullptr);
    EXPECT_STREQ(base.GetTextParameter(index), "");
  }
  EXPECT_EQ(base.GetFloatParameter(0), 0.5f);
}

struct SetCase {
  float sent;
  float stored;
};

// Sends the cases in order to one parameter, each replacing the value before it. GetFloatParameter
// and Value must both give the stored number, compared exactly.
void ExpectStored(BaseProbe& base, std::int32_t index, const std::vector<SetCase>& cases) {
  const auto key = static_cast<FFUInt32>(index);
  for (const SetCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "sent " << c.sent);
    EXPECT_EQ(base.SetFloatParameter(key, c.sent), FF_SUCCESS);
    EXPECT_EQ(base.GetFloatParameter(key), c.stored);
    EXPECT_EQ(base.Value(index), c.stored);
  }
}

TEST(ValueStoreClamp, StandardValuesStayInTheirRange) {
  BaseProbe base;
  // The bounds belong to the range: 180 and -180 are kept, and 200 becomes 180.
  const std::int32_t rotation = base.AddStandardParam("Rotation", 0.0f, -180.0f, 180.0f);
  ExpectStored(base, rotation,
               {{200.0f, 180.0f},
                {-500.0f, -180.0f},
                {12.5f, 12.5f},
                {180.0f, 180.0f},
                {-180.0f, -180.0f},
                {kMaxFloat, 180.0f},
                {-kMaxFloat, -180.0f}});
}

TEST(ValueStoreClamp, RangedValuesClampLikeStandardOnesAndStayFractional) {
  BaseProbe base;
  const std::int32_t ranged = base.AddTypedParam("Ranged", FF_TYPE_RANGED, 0.0f);
  // AddTypedParam takes no bounds, so the range is set afterwards.
  base.SetRange(static_cast<FFUInt32>(ranged), 0.0f, 10.0f);
  ExpectStored(base, ranged, {{11.0f, 10.0f}, {-1.0f, 0.0f}, {2.5f, 2.5f}});
}

// A range whose minimum is not below its maximum switches clamping off. Clamping to 0.5..0.5 would
// otherwise turn 7 into 0.5.
TEST(ValueStoreClamp, EmptyOrInvertedRangeKeepsAnyFiniteValue) {
  BaseProbe base;
  const std::int32_t flat = base.AddStandardParam("Flat", 0.5f, 0.5f, 0.5f);
  const std::int32_t inverted = base.AddStandardParam("Inverted", 0.5f, 1.0f, 0.0f);
  const std::vector<SetCase> unchanged = {{7.0f, 7.0f}, {-3.0f, -3.0f}, {kMaxFloat, kMaxFloat}};
  ExpectStored(base, flat, unchanged);
  ExpectStored(base, inverted, unchanged);
}

TEST(ValueStoreClamp, OptionsStayWithinTheirElementsWithoutRounding) {
  BaseProbe base;
  const std::int32_t option = base.AddOptionParam("Four", kFourOptions, 0);
  ExpectStored(base, option,
               {{7.0f, 3.0f}, {-2.0f, 0.0f}, {2.6f, 2.6f}, {3.0f, 3.0f}, {3.5f, 3.0f}, {0.0f, 0.0f}});
}

// With no elements the last index would be -1, leaving no valid range, so the value is not
// clamped.
TEST(ValueStoreClamp, OptionWithoutElementsKeepsTheValue) {
  BaseProbe base;
  const std::int32_t option = base.AddOptionParam("Empty", nullptr, 0, 0);
  ExpectStored(base, option, {{7.0f, 7.0f}, {-2.0f, -2.0f}});
}

TEST(ValueStoreClamp, BooleansAndColourComponentsAreStoredAsSent) {
  BaseProbe base;
  const std::int32_t flag = base.AddBoolParam("Flag", false);
  // A colour takes four indices in a row and the call returns the first, so the loop goes from hue
  // to hue + 3.
  const std::int32_t hue = base.AddColorParam("Tint", 1.0f, 0.0f, 0.0f, 1.0f);
  const std::vector<SetCase> asSent = {{5.0f, 5.0f}, {-3.0f, -3.0f}, {0.25f, 0.25f}};
  for (std::int32_t index : {flag, hue, hue + 1, hue + 2, hue + 3}) {
    SCOPED_TRACE(index);
    ExpectStored(base, index, asSent);
  }
}

// The setter answers success for NaN and the infinities but leaves the old value in place. A NaN
// that got stored would fail the comparison below, as NaN is not equal even to itself.
TEST(ValueStoreNonFinite, IgnoredAndReportedAsSuccessForEveryFloatType) {
  BaseProbe base;
  const std::vector<std::int32_t> indices = {
      base.AddStandardParam("Standard", 0.25f, 0.0f, 1.0f),
      base.AddOptionParam("Option", kFourOptions, 2),
      base.AddBoolParam("Flag", true),
      base.AddColorParam("Colour", 0.5f, 0.25f, 0.0f, 0.75f),
      base.AddTypedParam("Event", FF_TYPE_EVENT, 0.0f),
  };
  for (std::int32_t index : indices) {
    const auto key = static_cast<FFUInt32>(index);
    const float before = base.GetFloatParameter(key);
    for (float sent : {kNaN, kInf, -kInf}) {
      SCOPED_TRACE(testing::Message() << "index " << index << " sent " << sent);
      EXPECT_EQ(base.SetFloatParameter(key, sent), FF_SUCCESS);
      EXPECT_EQ(base.GetFloatParameter(key), before);
    }
  }
  // Infinity is above any threshold, yet it must not count as a press either.
  EXPECT_EQ(base.EventCount(indices.back()), 0);
}

// An event counts when a value above the threshold follows one that is not. Here that is the first
// 1, the 0.5 and the last 1, which makes 3; the second 1 follows a high value and adds nothing.
TEST(ValueStoreEvents, CountsRisingEdgesAboveTheThreshold) {
  BaseProbe base;
  const std::int32_t event = base.AddTypedParam("Trigger", FF_TYPE_EVENT, 0.0f);
  // 0.00005 is not above the threshold, so it counts as low for the following 1.
  for (float sent : {0.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.00005f, 1.0f}) {
    EXPECT_EQ(base.SetFloatParameter(static_cast<FFUInt32>(event), sent), FF_SUCCESS);
  }
  EXPECT_EQ(base.EventCount(event), 3);
  EXPECT_EQ(base.Value(event), 1.0f);
}

// The same rise, fall and rise would count as 2 on an event parameter.
TEST(ValueStoreEvents, OnlyEventParametersCount) {
  BaseProbe base;
  const std::int32_t flag = base.AddBoolParam("Flag", false);
  for (float sent : {1.0f, 0.0f, 1.0f}) base.SetFloatParameter(static_cast<FFUInt32>(flag), sent);
  EXPECT_EQ(base.EventCount(flag), 0);
}

TEST(ValueStoreText, StoresCutAndNullTexts) {
  BaseProbe base;
  const auto text = static_cast<FFUInt32>(base.AddTextParam("Words", "start"));
  EXPECT_STREQ(base.GetTextParameter(text), "start");

  struct TextCase {
    std::string sent;
    std::string stored;
  };
  // 300 characters are cut to the first 256, while a text of exactly 256 is kept whole.
  const std::string long300(300, 'x');
  const std::string exact256(256, 'y');
  const std::vector<TextCase> cases = {
      {"hello", "hello"}, {long300, long300.substr(0, 256)}, {exact256, exact256}, {"", ""}};
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.sent.size());
    EXPECT_EQ(base.SetTextParameter(text, c.sent.c_str()), FF_SUCCESS);
    EXPECT_EQ(std::string(base.GetTextParameter(text)), c.stored);
  }

  // Stores a text first, so that the empty result shows null clearing it.
  ASSERT_EQ(base.SetTextParameter(text, "something"), FF_SUCCESS);
  EXPECT_EQ(base.SetTextParameter(text, nullptr), FF_SUCCESS);
  EXPECT_STREQ(base.GetTextParameter(text), "");
}

// The limit counts bytes, not characters: 257 are sent and 256 kept, so the text ends in \xC3
// without its \xA9.
TEST(ValueStoreText, CutMaySplitAMultiByteCharacter) {
  BaseProbe base;
  const auto text = static_cast<FFUInt32>(base.AddTextParam("Words", ""));
  // 255 ASCII bytes and then a two-byte character: only its first byte survives.
  const std::string sent = std::string(255, 'a') + "\xC3\xA9";
  ASSERT_EQ(base.SetTextParameter(text, sent.c_str()), FF_SUCCESS);
  EXPECT_EQ(std::string(base.GetTextParameter(text)), sent.substr(0, 256));
}

// Setting one text must not move another. The second text is made long so that storage shared
// between the two would be likely to show.
TEST(ValueStoreText, TextPointerStaysValidUntilTheTextChanges) {
  BaseProbe base;
  const auto first = static_cast<FFUInt32>(base.AddTextParam("First", ""));
  const auto second = static_cast<FFUInt32>(base.AddTextParam("Second", ""));
  ASSERT_EQ(base.SetTextParameter(first, "kept"), FF_SUCCESS);
  const char* kept = base.GetTextParameter(first);
  ASSERT_EQ(base.SetTextParameter(second, "other text that is quite a bit longer"), FF_SUCCESS);
  EXPECT_STREQ(kept, "kept");
}

TEST(ValueStoreTypes, TextAndFloatCallsRefuseTheOtherKind) {
  BaseProbe base;
  const auto standard = static_cast<FFUInt32>(base.AddStandardParam("Standard", 0.5f, 0.0f, 1.0f));
  const auto text = static_cast<FFUInt32>(base.AddTextParam("Words", "words"));

  EXPECT_EQ(base.SetTextParameter(standard, "0.7"), FF_FAIL);
  EXPECT_STREQ(base.GetTextParameter(standard), "");
  EXPECT_EQ(base.GetFloatParameter(standard), 0.5f);

  // NaN is refused here, though a float parameter answers success for it: the check of the type
  // comes before the one for finite values.
  for (float sent : {0.5f, kNaN}) {
    EXPECT_EQ(base.SetFloatParameter(text, sent), FF_FAIL);
  }
  EXPECT_EQ(base.GetFloatParameter(text), 0.0f);
  EXPECT_STREQ(base.GetTextParameter(text), "words");
}

}  // namespace
