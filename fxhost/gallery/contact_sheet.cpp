/*
 * Computes the geometry of a sheet and paints onto it. LayOutSheet derives all sizes from the cell
 * size and count; the ContactSheet made from that layout starts as plain ground, and PlaceFrame,
 * Label and Title then draw into the one picture using the layout's positions. They paint separate
 * areas, so their order is free.
 */
#include "fxhost/gallery/contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "fxhost/pictures/picture_scale.h"

namespace fxhost {
namespace {

constexpr size_t kChannels = 4;
constexpr std::uint8_t kOpaque = 255;
constexpr std::uint8_t kGround[3] = {32, 33, 36};
constexpr std::uint8_t kCheckerLight = 156;
constexpr std::uint8_t kCheckerDark = 100;
constexpr int kCheckerSquare = 8;
constexpr TextColor kLabelColor{224, 224, 224};
constexpr TextColor kTitleColor{255, 255, 255};

constexpr int kLabelPixelsMin = 11;
constexpr int kLabelPixelsMax = 20;
constexpr int kCellHeightsPerLabel = 9;
constexpr double kBandPerPixel = 1.7;  // band height per pixel of letter size
constexpr int kGapMin = 4;
constexpr int kCellWidthsPerGap = 40;

std::uint8_t Checker(int x, int y) {
  // Squares alternate where the sum of the column and row numbers turns odd: x 8, y 0 gives 1 and
  // is dark, x 8, y 8 gives 2 and is light.
  return ((x / kCheckerSquare) + (y / kCheckerSquare)) % 2 == 0 ? kCheckerLight : kCheckerDark;
}

// The text's baseline that centres the font's letters in a band of the given top and height.
int CentredBaseline(const LabelFont& font, int top, int height) {
  // Half the space left over by ascent plus descent goes above the letters, and the baseline lies
  // one ascent below that. Height 34, ascent 19 and descent 5 put it 24 below the top.
  return top + (height + font.Ascent() - font.Descent()) / 2;
}

}  // namespace

int LabelPixels(int cellHeight) {
  // A cell 135 high gets 15 pixels; one of 90 would get 10 and is raised to 11.
  return std::clamp(cellHeight / kCellHeightsPerLabel, kLabelPixelsMin, kLabelPixelsMax);
}

SheetLayout LayOutSheet(int count, int columns, int cellWidth, int cellHeight) {
  SheetLayout layout;
  layout.count = count;
  // At least one column, even for a count of 0, because the row count and the cell positions
  // divide by it.
  layout.columns = std::max(1, std::min(columns, count));
  // Rounds up so that a partly filled row counts: 7 cells in 3 columns make 3 rows.
  layout.rows = std::max(1, (count + layout.columns - 1) / layout.columns);
  layout.cellWidth = cellWidth;
  layout.cellHeight = cellHeight;
  layout.labelHeight = static_cast<int>(std::lround(LabelPixels(cellHeight) * kBandPerPixel));
  layout.titleHeight = layout.labelHeight;
  layout.gap = std::max(kGapMin, cellWidth / kCellWidthsPerGap);
  // One gap more than there are columns: 3 cells 320 wide have gaps of 8, giving 8 + 3 * 328 =
  // 992.
  layout.width = layout.gap + layout.columns * (cellWidth + layout.gap);
  layout.height =
      layout.gap + layout.titleHeight + layout.rows * (cellHeight + layout.labelHeight + layout.gap);
  return layout;
}

ContactSheet::ContactSheet(const SheetLayout& layout)
    : layout_(layout),
      sheet_{layout.width, layout.height,
             std::vector<std::uint8_t>(static_cast<size_t>(layout.width) * layout.height * kChannels)} {
  for (size_t i = 0; i < sheet_.rgba.size(); i += kChannels) {
    std::copy(std::begin(kGround), std::end(kGround), sheet_.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    sheet_.rgba[i + 3] = kOpaque;
  }
}

void ContactSheet::PlaceFrame(int cell, const Picture& frame) {
  int width = 0;
  int height = 0;
  // The scaled size may be smaller than the cell on one axis; the offsets below split the rest
  // evenly, and the ground stays visible there.
  FitSize(frame.width, frame.height, layout_.cellWidth, layout_.cellHeight, &width, &height);
  const Picture scaled = Scaled(frame, width, height);
  const int left = layout_.CellLeft(cell) + (layout_.cellWidth - width) / 2;
  const int top = layout_.CellTop(cell) + (layout_.cellHeight - height) / 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* over = scaled.At(x, y);
      std::uint8_t* pixel = sheet_.At(left + x, top + y);
      // Premultiplied "over" onto the checkerboard.
      const unsigned under = Checker(x, y) * static_cast<unsigned>(kOpaque - over[3]);
      // Adding 127 before dividing rounds to the nearest: alpha 128 over a light square gives (156
      // * 127 + 127) / 255 = 78, added to the frame's own colour. The minimum keeps a colour
      // brighter than its alpha from wrapping round. Alpha is not written, so the sheet stays
      // opaque.
      for (size_t c = 0; c < 3; ++c)
        pixel[c] = static_cast<std::uint8_t>(std::min(255u, over[c] + (under + 127) / 255));
    }
  }
}

void ContactSheet::Label(int cell, const std::string& text, LabelFont* font) {
  const std::string fitted = font->Fitted(text, layout_.cellWidth);
  // Measured after shortening, so that the text actually drawn is the one centred.
  const int left = layout_.CellLeft(cell) + (layout_.cellWidth - font->TextWidth(fitted)) / 2;
  const int baseline =
      CentredBaseline(*font, layout_.CellTop(cell) + layout_.cellHeight, layout_.labelHeight);
  font->Draw(fitted, left, baseline, kLabelColor, &sheet_);
}

void ContactSheet::Title(const std::string& text, LabelFont* font) {
  const int width = layout_.width - 2 * layout_.gap;
  font->Draw(font->Fitted(text, width), layout_.gap, CentredBaseline(*font, layout_.gap, layout_.titleHeight),
             kTitleColor, &sheet_);
}

}  // namespace fxhost
