/*
 * Rewrites the three colour bytes of each pixel in place from its alpha, which stays as it is.
 * Both directions round to the nearest byte, so a round trip can lose a little: 200 at alpha 128
 * becomes 100, then 199.
 */
#include "fxhost/pictures/picture_alpha.h"

#include <algorithm>

namespace fxhost {
namespace {

constexpr unsigned kOpaque = 255;
constexpr size_t kChannels = 4;
constexpr size_t kAlpha = 3;

template <typename ChannelFunction>
void ForEachColourChannel(Picture* picture, ChannelFunction convert) {
  for (size_t pixel = 0; pixel + kChannels <= picture->rgba.size(); pixel += kChannels) {
    const unsigned alpha = picture->rgba[pixel + kAlpha];
    for (size_t channel = 0; channel < kAlpha; ++channel) {
      std::uint8_t& value = picture->rgba[pixel + channel];
      value = static_cast<std::uint8_t>(convert(value, alpha));
    }
  }
}

}  // namespace

void Premultiply(Picture* picture) {
  ForEachColourChannel(
      picture, [](unsigned value, unsigned alpha) { return (value * alpha + kOpaque / 2) / kOpaque; });
}

void Unpremultiply(Picture* picture) {
  ForEachColourChannel(picture, [](unsigned value, unsigned alpha) {
    // Avoids dividing by zero.
    if (alpha == 0) return 0u;
    // A colour above its alpha would pass 255: 200 at alpha 100 gives 510.
    return std::min(kOpaque, (value * kOpaque + alpha / 2) / alpha);
  });
}

}  // namespace fxhost
