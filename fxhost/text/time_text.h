// Times in seconds as a user writes them and as ffmpeg takes them: "90", "1.5", "01:30",
// "1:02:03.25" ([HH:]MM:SS[.fraction]), and back as the text ffmpeg is given.
#pragma once

#include <string>

#include "fxhost/text/number_text.h"

namespace fxhost {

// The seconds of a plain number from 0, or of [HH:]MM:SS[.fraction] with whole hours and minutes,
// minutes and seconds below 60 (as ffmpeg reads a duration). kNotANumber for anything else,
// negative times among it; kBeyondRange for more than a double holds.
NumberReading ReadSecondsText(const std::string& text, double* seconds);

// The longest time ffmpeg reads: its times count microseconds in 64 bits (292,000 years).
constexpr double kMostSeconds = 9223372036854.0;

// The seconds in full for ffmpeg's -ss and -t: fixed notation with as many digits as the number
// needs, "0.000000001", "1.5", "100000"; never an exponent, which ffmpeg does not read.
std::string SecondsArgument(double seconds);

}  // namespace fxhost
