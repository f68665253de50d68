/*
 * Resizes in two passes, first along x and then along y, with the weights for each axis worked out
 * once by AreaSpans. The result between the passes stays in doubles, so values are rounded only
 * once, at the end. All sides passed in must be above 0, as they serve as divisors and bounds.
 */
#include "fxhost/pictures/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fxhost {
namespace {

constexpr size_t kChannels = 4;

// The old pixels under one new pixel along an axis, with the share each covers.
struct Span {
  int first = 0;
  std::vector<double> weights;
};

// From 5 pixels to 2 the scale is 2.5: the first new pixel takes old pixels 0 to 2 with weights
// 0.4, 0.4 and 0.2, the second takes 2 to 4 with 0.2, 0.4 and 0.4.
std::vector<Span> AreaSpans(int from, int to) {
  const double scale = static_cast<double>(from) / to;
  std::vector<Span> spans(static_cast<size_t>(to));
  for (int i = 0; i < to; ++i) {
    const double start = i * scale;
    // Rounding could carry the last end just past the old size, and the loop below would then name
    // a pixel that does not exist.
    const double end = std::min((i + 1) * scale, static_cast<double>(from));
    Span& span = spans[static_cast<size_t>(i)];
    span.first = std::min(static_cast<int>(start), from - 1);
    for (int k = span.first; k < end; ++k) {
      const double covered = std::min(end, k + 1.0) - std::max(start, static_cast<double>(k));
      // Dividing by the span's length makes the weights add up to 1, so a flat colour keeps its
      // value.
      span.weights.push_back(covered / (end - start));
    }
  }
  return spans;
}

}  // namespace

Picture Scaled(const Picture& picture, int width, int height) {
  const std::vector<Span> columns = AreaSpans(picture.width, width);
  const std::vector<Span> rows = AreaSpans(picture.height, height);
  // Rows first into a wide buffer of the old height, then columns.
  std::vector<double> across(static_cast<size_t>(width) * picture.height * kChannels, 0.0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Span& span = columns[static_cast<size_t>(x)];
      double* sum = &across[(static_cast<size_t>(y) * width + x) * kChannels];
      for (size_t k = 0; k < span.weights.size(); ++k) {
        const std::uint8_t* pixel = picture.At(span.first + static_cast<int>(k), y);
        for (size_t c = 0; c < kChannels; ++c) sum[c] += span.weights[k] * pixel[c];
      }
    }
  }
  Picture scaled{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * kChannels)};
  for (int y = 0; y < height; ++y) {
    const Span& span = rows[static_cast<size_t>(y)];
    for (int x = 0; x < width; ++x) {
      double sum[kChannels] = {0.0, 0.0, 0.0, 0.0};
      for (size_t k = 0; k < span.weights.size(); ++k) {
        // span.first counts old rows here, which the buffer still has; its columns are already the
        // new ones.
        const double* row =
            &across[(static_cast<size_t>(span.first + static_cast<int>(k)) * width + x) * kChannels];
        for (size_t c = 0; c < kChannels; ++c) sum[c] += span.weights[k] * row[c];
      }
      std::uint8_t* pixel = scaled.At(x, y);
      for (size_t c = 0; c < kChannels; ++c)
        pixel[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
    }
  }
  return scaled;
}

void FitSize(int width, int height, int maxWidth, int maxHeight, int* fitWidth, int* fitHeight) {
  // The tighter side decides: 1920 x 1080 within 320 x 320 gives 320 x 180. A picture smaller than
  // the bounds is enlarged. The clamps below keep a very thin picture from rounding to a side of
  // 0.
  const double scale =
      std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
  *fitWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, maxWidth);
  *fitHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, maxHeight);
}

}  // namespace fxhost
