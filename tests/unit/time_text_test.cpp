// Numbers and times as users write them: a number that its type cannot hold is told apart from
// text that is no number; times as seconds or [HH:]MM:SS[.ms] as ffmpeg reads them; and the
// seconds handed to ffmpeg in full, in the notation it reads.
#include "fxhost/text/time_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fxhost::NumberReading;

TEST(NumberText, NumbersBeyondTheirTypeAreToldApart) {
  struct Case {
    const char* text;
    NumberReading asFloat;
    NumberReading asDouble;
  };
  const std::vector<Case> cases = {
      {"0.5", NumberReading::kNumber, NumberReading::kNumber},
      {"3.4e38", NumberReading::kNumber, NumberReading::kNumber},
      {"1e39", NumberReading::kBeyondRange, NumberReading::kNumber},
      {"-1e39", NumberReading::kBeyondRange, NumberReading::kNumber},
      {"1e-50", NumberReading::kBeyondRange, NumberReading::kNumber},
      {"1e309", NumberReading::kBeyondRange, NumberReading::kBeyondRange},
      {"abc", NumberReading::kNotANumber, NumberReading::kNotANumber},
      {"1e39x", NumberReading::kNotANumber, NumberReading::kNotANumber},
      {"", NumberReading::kNotANumber, NumberReading::kNotANumber},
      {"+1", NumberReading::kNotANumber, NumberReading::kNotANumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float single = 7.0f;
    double twice = 7.0;
    EXPECT_EQ(fxhost::ReadNumberText(c.text, &single), c.asFloat);
    EXPECT_EQ(fxhost::ReadNumberText(c.text, &twice), c.asDouble);
    if (c.asFloat != NumberReading::kNumber) {
      EXPECT_EQ(single, 7.0f) << "unchanged unless read";
    }
  }
  EXPECT_EQ(fxhost::BeyondRangeText<float>(),
            "beyond the range of a float (magnitudes 1.4e-45 to 3.4e+38, and 0)");
  EXPECT_EQ(fxhost::BeyondRangeText<double>(),
            "beyond the range of a double (magnitudes 4.9e-324 to 1.8e+308, and 0)");
}

TEST(TimeText, SecondsAndClockTimesAsFfmpegReadsThem) {
  struct Case {
    const char* text;
    NumberReading reading;
    double seconds;
  };
  const std::vector<Case> cases = {
      {"90", NumberReading::kNumber, 90.0},
      {"29.97", NumberReading::kNumber, 29.97},
      {"0", NumberReading::kNumber, 0.0},
      {"1e-9", NumberReading::kNumber, 1e-9},
      {"01:30", NumberReading::kNumber, 90.0},
      {"1:2", NumberReading::kNumber, 62.0},
      {"00:00:01.5", NumberReading::kNumber, 1.5},
      {"1:02:03.25", NumberReading::kNumber, 3723.25},
      {"100:00:00", NumberReading::kNumber, 360000.0},
      {"00:00:01.000000000", NumberReading::kNumber, 1.0},  // as Matroska tags a length
      {"1e400", NumberReading::kBeyondRange, 0.0},
      {"-60", NumberReading::kNotANumber, 0.0},
      {"inf", NumberReading::kNotANumber, 0.0},
      {"nan", NumberReading::kNotANumber, 0.0},
      {"60fps", NumberReading::kNotANumber, 0.0},
      {"", NumberReading::kNotANumber, 0.0},
      {"75:00", NumberReading::kNotANumber, 0.0},  // minutes stay below 60, hours or not
      {"1:75", NumberReading::kNotANumber, 0.0},
      {"1:00:60", NumberReading::kNotANumber, 0.0},
      {"1:60:00", NumberReading::kNotANumber, 0.0},
      {"1:2:3:4", NumberReading::kNotANumber, 0.0},
      {"1:-5", NumberReading::kNotANumber, 0.0},
      {"1.5:30", NumberReading::kNotANumber, 0.0},
      {"1:005", NumberReading::kNotANumber, 0.0},
      {"1:5e1", NumberReading::kNotANumber, 0.0},
      {":30", NumberReading::kNotANumber, 0.0},
      {"1:", NumberReading::kNotANumber, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double seconds = -1.0;
    EXPECT_EQ(fxhost::ReadSecondsText(c.text, &seconds), c.reading);
    if (c.reading == NumberReading::kNumber) {
      EXPECT_DOUBLE_EQ(seconds, c.seconds);
    }
  }
}

// What reaches ffmpeg: every digit the number has, and never an exponent, which ffmpeg does not
// read ("1e-09" would be taken for 1 second).
TEST(TimeText, SecondsReachFfmpegInFull) {
  const std::vector<std::pair<double, std::string>> cases = {
      {1e-9, "0.000000001"},           {1.5, "1.5"}, {100000.0, "100000"}, {1.0 / 3.0, "0.3333333333333333"},
      {1e20, "100000000000000000000"}, {0.1, "0.1"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(fxhost::SecondsArgument(seconds), text);
    double read = 0.0;
    ASSERT_EQ(fxhost::ReadSecondsText(text, &read), NumberReading::kNumber) << text;
    EXPECT_EQ(read, seconds) << text;
  }
}

}  // namespace
