/*
 * Measures and draws UTF-8 labels with FreeType, in whole pixels. Open must have succeeded before
 * the metrics, TextWidth, Fitted or Draw are called, since they use face_ unchecked. TextWidth and
 * Draw both go through WalkGlyphs, which decodes the text and moves the pen, so a change to
 * spacing or kerning there reaches measuring and drawing alike.
 */
#include "fxhost/gallery/label_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

namespace fxhost {
namespace {

constexpr int kFixedPointShift = 6;  // FreeType's 26.6 fixed-point pixels
constexpr char32_t kReplacement = 0xFFFD;
constexpr unsigned kCoverageMax = 255;
const char kEllipsis[] = "...";

// The length of the UTF-8 sequence that starts with this byte; 0 for a byte that starts none.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Code points of UTF-8 text; a malformed sequence becomes one replacement character.
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> points;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = SequenceLength(lead);
    bool valid = length != 0 && i + length <= text.size();
    // A lead byte of a longer sequence keeps the bits below its length marker. For C3 A9 the
    // length is 2 and the mask 0xFF >> 3 = 0x1F, which leaves 3; the next byte adds 0x29, so the
    // point is 3 * 64 + 41 = 233, an e with acute accent.
    char32_t point = length <= 1 ? lead : lead & (0xFFu >> (length + 1));
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = IsContinuation(next);
      point = (point << 6) | (next & 0x3Fu);
    }
    points.push_back(valid ? point : kReplacement);
    // Only one byte is skipped after a malformed sequence, so valid text right behind it is still
    // read. E2 82 at the end of the text gives two replacement characters, one for each byte.
    i += valid ? length : 1;
  }
  return points;
}

// Removes the last character and the spaces before it.
void DropLastCharacter(std::string* text) {
  while (!text->empty() && IsContinuation(static_cast<unsigned char>(text->back()))) text->pop_back();
  if (!text->empty()) text->pop_back();
  while (!text->empty() && text->back() == ' ') text->pop_back();
}

// Loads each glyph of the text in turn, kerned against the one before, and calls
// visit(slot, pen x) for it; answers the whole advance in pixels.
template <typename GlyphVisit>
int WalkGlyphs(FT_Face face, const std::string& text, FT_Int32 loadFlags, GlyphVisit visit) {
  int pen = 0;
  FT_UInt previous = 0;
  for (const char32_t point : CodePoints(text)) {
    const FT_UInt glyph = FT_Get_Char_Index(face, point);
    FT_Vector kerning{0, 0};
    // Glyph 0 is the font's missing glyph and also stands for the start of the text; nothing is
    // kerned against either.
    if (previous != 0 && FT_HAS_KERNING(face))
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kerning);
    pen += static_cast<int>(kerning.x >> kFixedPointShift);
    // A glyph that does not load is neither visited nor given any width, and the walk goes on.
    if (FT_Load_Glyph(face, glyph, loadFlags) == 0) {
      visit(face->glyph, pen);
      pen += static_cast<int>(face->glyph->advance.x >> kFixedPointShift);
    }
    previous = glyph;
  }
  return pen;
}

std::uint8_t Blend(std::uint8_t under, std::uint8_t over, unsigned coverage) {
  // Adding half of 255 rounds to the nearest: white over black at coverage 128 gives (32640 + 127)
  // / 255 = 128. Coverage 0 and 255 return under and over exactly.
  return static_cast<std::uint8_t>((under * (kCoverageMax - coverage) + over * coverage + kCoverageMax / 2) /
                                   kCoverageMax);
}

void BlendBitmap(const FT_Bitmap& bitmap, int left, int top, TextColor color, Picture* picture) {
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= picture->height) continue;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = left + static_cast<int>(column);
      if (x < 0 || x >= picture->width) continue;
      // Rows are pitch bytes apart, which can be more than width because FreeType may pad them.
      const unsigned coverage = bitmap.buffer[static_cast<std::ptrdiff_t>(row) * bitmap.pitch + column];
      std::uint8_t* pixel = picture->At(x, y);
      pixel[0] = Blend(pixel[0], color.red, coverage);
      pixel[1] = Blend(pixel[1], color.green, coverage);
      pixel[2] = Blend(pixel[2], color.blue, coverage);
    }
  }
}

}  // namespace

bool LabelFont::Open(const std::string& path, int pixelHeight, std::string* error) {
  // Releases a font opened earlier, so that Open can be called again without leaking it.
  Close();
  if (FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    *error = "FreeType did not start";
    return false;
  }
  if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0 ||
      FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
    *error = "cannot load the font '" + path + "'";
    Close();
    return false;
  }
  return true;
}

void LabelFont::Close() {
  // The face goes first: FT_Done_FreeType also frees the faces of its library, and a later
  // FT_Done_Face would touch freed memory.
  if (face_ != nullptr) FT_Done_Face(face_);
  if (library_ != nullptr) FT_Done_FreeType(library_);
  face_ = nullptr;
  library_ = nullptr;
}

int LabelFont::Ascent() const { return static_cast<int>(face_->size->metrics.ascender >> kFixedPointShift); }

int LabelFont::Descent() const {
  // FreeType counts the descender negative below the baseline; -320 in 64ths becomes 320 >> 6 = 5
  // pixels.
  return static_cast<int>(-face_->size->metrics.descender >> kFixedPointShift);
}

int LabelFont::TextWidth(const std::string& text) {
  return WalkGlyphs(face_, text, FT_LOAD_DEFAULT, [](FT_GlyphSlot, int) {});
}

std::string LabelFont::Fitted(const std::string& text, int width) {
  if (TextWidth(text) <= width) return text;
  std::string start = text;
  while (!start.empty()) {
    // Each pass shortens start, so the loop ends. Its last pass tries the ellipsis alone, and an
    // empty string is returned when even that is too wide.
    DropLastCharacter(&start);
    if (TextWidth(start + kEllipsis) <= width) return start + kEllipsis;
  }
  return TextWidth(kEllipsis) <= width ? kEllipsis : "";
}

void LabelFont::Draw(const std::string& text, int x, int baseline, TextColor color, Picture* picture) {
  WalkGlyphs(face_, text, FT_LOAD_RENDER, [&](FT_GlyphSlot slot, int pen) {
    // bitmap_top counts upwards from the baseline while y grows downwards: with the baseline at 20
    // and a top of 9, the first row lands on y = 11.
    BlendBitmap(slot->bitmap, x + pen + slot->bitmap_left, baseline - slot->bitmap_top, color, picture);
  });
}

}  // namespace fxhost
