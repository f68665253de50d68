// fxhost render and testpicture run as a user runs them: PNG in, the built plugin with
// parameters set by name, PNG out; and for every kind of wrong use a message naming the
// culprit, a failure exit and no file written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fxhost/pictures/png_io.h"
#include "fxhost/pictures/test_picture.h"
#include "tests/support/png_claim.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_directory.h"

namespace vmtest {
namespace {

using fxhost::Picture;

// Given to each ReadPng call in these tests, so that the tests' own expectations judge a picture's
// size, not the reader's limit.
constexpr int kAnySide = 16384;

// Odd sides: the host pads the texture to 128 x 64, so every render reads a padded texture.
constexpr int kWidth = 71;
constexpr int kHeight = 41;
// All four bytes count: the tests compare whole pixels, so a cut-out pixel with alpha 0 but
// leftover colour fails.
const std::uint8_t kTransparent[4] = {0, 0, 0, 0};

// Copies the four RGBA bytes that start at the pixel. Braces around two pointers pick the vector's
// range constructor, since pointers cannot be elements of a byte list. x and y must lie inside the
// picture.
std::vector<std::uint8_t> PixelOf(const Picture& picture, int x, int y) {
  return {picture.At(x, y), picture.At(x, y) + 4};
}

// Each test gets its own scratch directory and its own in.png. The child process sees only the
// file, while input_ keeps the same pixels in memory as the expected result.
class FxhostRender : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    input_ = fxhost::MakeTestPicture(kWidth, kHeight);
    // A fatal failure in SetUp makes gtest skip the test body, so no test renders from a missing
    // input.
    ASSERT_TRUE(fxhost::WritePng(InPath(), input_, &error)) << error;
  }

  std::string InPath() const { return directory_.Path("in.png"); }
  std::string OutPath() const { return directory_.Path("out.png"); }

  // The extra arguments go after the complete command line, so a test can add options or repeat
  // one that is already there, such as a second --in.
  ProcessResult Render(const std::vector<std::string>& settings, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {VM_FXHOST_PATH, "render", VM_PLUGIN_PATH, "--in",
                                     InPath(),       "--out",  OutPath()};
    // Each setting gets its own --set, in the order given, which the test of repeated settings
    // depends on. A name with a space, such as "Pixel Exact=on", stays one argument.
    for (const std::string& setting : settings) argv.insert(argv.end(), {"--set", setting});
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunProcess(argv);
  }

  // Renders and reads the result; an empty picture when either fails.
  Picture Rendered(const std::vector<std::string>& settings, const std::vector<std::string>& extra = {}) {
    // The checks here are EXPECT because ASSERT cannot be used in a function that returns a value.
    // Every call in a test writes the same out.png, so two runs are compared through the returned
    // pictures.
    const ProcessResult result = Render(settings, extra);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // A good render prints nothing to stderr, so settings that cause a note, being out of range or
    // repeated, must go through Render instead.
    EXPECT_EQ(result.err, "");
    Picture output;
    std::string error;
    EXPECT_TRUE(fxhost::ReadPng(OutPath(), kAnySide, &output, &error)) << error;
    return output;
  }

  ScratchDirectory directory_;
  Picture input_;
};

TEST_F(FxhostRender, DefaultsReproduceThePicture) {
  // The second run renders several frames at another rate; with default parameters the written
  // picture must still match the input byte for byte.
  const std::vector<std::vector<std::string>> runs = {{}, {"--frames", "3", "--fps", "120", "--quiet"}};
  for (const std::vector<std::string>& extra : runs) {
    const Picture output = Rendered({}, extra);
    // The sides are checked apart from the bytes, because a 41 x 71 picture would have a byte
    // vector of the same length.
    EXPECT_EQ(output.width, kWidth);
    EXPECT_EQ(output.height, kHeight);
    EXPECT_EQ(output.rgba, input_.rgba);
  }
}

TEST_F(FxhostRender, SizeSetsTheOutputAndStretchesThePicture) {
  const Picture output = Rendered({}, {"--size", "142x20"});
  // The size must be certain before pixels are read: column 138 does not exist in a picture of the
  // input's width.
  ASSERT_EQ(output.width, 142);
  ASSERT_EQ(output.height, 20);
  // Inside the first and the last colour bar the stretched picture shows the bars' colours.
  EXPECT_EQ(PixelOf(output, 3, 1), PixelOf(input_, 1, 2));
  // The centre of output column 138 lies at 138.5 / 2 = 69.25 in the input, so in column 69;
  // column 3 falls in column 1 the same way. Row 1 lands near input row 3, so comparing with row 2
  // relies on the bars covering both.
  EXPECT_EQ(PixelOf(output, 138, 1), PixelOf(input_, 69, 2));
}

TEST_F(FxhostRender, PixelExactCropLeavesWholeTransparentColumns) {
  // 0.1 x 71 = 7.1 snaps to 7 and 0.9 x 71 = 63.9 to 64: columns 0-6 and 64-70 are cut out.
  const Picture output = Rendered({"Left.Crop=0.1", "Right.Crop=0.9", "Pixel Exact=on"});
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The kept range is half-open, columns 7 to 63. Kept pixels are compared at their own x and
      // y, so the crop may neither shift nor stretch the picture.
      const bool inside = x >= 7 && x < 64;
      const std::vector<std::uint8_t> expected =
          inside ? PixelOf(input_, x, y) : std::vector<std::uint8_t>(kTransparent, kTransparent + 4);
      // ASSERT stops at the first wrong pixel; otherwise a broken render could report up to 71 x
      // 41 = 2911 of them.
      ASSERT_EQ(PixelOf(output, x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(FxhostRender, BooleansTakeOnAndOff) {
  // The crop edge lies at 0.5 x 71 = 35.5, so columns 10 and 60 are well clear of it on either
  // side. Inverting keeps the left side and cuts the right.
  Picture output = Rendered({"Left.Crop=0.5", "Invert.Mask=on"});
  EXPECT_EQ(PixelOf(output, 10, 20), PixelOf(input_, 10, 20));
  EXPECT_EQ(PixelOf(output, 60, 20), std::vector<std::uint8_t>(kTransparent, kTransparent + 4));
  // The same two pixels must now swap roles, so a parser that took any value as on would fail
  // here.
  output = Rendered({"Left.Crop=0.5", "Invert.Mask=off"});
  EXPECT_EQ(PixelOf(output, 10, 20), std::vector<std::uint8_t>(kTransparent, kTransparent + 4));
  EXPECT_EQ(PixelOf(output, 60, 20), PixelOf(input_, 60, 20));
}

TEST_F(FxhostRender, OptionsByNameOrIndexAreTheSame) {
  // The numbers tie each option to its place in the plugin's list: reordering that list breaks
  // these pairs, just as it would change what a numeric setting selects.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"Shape=Circle", "Shape=2"}, {"Shape=Star 5", "Shape=10"}, {"Blur Type=Pixelate", "Blur Type=7"}};
  const Picture rectangle = Rendered({"Left.Crop=0.2", "Blur Area=Everywhere"});
  for (const auto& [byName, byIndex] : pairs) {
    SCOPED_TRACE(byName);
    const Picture named = Rendered({"Left.Crop=0.2", "Blur Area=Everywhere", byName});
    const Picture indexed = Rendered({"Left.Crop=0.2", "Blur Area=Everywhere", byIndex});
    EXPECT_EQ(named.rgba, indexed.rgba);
    // Without this check the test would also pass if both spellings were ignored, since both would
    // then give the plain rectangle.
    EXPECT_NE(named.rgba, rectangle.rgba);
  }
}

TEST_F(FxhostRender, ColoursSetTheWholeGroup) {
  struct Case {
    const char* color;
    std::vector<std::uint8_t> fill;  // straight alpha, as written
  };
  // Six digits mean full alpha; in eight digits the last pair is the alpha, so 80 gives 128.
  const std::vector<Case> cases = {
      {"#ff0000", {255, 0, 0, 255}},
      {"#3366cc", {0x33, 0x66, 0xcc, 255}},
      {"#00ff0080", {0, 255, 0, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    const Picture output =
        Rendered({"Left.Crop=0.5", "Fill Opacity=1", std::string("Fill Color=") + c.color});
    const std::vector<std::uint8_t> fill = PixelOf(output, 5, 5);
    // One step of rounding is allowed per channel. The half-transparent green must still read near
    // 255, so a premultiplied value of about 128 fails.
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(fill[i], c.fill[i], 1) << i;
    EXPECT_EQ(PixelOf(output, 60, 20), PixelOf(input_, 60, 20));
  }
}

TEST_F(FxhostRender, WrongUseNamesTheCulpritAndWritesNothing) {
  struct Case {
    std::vector<std::string> settings;
    std::vector<std::string> extra;
    std::string culprit;
  };
  const std::string missing = directory_.Path("missing.png");
  // The quotes are part of the text searched for, so '0' cannot be matched by some other zero in
  // the message. The last case also passes two inputs, yet the message must contain the path of
  // the missing one.
  const std::vector<Case> cases = {
      {{"Bot Crop=0.5"}, {}, "'Bot Crop'"},    {{"shape=Circle"}, {}, "'shape'"},
      {{"Shape=Blob"}, {}, "'Blob'"},          {{"Shape=Cirle"}, {}, "did you mean 'Circle'?"},
      {{"Pixel Exact=yes"}, {}, "'yes'"},      {{"Blur Amount=lots"}, {}, "'lots'"},
      {{"Fill Color=#12345"}, {}, "'#12345'"}, {{"Blur Amount"}, {}, "'Blur Amount'"},
      {{}, {"--size", "12by3"}, "'12by3'"},    {{}, {"--frames", "0"}, "'0'"},
      {{}, {"--fps", "fast"}, "'fast'"},       {{}, {"--colour", "red"}, "'--colour'"},
      {{}, {"--in", InPath()}, "and 2 are given (--in)"},  // an effect takes one
      {{}, {"--in", missing}, missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.culprit);
    const ProcessResult result = Render(c.settings, c.extra);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find(c.culprit), std::string::npos) << result.err;
    // Comparing the whole listing catches a leftover file of any name, not only out.png.
    EXPECT_EQ(directory_.Entries(), std::vector<std::string>{"in.png"});
  }
}

TEST_F(FxhostRender, FileFailuresNameTheFileAndWriteNothing) {
  std::string error;
  ASSERT_TRUE(fxhost::WritePng(directory_.Path("keep.png"), input_, &error));
  const std::string missing = directory_.Path("missing.png");
  const std::string missingPlugin = directory_.Path("missing plugin.so");
  // The plugin and both paths vary here, so these cases build their own command line instead of
  // using Render, which fixes all three.
  struct Case {
    std::string plugin;
    std::string in;
    std::string out;
    std::string culprit;
  };
  // Each case breaks one thing: the input, the output's directory, the output itself or the
  // plugin. The second reads keep.png, which must still be there afterwards.
  const std::vector<Case> cases = {
      {VM_PLUGIN_PATH, missing, OutPath(), missing},
      {VM_PLUGIN_PATH, directory_.Path("keep.png"), directory_.Path("no/such/dir/out.png"),
       "no/such/dir/out.png"},
      {VM_PLUGIN_PATH, InPath(), directory_.Path(""), directory_.Path("")},  // the directory itself
      {missingPlugin, InPath(), OutPath(), missingPlugin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.culprit);
    const ProcessResult result =
        RunProcess({VM_FXHOST_PATH, "render", c.plugin, "--in", c.in, "--out", c.out});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find(c.culprit), std::string::npos) << result.err;
    EXPECT_EQ(directory_.Entries(), (std::vector<std::string>{"in.png", "keep.png"}));
  }
}

TEST_F(FxhostRender, MissingArgumentsAreNamed) {
  // Each case leaves out one of the three needed arguments: the output, the input, then the
  // plugin.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{VM_PLUGIN_PATH, "--in", InPath()}, "'--out'"},
      {{VM_PLUGIN_PATH, "--out", OutPath()}, "and 0 are given (--in)"},
      {{"--in", InPath(), "--out", OutPath()}, "PLUGIN"},
  };
  for (const auto& [arguments, culprit] : cases) {
    std::vector<std::string> argv = {VM_FXHOST_PATH, "render"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessResult result = RunProcess(argv);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find(culprit), std::string::npos) << result.err;
    EXPECT_EQ(directory_.Entries(), std::vector<std::string>{"in.png"});
  }
}

TEST_F(FxhostRender, UnreadablePictureIsNamed) {
  // The stream below is a temporary that ends with its statement, so the text is flushed and the
  // file closed before the process opens it.
  const std::string text = directory_.Path("text.png");
  { std::ofstream(text) << "not a picture"; }
  const ProcessResult result =
      RunProcess({VM_FXHOST_PATH, "render", VM_PLUGIN_PATH, "--in", text, "--out", OutPath()});
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.err.find("'" + text + "'"), std::string::npos) << result.err;
  EXPECT_EQ(directory_.Entries(), (std::vector<std::string>{"in.png", "text.png"}));
}

// Values a host's controls could never send are clamped as the plugin clamps them, and two
// settings of one parameter render as the last; stderr says so once for each.
TEST_F(FxhostRender, ClampedAndRepeatedSettingsAreReportedOnce) {
  // Rotation is clamped, not wrapped: 400 becomes 180, where wrapping would give 40.
  const std::vector<std::string> settings = {"Blur Area=Everywhere", "Blur Amount=5",  "Shape=Star 5",
                                             "Rotation=400",         "Invert.Mask=on", "Invert.Mask=off"};
  // Render is called directly because Rendered expects an empty stderr.
  const ProcessResult result = Render(settings);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> notes = {
      "fxhost render: 'Blur Amount' 5 is outside its range 0 to 1; the plugin gets 1\n",
      "fxhost render: 'Rotation' 400 is outside its range -180 to 180; the plugin gets 180\n",
      "fxhost render: 'Invert.Mask' is set twice, by 'Invert.Mask=on' and then by 'Invert.Mask=off'; the "
      "last "
      "wins\n"};
  std::string expected;
  for (const std::string& note : notes) expected += note;
  // Full equality fixes the wording, the order and the count of the notes, so a repeated or an
  // additional line fails.
  EXPECT_EQ(result.err, expected);
  Picture clamped;
  std::string error;
  // This must be read before the next render, which overwrites out.png.
  ASSERT_TRUE(fxhost::ReadPng(OutPath(), kAnySide, &clamped, &error)) << error;
  // Invert.Mask is left out here, so the match also relies on off, the last value set above, being
  // its default.
  const Picture inRange = Rendered({"Blur Area=Everywhere", "Blur Amount=1", "Shape=Star 5", "Rotation=180"});
  EXPECT_EQ(clamped.rgba, inRange.rgba);
}

// A picture file that claims more pixels than a texture can hold is refused at once, before its
// pixels take memory: a few dozen bytes claiming 60000 x 60000 would otherwise ask for gigabytes.
TEST_F(FxhostRender, PicturesLargerThanATextureAreRefusedUnread) {
  // The later claims break the limit on one side only. 70000 x 8 is just 560000 pixels, so a check
  // of the total pixel count alone would let it through.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> claims = {
      {60000, 60000}, {70000, 8}, {8, 1000000}};
  for (const auto& [width, height] : claims) {
    const std::string claim = std::to_string(width) + " x " + std::to_string(height);
    SCOPED_TRACE(claim);
    const std::string path = directory_.Path("claim.png");
    WriteClaimingPng(path, width, height);
    const ProcessResult result =
        RunProcess({VM_FXHOST_PATH, "render", VM_PLUGIN_PATH, "--in", path, "--out", OutPath()});
    // The code must be exactly 1, where the other failure tests accept any nonzero exit.
    EXPECT_EQ(result.exitCode, 1);
    // The searched text stops before the limit itself, so the test does not fix that number.
    EXPECT_NE(result.err.find("'" + path + "' claims " + claim + " pixels; pictures may have sides up to "),
              std::string::npos)
        << result.err;
    // The listing is in name order: claim.png comes first although it was written after in.png.
    EXPECT_EQ(directory_.Entries(), (std::vector<std::string>{"claim.png", "in.png"}));
  }
}

TEST(FxhostTestPicture, WritesTheTestPictureAtTheAskedSize) {
  ScratchDirectory directory;
  const std::vector<std::pair<std::vector<std::string>, std::pair<int, int>>> cases = {
      {{}, {fxhost::kTestPictureWidth, fxhost::kTestPictureHeight}}, {{"--size", "320x200"}, {320, 200}}};
  for (const auto& [extra, size] : cases) {
    std::vector<std::string> argv = {VM_FXHOST_PATH, "testpicture", "--out", directory.Path("test.png")};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const ProcessResult result = RunProcess(argv);
    // Both rounds write test.png, so going on after a failed second run could read the first
    // round's picture.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Picture picture;
    std::string error;
    ASSERT_TRUE(fxhost::ReadPng(directory.Path("test.png"), kAnySide, &picture, &error)) << error;
    // The expected picture is drawn in this process by the library function, so the command must
    // write exactly what that function makes for the size.
    EXPECT_EQ(picture.rgba, fxhost::MakeTestPicture(size.first, size.second).rgba);
  }
  // A size alone is not enough: without --out the command must fail and name the option.
  const ProcessResult result = RunProcess({VM_FXHOST_PATH, "testpicture", "--size", "320x200"});
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.err.find("--out"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace vmtest
