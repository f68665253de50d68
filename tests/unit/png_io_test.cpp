// PNG files in every colour form read as RGBA8, written whole or not at all; and the alpha
// conversions between files and textures.
#include "fxhost/pictures/png_io.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <string>
#include <vector>

#include "fxhost/pictures/picture_alpha.h"
#include "tests/support/png_claim.h"
#include "tests/support/scratch_directory.h"

namespace {

using fxhost::Picture;

// The limit for tests in which size is not the subject: their pictures are a few pixels wide. The
// claims test uses it as a real limit too, where a side of 60000 exceeds it.
constexpr int kAnySide = 16384;

// Writes raw samples in the given libpng format, bypassing the code under test.
void WriteRawPng(const std::string& path, int width, int height, png_uint_32 format, const void* samples) {
  // Zeroed first, since libpng reads fields not set below, such as flags and the colormap count,
  // and expects zero where nothing is asked for. The version has to be set before the write call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  // The zeros keep 16-bit samples from being cut to 8 bits and take the rows as tightly packed. A
  // failed ASSERT returns from this helper alone, so the calling test still goes on to its read.
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, samples, 0, nullptr), 0) << image.message;
}

TEST(PngIo, WrittenPicturesReadBackExactly) {
  vmtest::ScratchDirectory directory;
  // The alphas are 255, 0, 128 and 1 as well as opaque black and clear pixels. The pixel 10, 20,
  // 30 at alpha 0 would come back as zeros if writing or reading premultiplied, so equality shows
  // that hidden colour survives.
  Picture picture{
      3, 2, {0, 1, 2, 255, 10, 20, 30, 0, 255, 255, 255, 128, 7, 8, 9, 1, 100, 0, 0, 255, 0, 0, 0, 0}};
  std::string error;
  ASSERT_TRUE(fxhost::WritePng(directory.Path("out.png"), picture, &error)) << error;
  Picture read;
  ASSERT_TRUE(fxhost::ReadPng(directory.Path("out.png"), kAnySide, &read, &error)) << error;
  EXPECT_EQ(read.width, 3);
  EXPECT_EQ(read.height, 2);
  EXPECT_EQ(read.rgba, picture.rgba);
  // The listing holds one name, so a successful write leaves no temporary file beside the picture.
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{"out.png"});
}

TEST(PngIo, EveryColourFormReadsAsRgba8) {
  struct Case {
    const char* label;
    png_uint_32 format;
    std::vector<png_uint_16> samples;  // one 2 x 1 picture; 8-bit forms use the low byte
    std::vector<std::uint8_t> rgba;
  };
  // Grey is copied to three channels and an absent alpha becomes 255. The 16-bit cases use just 0
  // and 65535, because linear samples pass through the sRGB curve on their way to 8 bits and these
  // two ends map to 0 and 255 whatever the curve does between them.
  const std::vector<Case> cases = {
      {"grey", PNG_FORMAT_GRAY, {0, 200}, {0, 0, 0, 255, 200, 200, 200, 255}},
      {"grey and alpha", PNG_FORMAT_GA, {90, 255, 30, 0}, {90, 90, 90, 255, 30, 30, 30, 0}},
      {"rgb", PNG_FORMAT_RGB, {1, 2, 3, 250, 251, 252}, {1, 2, 3, 255, 250, 251, 252, 255}},
      {"bgra", PNG_FORMAT_BGRA, {3, 2, 1, 255, 30, 20, 10, 255}, {1, 2, 3, 255, 10, 20, 30, 255}},
      {"16-bit rgba",
       PNG_FORMAT_LINEAR_RGB_ALPHA,
       {0, 65535, 0, 65535, 65535, 65535, 65535, 65535},
       {0, 255, 0, 255, 255, 255, 255, 255}},
      {"16-bit grey", PNG_FORMAT_LINEAR_Y, {0, 65535}, {0, 0, 0, 255, 255, 255, 255, 255}},
  };
  vmtest::ScratchDirectory directory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = directory.Path(std::string(c.label) + ".png");
    // The linear flag marks the formats whose components are 16 bits wide, so their samples can be
    // handed over as they are.
    if (c.format & PNG_FORMAT_FLAG_LINEAR) {
      WriteRawPng(path, 2, 1, c.format, c.samples.data());
    } else {
      // Narrows each sample to one byte, which loses nothing as the 8-bit cases stay within 255.
      // Passed unnarrowed on a little-endian machine, the grey samples 0, 200 would be read as the
      // bytes 0, 0.
      const std::vector<std::uint8_t> bytes(c.samples.begin(), c.samples.end());
      WriteRawPng(path, 2, 1, c.format, bytes.data());
    }
    Picture read;
    std::string error;
    ASSERT_TRUE(fxhost::ReadPng(path, kAnySide, &read, &error)) << error;
    EXPECT_EQ(read.width, 2);
    EXPECT_EQ(read.height, 1);
    EXPECT_EQ(read.rgba, c.rgba);
  }
}

TEST(PngIo, PalettePicturesReadAsRgba8) {
  vmtest::ScratchDirectory directory;
  // Two entries of three bytes each, without alpha, so the pixels read back must get alpha 255.
  const std::uint8_t colormap[] = {255, 0, 0, 0, 0, 255};  // red, blue
  // One byte per pixel, rows packed: blue, red in the first row and red, blue in the second. The
  // two rows differ, so a swapped row or palette entry shows in the result.
  const std::uint8_t indices[] = {1, 0, 0, 1};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  // Tells libpng how many entries to take from the colormap; a larger count would read past the
  // six bytes of the array.
  image.colormap_entries = 2;
  const std::string path = directory.Path("palette.png");
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, indices, 0, colormap), 0) << image.message;
  Picture read;
  std::string error;
  ASSERT_TRUE(fxhost::ReadPng(path, kAnySide, &read, &error)) << error;
  EXPECT_EQ(read.rgba,
            (std::vector<std::uint8_t>{0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST(PngIo, FailuresNameTheFileAndLeaveNothing) {
  vmtest::ScratchDirectory directory;
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read below.
  std::ofstream(directory.Path("text.png")) << "not a picture";
  // Filled in advance, so that the check after the loop can tell an untouched picture from one
  // that a failed read cleared or half filled.
  Picture picture{1, 1, {1, 2, 3, 4}};
  std::string error;
  for (const std::string& path : {directory.Path("missing.png"), directory.Path("text.png")}) {
    EXPECT_FALSE(fxhost::ReadPng(path, kAnySide, &picture, &error));
    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
  }
  EXPECT_EQ(picture.rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));

  for (const std::string& path : {directory.Path("no/such/dir.png"), directory.Path("")}) {
    EXPECT_FALSE(fxhost::WritePng(path, picture, &error));
    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
  }
  // The one file is the text this test put there: the failed writes made neither a picture nor the
  // missing directories.
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{"text.png"});
}

// A file of a few dozen bytes may claim any size; a claim beyond the limit is refused before the
// pixels are decoded, so that the refusal takes no memory and no time.
TEST(PngIo, SizesBeyondTheLimitAreRefusedUnread) {
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    int limit;
    const char* claim;  // "" when the size is within the limit
  };
  // The second and third cases exceed the limit by one on a single side, width and then height, so
  // both sides have to be compared. The last would need 1000000 x 1000000 x 4 bytes, which is
  // 4,000,000,000,000 and no longer fits in 32 bits.
  const std::vector<Case> cases = {
      {60000, 60000, kAnySide, "60000 x 60000"},
      {16385, 1, 16384, "16385 x 1"},
      {1, 4097, 4096, "1 x 4097"},
      {1000000, 1000000, kAnySide, "1000000 x 1000000"},
  };
  vmtest::ScratchDirectory directory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claim);
    const std::string path = directory.Path("claim.png");
    vmtest::WriteClaimingPng(path, c.width, c.height);
    Picture picture;
    std::string error;
    EXPECT_FALSE(fxhost::ReadPng(path, c.limit, &picture, &error));
    EXPECT_NE(error.find(c.claim), std::string::npos) << error;
    EXPECT_NE(error.find("up to " + std::to_string(c.limit)), std::string::npos) << error;
    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
    // Still empty after the refusal, so no pixel buffer was handed out for the claimed size.
    EXPECT_TRUE(picture.rgba.empty());
  }
}

TEST(PngIo, PicturesAtTheLimitAreRead) {
  vmtest::ScratchDirectory directory;
  const Picture picture{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 200)};
  std::string error;
  ASSERT_TRUE(fxhost::WritePng(directory.Path("limit.png"), picture, &error)) << error;
  Picture read;
  // The limit is inclusive: a width of 4 passes a limit of 4. With 3 below, the height of 2 would
  // fit but the width does not, and the read is refused.
  EXPECT_TRUE(fxhost::ReadPng(directory.Path("limit.png"), 4, &read, &error)) << error;
  EXPECT_EQ(read.rgba, picture.rgba);
  EXPECT_FALSE(fxhost::ReadPng(directory.Path("limit.png"), 3, &read, &error));
}

// What a file's chunks say before anything is decoded: the inflated length of its rows (each
// interlace pass's rows with their filter byte), and the checksums they are checked by.
TEST(PngIo, TheFileIsMeasuredAndCheckedUndecoded) {
  vmtest::ScratchDirectory directory;
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    std::uint8_t depth;
    std::uint8_t type;
    bool interlaced;
    // The sum over all rows, one filter byte included for each. The expected values are written as
    // sums to show the rows they come from.
    std::uint64_t inflated;
    int stored;
    const char* form;
  };
  // Rows are rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes, and the stored size of
  // such a pixel counts as 1, not 0. Interlacing costs extra filter bytes: the 3 x 2 grey picture
  // needs 10 bytes, where two plain rows would need 2 * (1 + 3) = 8.
  const std::vector<Case> cases = {
      {3, 2, 8, 6, false, 2 * (1 + 12), 4, "8-bit RGBA"},
      {3, 2, 16, 2, false, 2 * (1 + 18), 6, "16-bit RGB"},
      {10, 1, 1, 0, false, 1 + 2, 1, "1-bit grey"},
      // Adam7 passes of a 3 x 2 picture: (0, 0), (2, 0) and (0, 1), (1, 0), (1, 1) and (2, 1), one
      // row each: 1 + 1 + 1 + 3 bytes of 1, 1, 1, 3 pixels with filter bytes.
      {3, 2, 8, 0, true, (1 + 1) + (1 + 1) + (1 + 1) + (1 + 3), 1, "8-bit grey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Filled by hand rather than read: the three functions work from these five header fields,
    // with no pixel data.
    fxhost::PngFile file;
    file.width = c.width;
    file.height = c.height;
    file.bitDepth = c.depth;
    file.colorType = c.type;
    file.interlaced = c.interlaced;
    EXPECT_EQ(fxhost::InflatedLength(file), c.inflated);
    EXPECT_EQ(fxhost::StoredBytesPerPixel(file), c.stored);
    EXPECT_EQ(fxhost::PngFormText(file), c.form);
  }
  const std::string iend = "IEND";
  // A PNG's end chunk has no data, and a chunk's CRC covers its type and data, so the four letters
  // alone give the checksum stored there.
  EXPECT_EQ(fxhost::Crc32(reinterpret_cast<const std::uint8_t*>(iend.data()), iend.size()), 0xAE426082u);
  const std::string word = "Wikipedia";
  // The low half, 0x0398, is 920: the starting value 1 plus the byte sum 919.
  EXPECT_EQ(fxhost::Adler32(reinterpret_cast<const std::uint8_t*>(word.data()), word.size()), 0x11E60398u);
}

TEST(PictureAlpha, PremultiplyAndBack) {
  struct Case {
    std::uint8_t straight[4];
    std::uint8_t premultiplied[4];
  };
  // Products are rounded to the nearest: 128 at alpha 128 is 64.25 and becomes 64. Alpha itself
  // stays as it is, and alpha 0 clears the colour, which cannot be recovered afterwards.
  const std::vector<Case> cases = {
      {{10, 128, 255, 255}, {10, 128, 255, 255}},
      {{200, 100, 50, 0}, {0, 0, 0, 0}},
      {{255, 128, 0, 128}, {128, 64, 0, 128}},
      {{255, 255, 255, 1}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    // The inner braces hold two pointers, which cannot be bytes, so they select the vector's range
    // constructor and copy the four samples.
    Picture picture{1, 1, {c.straight, c.straight + 4}};
    fxhost::Premultiply(&picture);
    EXPECT_EQ(picture.rgba, std::vector<std::uint8_t>(c.premultiplied, c.premultiplied + 4));
  }
  // Back to straight: exact where the alpha keeps the precision, black where there is none.
  Picture picture{4, 1, {10, 128, 255, 255, 0, 0, 0, 0, 128, 64, 0, 128, 9, 200, 255, 10}};
  // In the last pixel 9 * 255 / 10 is 229.5 and rounds to 230, while 200 would become 5100 and is
  // held at 255. Colours larger than their alpha therefore saturate instead of wrapping round.
  fxhost::Unpremultiply(&picture);
  EXPECT_EQ(picture.rgba,
            (std::vector<std::uint8_t>{10, 128, 255, 255, 0, 0, 0, 0, 255, 128, 0, 128, 230, 255, 255, 10}));
}

}  // namespace
