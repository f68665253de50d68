// Text for picture labels: the installed font found by fontconfig (label_font_fontconfig.cpp)
// and drawn with FreeType from a TrueType or OpenType file, anti-aliased, kerned, UTF-8
// (label_font_freetype.cpp). A build without the two libraries answers why it draws no labels
// (label_font_unavailable.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "fxhost/pictures/picture.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace fxhost {

// The label font's family; Debian installs it with fonts-dejavu-core.
constexpr const char* kLabelFontFamily = "DejaVu Sans";

// The file of the installed font that best matches the family (another family's when it is
// missing). False, with *error saying what to install, when no font is installed at all.
bool FindFontFile(const std::string& family, std::string* path, std::string* error);

struct TextColor {
  std::uint8_t red = 255;
  std::uint8_t green = 255;
  std::uint8_t blue = 255;
};

class LabelFont {
 public:
  LabelFont() = default;
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  // Loads the font at a size of pixelHeight pixels per em. False, with *error naming the file,
  // when it is missing or no font.
  bool Open(const std::string& path, int pixelHeight, std::string* error);
  void Close();

  // Pixels above and below the baseline that the font's letters may reach.
  int Ascent() const;
  int Descent() const;

  // The advance of the whole text in pixels.
  int TextWidth(const std::string& text);
  // The text as it is when it fits in width pixels, else its longest start that fits with "...".
  std::string Fitted(const std::string& text, int width);
  // Blends the text into the picture (straight alpha), left end at x, baseline at y; what falls
  // outside the picture is clipped.
  void Draw(const std::string& text, int x, int baseline, TextColor color, Picture* picture);

 private:
  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
};

}  // namespace fxhost
