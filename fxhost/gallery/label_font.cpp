#include "fxhost/gallery/label_font.h"

#include <cstddef>
#include <vector>

#include "fxhost/gallery/label_font_file.h"
#include "fxhost/text/utf8_text.h"

// stb's TrueType reader and rasteriser, compiled here and private to this file. It trusts the
// font's offsets, which is why it reads only the font built into fxhost.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace fxhost {
namespace {

constexpr std::int64_t kSubpixels = 64;  // pen positions in 64ths of a pixel
constexpr unsigned kCoverageMax = 255;
constexpr std::size_t kUnitsPerEmOffset = 18;  // in the font's 'head' table
const char kEllipsis[] = "...";

// a / b rounded down, for b > 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int PixelsRoundedUp(std::int64_t subpixels) {
  return static_cast<int>(FloorDivide(subpixels + kSubpixels - 1, kSubpixels));
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Removes the last character and the spaces before it.
void DropLastCharacter(std::string* text) {
  while (!text->empty() && IsContinuation(static_cast<unsigned char>(text->back()))) text->pop_back();
  if (!text->empty()) text->pop_back();
  while (!text->empty() && text->back() == ' ') text->pop_back();
}

int UnitsPerEm(const stbtt_fontinfo& face) {
  const unsigned char* field = face.data + face.head + kUnitsPerEmOffset;
  return field[0] << 8 | field[1];
}

// The built-in font, read once per process; null when its bytes are no font.
const stbtt_fontinfo* BuiltInFace() {
  struct Face {
    stbtt_fontinfo info{};
    bool read = false;
  };
  static const Face face = [] {
    Face read;
    const FontFile file = LabelFontFile();
    const int offset = stbtt_GetFontOffsetForIndex(file.bytes, 0);
    read.read =
        offset >= 0 && stbtt_InitFont(&read.info, file.bytes, offset) != 0 && UnitsPerEm(read.info) > 0;
    return read;
  }();
  return face.read ? &face.info : nullptr;
}

// Calls visit(glyph, pen) for each glyph of the text in turn, kerned against the one before,
// with the pen in font units from the text's left end; answers the whole advance in font units.
template <typename GlyphVisit>
std::int64_t WalkGlyphs(const stbtt_fontinfo& face, const std::string& text, GlyphVisit visit) {
  std::int64_t pen = 0;
  int previous = -1;
  for (const char32_t point : CodePoints(text)) {
    const int glyph = stbtt_FindGlyphIndex(&face, static_cast<int>(point));
    if (previous >= 0) pen += stbtt_GetGlyphKernAdvance(&face, previous, glyph);
    visit(glyph, pen);
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&face, glyph, &advance, &bearing);
    pen += advance;
    previous = glyph;
  }
  return pen;
}

std::uint8_t Blend(std::uint8_t under, std::uint8_t over, unsigned coverage) {
  return static_cast<std::uint8_t>((under * (kCoverageMax - coverage) + over * coverage + kCoverageMax / 2) /
                                   kCoverageMax);
}

void BlendCoverage(const std::vector<unsigned char>& coverage, int width, int height, int left, int top,
                   TextColor color, Picture* picture) {
  for (int row = 0; row < height; ++row) {
    const int y = top + row;
    if (y < 0 || y >= picture->height) continue;
    for (int column = 0; column < width; ++column) {
      const int x = left + column;
      if (x < 0 || x >= picture->width) continue;
      const unsigned amount = coverage[static_cast<size_t>(row) * static_cast<size_t>(width) + column];
      std::uint8_t* pixel = picture->At(x, y);
      pixel[0] = Blend(pixel[0], color.red, amount);
      pixel[1] = Blend(pixel[1], color.green, amount);
      pixel[2] = Blend(pixel[2], color.blue, amount);
    }
  }
}

}  // namespace

bool LabelFont::Open(int pixelHeight, std::string* error) {
  face_ = BuiltInFace();
  if (face_ == nullptr) {
    *error = "the label font built into fxhost is damaged";
    return false;
  }
  pixelHeight_ = pixelHeight;
  unitsPerEm_ = UnitsPerEm(*face_);
  int ascent = 0;
  int descent = 0;
  stbtt_GetFontVMetrics(face_, &ascent, &descent, nullptr);
  ascent_ = PixelsRoundedUp(Subpixels(ascent));
  descent_ = PixelsRoundedUp(Subpixels(-descent));
  return true;
}

std::int64_t LabelFont::Subpixels(std::int64_t units) const {
  return FloorDivide(2 * units * pixelHeight_ * kSubpixels + unitsPerEm_, 2 * std::int64_t{unitsPerEm_});
}

int LabelFont::TextWidth(const std::string& text) const {
  const std::int64_t advance = WalkGlyphs(*face_, text, [](int, std::int64_t) {});
  return PixelsRoundedUp(Subpixels(advance));
}

std::string LabelFont::Fitted(const std::string& text, int width) const {
  if (TextWidth(text) <= width) return text;
  std::string start = text;
  while (!start.empty()) {
    DropLastCharacter(&start);
    if (TextWidth(start + kEllipsis) <= width) return start + kEllipsis;
  }
  return TextWidth(kEllipsis) <= width ? kEllipsis : "";
}

void LabelFont::Draw(const std::string& text, int x, int baseline, TextColor color, Picture* picture) const {
  const float scale = stbtt_ScaleForMappingEmToPixels(face_, static_cast<float>(pixelHeight_));
  std::vector<unsigned char> coverage;
  WalkGlyphs(*face_, text, [&](int glyph, std::int64_t units) {
    // A whole pixel and a fraction that a float holds exactly: the same glyph on every platform.
    const std::int64_t pen = Subpixels(units);
    const std::int64_t whole = FloorDivide(pen, kSubpixels);
    const float shift = static_cast<float>(pen - whole * kSubpixels) / static_cast<float>(kSubpixels);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(face_, glyph, scale, scale, shift, 0.0f, &left, &top, &right, &bottom);
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0) return;  // a space
    coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    stbtt_MakeGlyphBitmapSubpixel(face_, coverage.data(), width, height, width, scale, scale, shift, 0.0f,
                                  glyph);
    BlendCoverage(coverage, width, height, x + static_cast<int>(whole) + left, baseline + top, color,
                  picture);
  });
}

}  // namespace fxhost
