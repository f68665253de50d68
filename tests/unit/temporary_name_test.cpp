// The temporary name beside a result: the extension stays last, and a result name that fits the
// longest file name never fails for its temporary one, cut at a whole UTF-8 character.
#include "fxhost/platform/temporary_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using fxhost::kMaxNameBytes;
using fxhost::TemporaryPath;

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

TEST(TemporaryName, TheExtensionStaysLastBesideTheResult) {
  EXPECT_EQ(TemporaryPath("out/clip.mp4", 42), "out/clip.partial-42.mp4");
  EXPECT_EQ(TemporaryPath("look.json", 7), "look.partial-7.json");
  EXPECT_EQ(TemporaryPath("/a b/frame", 7), "/a b/frame.partial-7");
}

TEST(TemporaryName, LongNamesAreCutToFit) {
  for (const size_t length : {kMaxNameBytes - 4, kMaxNameBytes - 20, size_t{100}}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length, 'x') + ".mp4";
    const std::string temporary = FileName(TemporaryPath("dir/" + name, 123456));
    EXPECT_LE(temporary.size(), kMaxNameBytes);
    EXPECT_EQ(temporary.substr(temporary.size() - 20), "x.partial-123456.mp4");
  }
  // Two-byte characters are kept whole: the cut never splits one.
  const std::string accented = [] {
    std::string text;
    for (int i = 0; i < 125; ++i) text += "\xc3\xa9";
    return text;
  }();
  const std::string temporary = FileName(TemporaryPath(accented + ".mkv", 99));
  EXPECT_LE(temporary.size(), kMaxNameBytes);
  const std::string stem = temporary.substr(0, temporary.find(".partial-"));
  EXPECT_EQ(stem.size() % 2, 0u);
  EXPECT_EQ(stem, accented.substr(0, stem.size()));
}

}  // namespace
