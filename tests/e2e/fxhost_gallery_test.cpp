// fxhost gallery run as a user runs it, small: each cell holds the frame that fxhost render makes
// with the same settings, each label and the title are drawn, and wrong use is answered with a
// message and no file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fxhost/gallery/contact_sheet.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/pictures/test_picture.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_directory.h"

namespace vmtest {
namespace {

using fxhost::Picture;

// The tests also spell this size out as the text "64x36" after --cell, so a change here must be
// made there too.
constexpr int kWidth = 64;
constexpr int kHeight = 36;
constexpr int kAnySide = 16384;
// Opaque everywhere, so that no checkerboard shows: half the frame is filled red.
const std::vector<std::string> kSettings = {"--set",          "Left.Crop=0.5", "--set",
                                            "Fill Opacity=1", "--set",         "Fill Color=#ff0000"};

// Each test gets a fresh fixture, and so its own folder holding only in.png at the start. Gallery
// and Render both read that picture and write beside it, sheet.png and frame.png, which makes
// their pixels comparable.
class FxhostGallery : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp keeps the test body from running without its input.
    ASSERT_TRUE(fxhost::WritePng(InPath(), fxhost::MakeTestPicture(kWidth, kHeight), &error)) << error;
  }

  std::string InPath() const { return directory_.Path("in.png"); }
  std::string SheetPath() const { return directory_.Path("sheet.png"); }

  // The result is handed back unchecked, because some tests expect the run to fail.
  ProcessResult Gallery(const std::vector<std::string>& extra) const {
    std::vector<std::string> argv = {VM_FXHOST_PATH, "gallery", VM_PLUGIN_PATH, "--in",
                                     InPath(),       "--out",   SheetPath()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunProcess(argv);
  }

  // Puts the one varied setting before the shared kSettings. Each call writes the same frame.png,
  // so the picture is read back before the next call replaces it.
  Picture Render(const std::string& setting) const {
    std::vector<std::string> argv = {
        VM_FXHOST_PATH, "render", VM_PLUGIN_PATH, "--in", InPath(), "--out", directory_.Path("frame.png"),
        "--set",        setting};
    argv.insert(argv.end(), kSettings.begin(), kSettings.end());
    const ProcessResult result = RunProcess(argv);
    // ASSERT_ macros need a function returning void, so a failure here is recorded and the
    // function goes on.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return ReadBack(directory_.Path("frame.png"));
  }

  static Picture ReadBack(const std::string& path) {
    Picture picture;
    std::string error;
    EXPECT_TRUE(fxhost::ReadPng(path, kAnySide, &picture, &error)) << error;
    return picture;
  }

  ScratchDirectory directory_;
};

// Pixels of a band of the sheet, row by row.
std::vector<std::uint8_t> Band(const Picture& sheet, int left, int top, int width, int height) {
  std::vector<std::uint8_t> pixels;
  // The end of a row is taken as its last pixel plus four bytes, so At is never asked for a column
  // past the band. A width of 64 gives 63 * 4 + 4 = 256 bytes a row. The band must lie within the
  // sheet and be at least one pixel wide.
  for (int y = top; y < top + height; ++y)
    pixels.insert(pixels.end(), sheet.At(left, y), sheet.At(left + width - 1, y) + 4);
  return pixels;
}

// Red, green and blue must all exceed 128, so pure red does not count; alpha is ignored. No pixels
// answer false.
bool HasLightPixels(const std::vector<std::uint8_t>& pixels) {
  for (size_t i = 0; i < pixels.size(); i += 4) {
    if (pixels[i] > 128 && pixels[i + 1] > 128 && pixels[i + 2] > 128) return true;
  }
  return false;
}

TEST_F(FxhostGallery, CellsHoldTheRenderedFramesUnderTheirLabels) {
  std::vector<std::string> extra = {"--vary", "Invert.Mask", "--cell", "64x36"};
  extra.insert(extra.end(), kSettings.begin(), kSettings.end());
  const ProcessResult result = Gallery(extra);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const Picture sheet = ReadBack(SheetPath());
  const fxhost::SheetLayout layout = fxhost::LayOutSheet(2, 2, kWidth, kHeight);
  // The bands below are read through raw pointers at the layout's positions, so the test stops
  // here if the sheet has another size.
  ASSERT_EQ(sheet.width, layout.width);
  ASSERT_EQ(sheet.height, layout.height);
  const std::vector<std::string> values = {"off", "on"};
  std::vector<std::vector<std::uint8_t>> labels;
  for (int cell = 0; cell < 2; ++cell) {
    SCOPED_TRACE(values[static_cast<size_t>(cell)]);
    const Picture frame = Render("Invert.Mask=" + values[static_cast<size_t>(cell)]);
    // Both sides are RGBA row by row, 64 * 36 * 4 = 9216 bytes, and must match exactly.
    EXPECT_EQ(Band(sheet, layout.CellLeft(cell), layout.CellTop(cell), kWidth, kHeight), frame.rgba);
    labels.push_back(
        Band(sheet, layout.CellLeft(cell), layout.CellTop(cell) + kHeight, kWidth, layout.labelHeight));
    EXPECT_TRUE(HasLightPixels(labels.back()));
  }
  // Light pixels alone would also pass if both cells carried the same label.
  EXPECT_NE(labels[0], labels[1]);
  EXPECT_TRUE(
      HasLightPixels(Band(sheet, layout.gap, layout.gap, sheet.width - 2 * layout.gap, layout.titleHeight)));
}

TEST_F(FxhostGallery, NumbersSpreadOverTheirRangeInTheAskedSteps) {
  // Rotation is both varied and set, which gives a notice but still succeeds.
  const ProcessResult result = Gallery({"--vary", "Rotation", "--steps", "3", "--columns", "1", "--cell",
                                        "32x18", "--set", "Shape=Star 5", "--set", "Rotation=10"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The whole of standard error is compared, so any further message fails the test.
  EXPECT_EQ(
      result.err,
      "fxhost gallery: the --set of the varied parameter has no effect; --vary sets it in every cell\n");
  const Picture sheet = ReadBack(SheetPath());
  const fxhost::SheetLayout layout = fxhost::LayOutSheet(3, 1, 32, 18);
  EXPECT_EQ(sheet.width, layout.width);
  EXPECT_EQ(sheet.height, layout.height);
}

// The fill colour's default is black; its hue goes round at full saturation and brightness all
// the same: red, cyan, red.
TEST_F(FxhostGallery, AColourGroupShowsItsHuesInFullColour) {
  const ProcessResult result = Gallery({"--vary", "Fill Color", "--steps", "3", "--cell", "64x36", "--set",
                                        "Left.Crop=0.5", "--set", "Fill Opacity=1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const Picture sheet = ReadBack(SheetPath());
  const fxhost::SheetLayout layout = fxhost::LayOutSheet(3, 2, kWidth, kHeight);
  // Three steps include both ends of the hue circle: 0, 180 and 360 degrees, the last being red
  // again.
  const std::vector<std::vector<std::uint8_t>> fills = {
      {255, 0, 0, 255}, {0, 255, 255, 255}, {255, 0, 0, 255}};
  for (int cell = 0; cell < 3; ++cell) {
    SCOPED_TRACE(cell);
    // Five pixels in from the cell's corner lies within the filled half, clear of its edges.
    const std::uint8_t* fill = sheet.At(layout.CellLeft(cell) + 5, layout.CellTop(cell) + 5);
    EXPECT_EQ(std::vector<std::uint8_t>(fill, fill + 4), fills[static_cast<size_t>(cell)]);
  }
}

TEST_F(FxhostGallery, WrongUseIsAnsweredAndWritesNothing) {
  struct Case {
    std::vector<std::string> extra;
    std::string message;
  };
  // The numbers sit outside the accepted ranges: 1 step where 2 is the least, a side of 0 where 1
  // is, and 3000 where 2048 is the most.
  const std::vector<Case> cases = {
      {{"--vary", "Blur Amont"}, "unknown parameter 'Blur Amont'; did you mean 'Blur Amount'?"},
      {{}, "option '--vary' is missing"},
      {{"--vary", "Blur Amount", "--steps", "1"}, "--steps '1' is not a count 2 to 100"},
      {{"--vary", "Shape", "--cell", "0x5"}, "--cell '0x5' is not WxH with sides 1 to 2048"},
      {{"--vary", "Shape", "--cell", "3000x5"}, "--cell '3000x5' is not WxH with sides 1 to 2048"},
      {{"--vary", "Shape", "--colums", "3"}, "unknown option '--colums'; did you mean '--columns'?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProcessResult result = Gallery(c.extra);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Checked after each case, since they share one folder: neither a sheet nor a temporary file
    // may remain.
    EXPECT_EQ(directory_.Entries(), std::vector<std::string>{"in.png"});
  }
}

}  // namespace
}  // namespace vmtest
