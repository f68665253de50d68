// Text for picture labels, the same pixels on every platform: DejaVu Sans, built into fxhost
// (label_font_file.h), drawn by stb_truetype (Debian's libstb-dev) anti-aliased, kerned, from
// UTF-8. No font is looked up where fxhost runs; glyphs are placed in whole 64ths of a pixel,
// counted in integers from the font's own units, so that a sheet drawn on Linux and on Windows
// is the same file.
#pragma once

#include <cstdint>
#include <string>

#include "fxhost/pictures/picture.h"

struct stbtt_fontinfo;

namespace fxhost {

struct TextColor {
  std::uint8_t red = 255;
  std::uint8_t green = 255;
  std::uint8_t blue = 255;
};

class LabelFont {
 public:
  // The built-in font at a size of pixelHeight pixels per em. False, with *error, when the bytes
  // the build put in are no font.
  bool Open(int pixelHeight, std::string* error);

  // Pixels above and below the baseline that the font's letters may reach.
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }

  // The advance of the whole text in pixels, rounded up.
  int TextWidth(const std::string& text) const;
  // The text as it is when it fits in width pixels, else its longest start that fits with "...".
  std::string Fitted(const std::string& text, int width) const;
  // Blends the text into the picture (straight alpha), left end at x, baseline at y; what falls
  // outside the picture is clipped.
  void Draw(const std::string& text, int x, int baseline, TextColor color, Picture* picture) const;

 private:
  // Font units (exact at any size) in 64ths of a pixel at this size, rounded to the nearest.
  std::int64_t Subpixels(std::int64_t units) const;

  // The built-in font, read once per process; it only points into the built-in bytes, so
  // nothing is given back.
  const stbtt_fontinfo* face_ = nullptr;
  int pixelHeight_ = 0;
  int unitsPerEm_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
};

}  // namespace fxhost
