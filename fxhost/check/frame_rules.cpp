/*
 * Judges pixels and values already in memory, with no GL call. PictureMismatch measures two
 * pictures through Compare and weighs the result against the change between two of a plugin's own
 * frames. ChangedOutside and Cut both work from a viewport rectangle, one counting the pixels
 * beyond it, the other copying those within. The functions keep no state, and the texts they
 * return are fragments for a finding, where an empty mismatch means agreement.
 */
#include "fxhost/check/frame_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fxhost {
namespace {

constexpr size_t kChannels = 4;
// How far beyond its own repeat a plugin that changes by itself may differ: the largest change
// of a few thousand noisy pixels varies from frame to frame.
constexpr int kOwnChangeFactor = 2;

// The largest difference of any channel, and how many pixels differ at all; -1 when the sizes
// differ.
struct Difference {
  int largest = 0;
  size_t pixels = 0;
};

Difference Compare(const Picture& a, const Picture& b) {
  // The -1 says that no comparison was possible, so callers test for it before using largest as a
  // number of levels.
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return {-1, 0};
  Difference difference;
  for (size_t pixel = 0; pixel < a.rgba.size() / kChannels; ++pixel) {
    int largest = 0;
    for (size_t c = 0; c < kChannels; ++c) {
      largest = std::max(largest, std::abs(a.rgba[pixel * kChannels + c] - b.rgba[pixel * kChannels + c]));
    }
    if (largest > 0) ++difference.pixels;
    difference.largest = std::max(difference.largest, largest);
  }
  return difference;
}

std::string SizeText(const Picture& picture) {
  return std::to_string(picture.width) + " x " + std::to_string(picture.height);
}

}  // namespace

std::string PictureMismatch(const Picture& reference, const Picture& repeat, const Picture& candidate) {
  const Difference found = Compare(reference, candidate);
  if (found.largest < 0) return "it is " + SizeText(candidate) + " instead of " + SizeText(reference);
  // A repeat of another size yields -1, raised to 0 here, so the candidate must then match the
  // reference exactly.
  const int own = std::max(Compare(reference, repeat).largest, 0);
  // With a repeat that is off by 3 levels, a candidate off by 6 passes and one off by 7 is
  // reported; with an identical repeat, one level is already too much.
  if (found.largest <= kOwnChangeFactor * own) return "";
  return std::to_string(found.pixels) + " of " + std::to_string(reference.rgba.size() / kChannels) +
         " pixels differ, by up to " + std::to_string(found.largest) + " levels (its own repeat: by up to " +
         std::to_string(own) + ")";
}

size_t NonFiniteCount(const std::vector<float>& values) {
  return static_cast<size_t>(
      std::count_if(values.begin(), values.end(), [](float v) { return !std::isfinite(v); }));
}

size_t ChangedOutside(const Picture& before, const Picture& after, const FFGLViewportStruct& inside) {
  size_t changed = 0;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      // The far edges are exclusive: x 10 with width 5 covers columns 10 to 14.
      const bool within = x >= static_cast<int>(inside.x) && x < static_cast<int>(inside.x + inside.width) &&
                          y >= static_cast<int>(inside.y) && y < static_cast<int>(inside.y + inside.height);
      // Both pictures are read at the same x and y, so before must be at least as large as after.
      if (!within && !std::equal(after.At(x, y), after.At(x, y) + kChannels, before.At(x, y))) ++changed;
    }
  }
  return changed;
}

Picture Cut(const Picture& picture, const FFGLViewportStruct& inside) {
  Picture cut{static_cast<int>(inside.width), static_cast<int>(inside.height), {}};
  cut.rgba.reserve(static_cast<size_t>(cut.width) * static_cast<size_t>(cut.height) * kChannels);
  for (int y = 0; y < cut.height; ++y) {
    // Nothing is clamped here: the rectangle has to lie wholly inside the picture.
    const std::uint8_t* row = picture.At(static_cast<int>(inside.x), static_cast<int>(inside.y) + y);
    cut.rgba.insert(cut.rgba.end(), row, row + static_cast<size_t>(cut.width) * kChannels);
  }
  return cut;
}

std::string AnswerText(FFUInt32 answer) {
  if (answer == FF_FAIL) return "the failure value";
  if (answer == FF_SUCCESS) return "0 (success)";
  return std::to_string(answer);
}

}  // namespace fxhost
