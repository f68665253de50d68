// Clips through ffmpeg and ffprobe as fxhost render reads and writes them, and what each way of
// ending leaves behind: a probe, a reader read to its end or closed before it, a writer finished
// or abandoned all leave no child to wait for and no descriptor open, and only a finished writer
// leaves a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/clips/clip_probe.h"
#include "fxhost/clips/clip_reader.h"
#include "fxhost/clips/clip_writer.h"
#include "tests/support/child_census.h"
#include "tests/support/clip_tools.h"
#include "tests/support/scratch_directory.h"

namespace {

using fxhost::ClipInfo;
using fxhost::Picture;
using vmtest::NoChildren;
using vmtest::OpenDescriptors;

constexpr int kWidth = 32;
constexpr int kHeight = 18;
constexpr int kFrames = 10;

class ClipIo : public ::testing::Test {
 protected:
  void SetUp() override {
    const vmtest::ProcessResult made = vmtest::RunFfmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=32x18:rate=10:duration=1", "-c:v", "ffv1", "-y", ClipPath()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    descriptors_ = OpenDescriptors();
  }

  // Nothing of a clip's programs stays once their owner is done with them.
  void ExpectNothingLeft() const {
    EXPECT_TRUE(NoChildren());
    EXPECT_EQ(OpenDescriptors(), descriptors_);
  }

  std::string ClipPath() const { return directory_.Path("clip.mkv"); }

  ClipInfo Probed() const {
    ClipInfo info;
    std::string error;
    EXPECT_TRUE(fxhost::ProbeClip(ClipPath(), &info, &error)) << error;
    return info;
  }

  vmtest::ScratchDirectory directory_;
  long descriptors_ = 0;
};

TEST_F(ClipIo, AProbeLeavesNothing) {
  const ClipInfo info = Probed();
  EXPECT_EQ(info.width, kWidth);
  EXPECT_EQ(info.height, kHeight);
  EXPECT_EQ(info.rate.text, "10/1");
  ExpectNothingLeft();
}

TEST_F(ClipIo, AReaderReadToTheEndOrClosedBeforeItLeavesNothing) {
  const ClipInfo info = Probed();
  for (const int wanted : {kFrames + 1, 1}) {
    SCOPED_TRACE(wanted == 1 ? "closed after one frame" : "read to the end");
    fxhost::ClipReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(ClipPath(), info, info.rate, {}, &error)) << error;
    int frames = 0;
    Picture frame;
    while (frames < wanted && reader.Next(&frame, &error)) {
      EXPECT_EQ(frame.width, kWidth);
      EXPECT_EQ(frame.height, kHeight);
      ++frames;
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(frames, std::min(wanted, kFrames));
    if (frames < kFrames) reader.Close();
    ExpectNothingLeft();
  }
}

TEST_F(ClipIo, AFinishedWriterLeavesTheClipAndAnAbandonedOneNothing) {
  const ClipInfo info = Probed();
  const Picture frame{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4, 128)};
  for (const bool finished : {true, false}) {
    SCOPED_TRACE(finished ? "finished" : "abandoned");
    const std::string path = directory_.Path(finished ? "finished.mkv" : "abandoned.mkv");
    fxhost::ClipWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open({path, kWidth, kHeight, info.rate, "ffv1", {}, "", {}, {}, false, ""}, &error))
        << error;
    EXPECT_TRUE(writer.Write(frame, &error)) << error;
    if (finished) {
      EXPECT_TRUE(writer.Finish(&error)) << error;
    } else {
      writer.Abandon();
    }
    ExpectNothingLeft();
  }
  EXPECT_EQ(directory_.Entries(), (std::vector<std::string>{"clip.mkv", "finished.mkv"}));
  EXPECT_EQ(vmtest::DescribeClip(directory_.Path("finished.mkv")).frames, 1);
}

}  // namespace
