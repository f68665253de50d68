// The memory budget as --max-memory takes it and says it, and the estimates it is held to.
#include "fxhost/pictures/memory_budget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A suffix multiplies by a power of 1024 in either letter case, and a fraction is allowed as long
// as the result is at least one byte: "1.5g" is 1.5 x 2^30, which is 3 x 2^29, while "0.1" has no
// suffix and comes to less than a byte.
TEST(MemoryBudget, SizesAsTheOptionTakesThem) {
  struct Case {
    const char* text;
    bool read;
    std::uint64_t bytes;
  };
  const std::vector<Case> cases = {
      {"2G", true, std::uint64_t{2} << 30},
      {"1.5g", true, std::uint64_t{3} << 29},
      {"512M", true, std::uint64_t{1} << 29},
      {"64k", true, 65536},
      {"3T", true, std::uint64_t{3} << 40},
      {"1000", true, 1000},
      {"0", false, 0},
      {"-1G", false, 0},
      {"G", false, 0},
      {"2GB", false, 0},
      {"1e30", false, 0},
      {"0.1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The 7 is a value none of the cases expects, so a refused text that wrote to the output
    // anyway would show up below.
    std::uint64_t bytes = 7;
    EXPECT_EQ(fxhost::ParseMemorySize(c.text, &bytes), c.read);
    EXPECT_EQ(bytes, c.read ? c.bytes : 7);
  }
}

TEST(MemoryBudget, EstimatesAndTheirRefusal) {
  EXPECT_EQ(fxhost::MemoryText(std::uint64_t{2} << 30), "2 GiB");
  EXPECT_EQ(fxhost::MemoryText(std::uint64_t{3} << 29), "1.5 GiB");
  EXPECT_EQ(fxhost::MemoryText(100), "100 bytes");
  // 16-bit RGBA stores 8 bytes a pixel: twice that and 8 more while it is decoded.
  EXPECT_EQ(fxhost::DecodingBytes(1000, 8), 24000u);
  // With these numbers the sum is 40 + 64 + 1600 = 1704 bytes.
  EXPECT_EQ(fxhost::DrawingBytes(10, 16, 100), 10u * 4 + 16 * 4 + 100 * 16);
  // 16384 x 16384 is 2^28 pixels, and at 16 bytes each that makes 2^32 bytes, the "4 GiB" of the
  // message below.
  const std::uint64_t output = fxhost::DrawingBytes(0, 0, std::uint64_t{16384} * 16384);
  std::string error;
  // The budget is inclusive: an estimate equal to it passes.
  EXPECT_TRUE(fxhost::CheckMemory(output, output, "that", &error));
  EXPECT_FALSE(
      fxhost::CheckMemory(output, fxhost::kDefaultMemoryBudget, "an output of 16384 x 16384", &error));
  EXPECT_EQ(error, "an output of 16384 x 16384 takes about 4 GiB, more than fxhost's memory budget of 2 GiB");
}

}  // namespace
