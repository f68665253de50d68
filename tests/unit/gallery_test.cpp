// The parts of a gallery sheet that need no plugin: the values a parameter takes across the
// cells, area scaling, the sheet's layout and frames placed on it, and label text drawn with the
// font built into fxhost.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fxhost/gallery/contact_sheet.h"
#include "fxhost/gallery/gallery_cells.h"
#include "fxhost/gallery/label_font.h"
#include "fxhost/pictures/picture_scale.h"
#include "tests/support/param_description_maker.h"

namespace {

using fxhost::Picture;

// The varied parameter's index in every case.
constexpr FFUInt32 kIndex = 7;

fxhost::ParamDescription Param(const std::string& name, FFUInt32 type, std::vector<std::string> options = {},
                               float minimum = 0.0f, float maximum = 1.0f) {
  return vmtest::MakeParam(kIndex, name, type, std::move(options), minimum, maximum);
}

// rgba holds the four bytes of one pixel and is repeated width x height times, as the picture's
// buffer has four bytes a pixel.
Picture Filled(int width, int height, std::vector<std::uint8_t> rgba) {
  Picture picture{width, height, {}};
  for (int i = 0; i < width * height; ++i) picture.rgba.insert(picture.rgba.end(), rgba.begin(), rgba.end());
  return picture;
}

// Options and booleans get one cell per choice and ignore the step count: 5 steps still give 2
// cells. Ranges are spread evenly with both ends included, so -180 to 180 in 5 steps moves by 360
// / 4 = 90.
TEST(GalleryCells, ValuesAndLabelsByKind) {
  struct Case {
    fxhost::ParamDescription param;
    int steps;
    std::vector<std::string> labels;
    std::vector<float> values;
  };
  const std::vector<Case> cases = {
      {Param("Shape Fit", FF_TYPE_OPTION, {"Stretch to Crop", "Keep Ratio"}),
       5,
       {"Stretch to Crop", "Keep Ratio"},
       {0, 1}},
      {Param("Invert.Mask", FF_TYPE_BOOLEAN), 5, {"off", "on"}, {0, 1}},
      {Param("Rotation", FF_TYPE_STANDARD, {}, -180, 180),
       5,
       {"-180", "-90", "0", "90", "180"},
       {-180, -90, 0, 90, 180}},
      {Param("Blur Amount", FF_TYPE_STANDARD), 3, {"0", "0.5", "1"}, {0, 0.5f, 1}},
      {Param("Fill Color", FF_TYPE_HUE), 2, {"0", "1"}, {0, 1}},
      {Param("Blur Falloff", FF_TYPE_STANDARD),
       4,
       {"0", "0.3333", "0.6667", "1"},
       {0, 1 / 3.0f, 2 / 3.0f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param.name);
    std::vector<fxhost::GalleryCell> cells;
    std::string error;
    ASSERT_TRUE(fxhost::MakeGalleryCells({c.param}, 0, c.steps, &cells, &error)) << error;
    // Stops the test on a mismatch, because the loop below indexes labels and values by cell.
    ASSERT_EQ(cells.size(), c.labels.size());
    for (size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i].label, c.labels[i]);
      ASSERT_EQ(cells[i].settings.size(), 1u);
      EXPECT_EQ(cells[i].settings[0].index, kIndex);
      // Only the label is shortened: the cell marked 0.3333 must still hold 1/3 to float
      // precision.
      EXPECT_FLOAT_EQ(cells[i].settings[0].value, c.values[i]);
    }
  }
}

// A colour group's hue goes round at full saturation and brightness, so that the cells differ
// whatever the group holds (its defaults may be black); the alpha stays the group's.
TEST(GalleryCells, AColourGroupsHueIsShownAtFullSaturationAndBrightness) {
  const std::vector<fxhost::ParamDescription> group = {
      Param("Fill Color", FF_TYPE_HUE), vmtest::MakeParam(kIndex + 1, "Fill Color Sat", FF_TYPE_SATURATION),
      vmtest::MakeParam(kIndex + 2, "Fill Color Bri", FF_TYPE_BRIGHTNESS),
      vmtest::MakeParam(kIndex + 3, "Fill Color Alpha", FF_TYPE_ALPHA)};
  std::vector<fxhost::GalleryCell> cells;
  std::string error;
  ASSERT_TRUE(fxhost::MakeGalleryCells(group, 0, 3, &cells, &error)) << error;
  ASSERT_EQ(cells.size(), 3u);
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(cells[i].settings.size(), 3u);
    EXPECT_EQ(cells[i].settings[0].index, kIndex);
    // Three steps over 0 to 1 give hues 0, 0.5 and 1.
    EXPECT_FLOAT_EQ(cells[i].settings[0].value, 0.5f * static_cast<float>(i));
    EXPECT_EQ(cells[i].settings[1].index, kIndex + 1);
    EXPECT_EQ(cells[i].settings[1].value, 1.0f);
    EXPECT_EQ(cells[i].settings[2].index, kIndex + 2);
    EXPECT_EQ(cells[i].settings[2].value, 1.0f);
  }
  // A hue without its group is varied alone.
  cells.clear();
  // Saturation is left out, so brightness alone does not make a group even though it keeps its
  // usual index, two after the hue.
  ASSERT_TRUE(fxhost::MakeGalleryCells({group[0], group[2]}, 0, 3, &cells, &error)) << error;
  EXPECT_EQ(cells[1].settings.size(), 1u);
}

// Each case lacks something a spread needs: a numeric value, a choice, a maximum above the
// minimum, or a second step to reach the other end.
TEST(GalleryCells, ParametersWithNothingToSpreadAreRefused) {
  struct Case {
    fxhost::ParamDescription param;
    int steps;
    const char* message;
  };
  const std::vector<Case> cases = {
      {Param("Note", FF_TYPE_TEXT), 5, "'Note' holds text"},
      {Param("Empty", FF_TYPE_OPTION), 5, "'Empty' has no options"},
      {Param("Flat", FF_TYPE_STANDARD, {}, 1, 1), 5,
       "'Flat' has no range to spread over: the plugin gives it as 1 to 1"},
      {Param("Reversed", FF_TYPE_STANDARD, {}, 1, 0), 5,
       "'Reversed' has no range to spread over: the plugin gives it as 1 to 0 (its maximum below its "
       "minimum)"},
      {Param("Blur Amount", FF_TYPE_STANDARD), 1, "'Blur Amount' needs at least 2 steps"},
  };
  for (const Case& c : cases) {
    std::vector<fxhost::GalleryCell> cells;
    std::string error;
    EXPECT_FALSE(fxhost::MakeGalleryCells({c.param}, 0, c.steps, &cells, &error));
    // Looks for the message anywhere in the error, so text around it does not matter.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(PictureScale, AreaAveragesAndKeepsSameSizes) {
  const Picture checker{2, 2, {0, 0, 0, 255, 200, 100, 40, 255, 200, 100, 40, 255, 0, 0, 0, 255}};
  EXPECT_EQ(fxhost::Scaled(checker, 2, 2).rgba, checker.rgba);
  // Each channel is the mean of four pixels, two of them black: 400 / 4 = 100, 200 / 4 = 50 and 80
  // / 4 = 20.
  EXPECT_EQ(fxhost::Scaled(checker, 1, 1).rgba, (std::vector<std::uint8_t>{100, 50, 20, 255}));
  // Three pixels into two: each new one is the first (or last) and half the middle one.
  const Picture row{3, 1, {0, 0, 0, 0, 90, 90, 90, 90, 180, 180, 180, 180}};
  // Each new pixel covers 1.5 old ones: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5 = 150.
  // Alpha is averaged like the colours.
  EXPECT_EQ(fxhost::Scaled(row, 2, 1).rgba, (std::vector<std::uint8_t>{30, 30, 30, 30, 150, 150, 150, 150}));
  // Growing repeats pixels.
  EXPECT_EQ(fxhost::Scaled(Picture{1, 1, {9, 8, 7, 6}}, 2, 1).rgba,
            (std::vector<std::uint8_t>{9, 8, 7, 6, 9, 8, 7, 6}));
}

TEST(PictureScale, FitKeepsTheAspect) {
  struct Case {
    int width, height, maxWidth, maxHeight, fitWidth, fitHeight;
  };
  // The tighter side sets the scale. 1080x1920 in 320x180 is limited by height, 180 / 1920, so the
  // width is 101.25 and becomes 101. 1000x1 in 10x10 would be 0.01 high, but a side does not drop
  // below 1.
  const std::vector<Case> cases = {
      {1920, 1080, 320, 180, 320, 180}, {1920, 1080, 320, 320, 320, 180}, {1080, 1920, 320, 180, 101, 180},
      {100, 100, 50, 80, 50, 50},       {1000, 1, 10, 10, 10, 1},
  };
  for (const Case& c : cases) {
    int width = 0;
    int height = 0;
    fxhost::FitSize(c.width, c.height, c.maxWidth, c.maxHeight, &width, &height);
    EXPECT_EQ(width, c.fitWidth) << c.width << "x" << c.height;
    EXPECT_EQ(height, c.fitHeight) << c.width << "x" << c.height;
  }
}

TEST(ContactSheet, LayoutPlacesCellsInRowsBelowTheTitle) {
  // Seven cells in three columns need three rows, the last holding only cell 6. Cell 4 is
  // therefore in the second row, right below cell 1.
  const fxhost::SheetLayout layout = fxhost::LayOutSheet(7, 3, 120, 68);
  EXPECT_EQ(layout.columns, 3);
  EXPECT_EQ(layout.rows, 3);
  EXPECT_GT(layout.labelHeight, fxhost::LabelPixels(68));
  EXPECT_EQ(layout.CellLeft(4), layout.CellLeft(1));
  // One row down is a frame, its label strip and one gap.
  EXPECT_EQ(layout.CellTop(4) - layout.CellTop(1), 68 + layout.labelHeight + layout.gap);
  EXPECT_EQ(layout.CellTop(0), layout.gap + layout.titleHeight);
  EXPECT_EQ(layout.width, layout.CellLeft(2) + 120 + layout.gap);
  EXPECT_EQ(layout.height, layout.CellTop(6) + 68 + layout.labelHeight + layout.gap);
  EXPECT_EQ(fxhost::LayOutSheet(2, 5, 120, 68).columns, 2);  // no empty columns
}

TEST(ContactSheet, FramesKeepTheirPixelsAndShowACheckerboardWhereTransparent) {
  // Cells are as large as the frames placed in them, so pixels can be compared one to one.
  const fxhost::SheetLayout layout = fxhost::LayOutSheet(2, 2, 16, 16);
  fxhost::ContactSheet sheet(layout);
  sheet.PlaceFrame(0, Filled(16, 16, {10, 200, 30, 255}));
  sheet.PlaceFrame(1, Filled(16, 16, {0, 0, 0, 0}));
  const Picture& result = sheet.Sheet();
  std::set<int> transparentLevels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::uint8_t* opaque = result.At(layout.CellLeft(0) + x, layout.CellTop(0) + y);
      ASSERT_EQ(std::vector<std::uint8_t>(opaque, opaque + 4), (std::vector<std::uint8_t>{10, 200, 30, 255}));
      // Collects the red levels seen through the fully transparent frame; a plain background would
      // leave just one.
      transparentLevels.insert(result.At(layout.CellLeft(1) + x, layout.CellTop(1) + y)[0]);
    }
  }
  EXPECT_EQ(transparentLevels.size(), 2u);  // light and dark squares
  // The finished sheet is opaque throughout, even under the transparent frame. Starting at 3 in
  // steps of 4 visits the alpha bytes.
  for (size_t i = 3; i < result.rgba.size(); i += 4) ASSERT_EQ(result.rgba[i], 255);
}

class LabelFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp makes googletest skip the test body, so no test measures or draws
    // with a font that did not open.
    ASSERT_TRUE(font_.Open(16, &error)) << error;
  }

  fxhost::LabelFont font_;
};

TEST_F(LabelFontTest, WidthsGrowWithTheText) {
  EXPECT_EQ(font_.TextWidth(""), 0);
  EXPECT_GT(font_.TextWidth("i"), 0);
  EXPECT_GT(font_.TextWidth("Lens Bokeh"), font_.TextWidth("Lens"));
  // Both texts have three letters, so the difference shows that letters have their own widths.
  EXPECT_GT(font_.TextWidth("WWW"), font_.TextWidth("iii"));
  EXPECT_GT(font_.TextWidth("\xc3\x9c"), 0);  // a letter of two bytes
  EXPECT_GT(font_.TextWidth("\xff\xfe"), 0);  // malformed bytes show replacement marks
  EXPECT_LT(font_.TextWidth("AV"), font_.TextWidth("A") + font_.TextWidth("V"));  // kerned
  EXPECT_GT(font_.Ascent(), 8);
}

TEST_F(LabelFontTest, LongTextsAreShortenedToFit) {
  const std::string text = "Triangle Pixelate";
  EXPECT_EQ(font_.Fitted(text, 1000), text);
  // Half the full width forces shortening but leaves room for some letters before the dots.
  const int narrow = font_.TextWidth(text) / 2;
  const std::string fitted = font_.Fitted(text, narrow);
  EXPECT_LE(font_.TextWidth(fitted), narrow);
  EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
  // rfind from position 0 matches only at the start, so what precedes the dots must be an
  // unchanged beginning of the text.
  EXPECT_EQ(text.rfind(fitted.substr(0, fitted.size() - 3), 0), 0u) << fitted;
  // When not even the dots fit, the result is empty and not a text that is too wide.
  EXPECT_EQ(font_.Fitted(text, 1), "");
}

TEST_F(LabelFontTest, DrawingMarksOnlyTheTextsBoxAndClipsAtTheEdges) {
  Picture picture = Filled(80, 30, {0, 0, 0, 255});
  font_.Draw("Hex", 4, 20, {255, 255, 255}, &picture);
  int marked = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 80; ++x) {
      // White on black changes all the channels alike, so red alone tells whether a pixel was
      // touched.
      if (picture.At(x, y)[0] == 0) continue;
      ++marked;
      EXPECT_GE(x, 4);
      EXPECT_LT(x, 4 + font_.TextWidth("Hex") + 1);
      // The y given to Draw is the baseline: letters stand on row 20 and may reach below it by the
      // font's descent.
      EXPECT_LE(y, 20 + font_.Descent());
    }
  }
  // Without a minimum count, a Draw that did nothing would pass the bounds checks above.
  EXPECT_GT(marked, 20);
  for (size_t i = 3; i < picture.rgba.size(); i += 4) EXPECT_EQ(picture.rgba[i], 255);
  // These two calls only have to return. The first starts left of the picture with its baseline
  // too near the top for the ascent; the second has its baseline ten rows below the bottom.
  font_.Draw("Clipped at every edge", -30, 5, {255, 255, 255}, &picture);
  font_.Draw("Clipped", 60, 40, {255, 255, 255}, &picture);
}

// Glyphs sit at fixed fractions of a pixel from the text's start, so a text moved by whole
// pixels is the same pixels moved: nothing of the placement rounds differently elsewhere.
TEST_F(LabelFontTest, TextMovedByWholePixelsKeepsItsPixels) {
  const std::string text = "Lens Bokeh, Fill Color=#203040";
  const int width = font_.TextWidth(text) + 8;
  // The five extra columns match the move from x 2 to x 7, so x + 5 stays inside the picture.
  Picture first = Filled(width + 5, 30, {0, 0, 0, 255});
  Picture moved = first;
  font_.Draw(text, 2, 20, {255, 255, 255}, &first);
  font_.Draw(text, 7, 23, {255, 255, 255}, &moved);
  // The second text is three rows lower, so the last three rows have no counterpart and are left
  // out.
  for (int y = 0; y + 3 < 30; ++y) {
    for (int x = 0; x < width; ++x) ASSERT_EQ(first.At(x, y)[0], moved.At(x + 5, y + 3)[0]) << x << "," << y;
  }
}

}  // namespace
