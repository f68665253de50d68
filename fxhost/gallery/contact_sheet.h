// A contact sheet: a title line, then frames in a grid of equal cells, each with its label
// below, on an opaque dark ground. Frames keep their aspect inside their cells, and what they
// leave transparent shows a checkerboard, as picture editors show it.
#pragma once

#include <string>

#include "fxhost/gallery/label_font.h"
#include "fxhost/pictures/picture.h"

namespace fxhost {

struct SheetLayout {
  int count = 0;
  int columns = 1;
  int rows = 1;
  int cellWidth = 1;
  int cellHeight = 1;
  int labelHeight = 0;  // below each cell
  int titleHeight = 0;  // above the grid
  int gap = 0;          // around and between the cells
  int width = 0;
  int height = 0;

  int CellLeft(int cell) const { return gap + (cell % columns) * (cellWidth + gap); }
  int CellTop(int cell) const {
    return gap + titleHeight + (cell / columns) * (cellHeight + labelHeight + gap);
  }
};

// The letter size of labels, in pixels per em: it grows with the cell, within readable bounds.
int LabelPixels(int cellHeight);

// The layout of count cells in columns (fewer when there are fewer cells), with label and title
// bands that fit letters of LabelPixels(cellHeight).
SheetLayout LayOutSheet(int count, int columns, int cellWidth, int cellHeight);

class ContactSheet {
 public:
  explicit ContactSheet(const SheetLayout& layout);

  // The frame (premultiplied alpha) scaled to fit the cell and centred in it.
  void PlaceFrame(int cell, const Picture& frame);
  // The text centred below the cell, shortened with "..." when it does not fit.
  void Label(int cell, const std::string& text, LabelFont* font);
  // The text at the left of the title line, shortened likewise.
  void Title(const std::string& text, LabelFont* font);

  const Picture& Sheet() const { return sheet_; }

 private:
  SheetLayout layout_;
  Picture sheet_;
};

}  // namespace fxhost
