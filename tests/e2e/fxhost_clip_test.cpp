// fxhost render with clips, as a user runs it: a tiny generated clip with sound through a
// keyframed preset keeps its frame count, size, rate and sound; each frame equals fxhost's
// single-picture render of the same input frame at the same host time; and every way ffmpeg or
// the clip can fail is named, with a failure exit and nothing left at the result.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fxhost/pictures/png_io.h"
#include "tests/support/clip_tools.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_directory.h"

namespace vmtest {
namespace {

using fxhost::Picture;

constexpr int kWidth = 64;
constexpr int kHeight = 36;
constexpr int kFrames = 10;  // one second at 10 frames per second
constexpr int kAnySide = 16384;

// Keys at 0, 0.3 and 0.5 s (frames 0, 3 and 5); the crop edge moves between them, the shape holds.
// The outside is filled opaque, so the frames need no alpha to compare.
constexpr const char* kPreset = R"({
  "format": "fxhost preset", "version": 1, "plugin": "OV03",
  "parameters": {
    "Left.Crop": [[0, 0.0], [0.5, 0.25], [0.8, 0.5]],
    "Shape": [[0, "Rectangle"], [0.3, "Circle"]],
    "Pixel Exact": "off",
    "Fill Opacity": 1,
    "Fill Color": [[0, "#203040ff"], [1, "#c08020ff"]],
    "Blur Area": "Outside Crop",
    "Blur Type": "Box"
  }
})";

class FxhostClip : public ::testing::Test {
 protected:
  void SetUp() override {
    // RGB frames stored losslessly, so that decoding them gives the same pixels everywhere.
    const ProcessResult made = RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x36:rate=10:duration=1", "-f",
                                          "lavfi", "-i", "sine=frequency=440:duration=1", "-c:v", "ffv1",
                                          "-pix_fmt", "bgr0", "-c:a", "aac", "-y", ClipPath()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::ofstream(PresetPath()) << kPreset;
  }

  std::string ClipPath() const { return directory_.Path("clip.mkv"); }
  std::string PresetPath() const { return directory_.Path("preset.json"); }

  ProcessResult Render(const std::string& in, const std::string& out, const std::vector<std::string>& extra,
                       const std::vector<std::string>& environment = {}) const {
    std::vector<std::string> argv = {VM_FXHOST_PATH, "render", VM_PLUGIN_PATH, "--in",      in,
                                     "--out",        out,      "--preset",     PresetPath()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunProcess(argv, environment);
  }

  // Input frame `index` as a PNG, rendered by fxhost as a picture at that frame's host time.
  Picture RenderedPicture(int index) const {
    const std::string frame = directory_.Path("frame.png");
    const std::string result = directory_.Path("rendered.png");
    const ProcessResult extracted =
        RunFfmpeg({"-i", ClipPath(), "-vf", "select=eq(n\\," + std::to_string(index) + ")", "-frames:v", "1",
                   "-pix_fmt", "rgba", "-y", frame});
    EXPECT_EQ(extracted.exitCode, 0) << extracted.err;
    const ProcessResult rendered =
        Render(frame, result, {"--frames", std::to_string(index + 1), "--fps", "10", "--quiet"});
    EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
    Picture picture;
    std::string error;
    EXPECT_TRUE(fxhost::ReadPng(result, kAnySide, &picture, &error)) << error;
    std::filesystem::remove(frame);
    std::filesystem::remove(result);
    return picture;
  }

  ScratchDirectory directory_;
};

TEST_F(FxhostClip, FramesSizeRateAndSoundAreKeptAndEachFrameIsTheSinglePictureRender) {
  const std::string out = directory_.Path("out.mkv");
  const ProcessResult result = Render(ClipPath(), out, {"--codec", "ffv1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Standard error is no terminal here: a line per tenth, then the closing line.
  EXPECT_EQ(result.err.rfind("frame=    1/10 (10%) fps=", 0), 0u) << result.err;
  EXPECT_NE(result.err.find("\nframe=   10/10 (100%) fps="), std::string::npos) << result.err;
  const ClipFacts facts = DescribeClip(out);
  EXPECT_EQ(facts.frames, kFrames);
  EXPECT_EQ(facts.width, kWidth);
  EXPECT_EQ(facts.height, kHeight);
  EXPECT_EQ(facts.rate, "10/1");
  EXPECT_EQ(facts.audioCodec, "aac");
  const std::vector<Picture> frames = DecodeFrames(out, kWidth, kHeight);
  ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
  // At the first key, between keys, at a key where the shape changes, at a key, after the last.
  for (int index : {0, 2, 3, 5, 9}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(RenderedPicture(index).rgba, frames[static_cast<size_t>(index)].rgba);
  }
  EXPECT_NE(frames[0].rgba, frames[5].rgba);  // the keys changed something
  EXPECT_EQ(directory_.Entries(), (std::vector<std::string>{"clip.mkv", "out.mkv", "preset.json"}));
}

TEST_F(FxhostClip, RangeRateSizeAndFramesAsAsked) {
  struct Case {
    std::vector<std::string> extra;
    std::string out;
    ClipFacts facts;
  };
  const std::vector<Case> cases = {
      {{"--start", "0.5"}, "a.mkv", {5, kWidth, kHeight, "10/1", "aac"}},
      {{"--duration", "0.3"}, "b.mkv", {3, kWidth, kHeight, "10/1", "aac"}},
      {{"--fps", "5"}, "c.mkv", {5, kWidth, kHeight, "5/1", "aac"}},
      {{"--frames", "4", "--size", "32x18"}, "d.mp4", {4, 32, 18, "10/1", "aac"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const std::vector<std::string> codec =
        c.out == "d.mp4" ? std::vector<std::string>{} : std::vector<std::string>{"--codec", "ffv1"};
    std::vector<std::string> extra = c.extra;
    extra.insert(extra.end(), codec.begin(), codec.end());
    extra.push_back("--quiet");
    const ProcessResult result = Render(ClipPath(), directory_.Path(c.out), extra);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const ClipFacts facts = DescribeClip(directory_.Path(c.out));
    EXPECT_EQ(facts.frames, c.facts.frames);
    EXPECT_EQ(facts.width, c.facts.width);
    EXPECT_EQ(facts.height, c.facts.height);
    EXPECT_EQ(facts.rate, c.facts.rate);
    EXPECT_EQ(facts.audioCodec, c.facts.audioCodec);
  }
}

// A picture becomes a clip of the asked length, with the keys moving over it; a clip's last frame
// becomes a picture.
TEST_F(FxhostClip, PicturesBecomeClipsAndClipsPictures) {
  const std::string last = directory_.Path("last.png");
  ProcessResult result = Render(ClipPath(), last, {"--quiet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  Picture picture;
  std::string error;
  ASSERT_TRUE(fxhost::ReadPng(last, kAnySide, &picture, &error)) << error;
  EXPECT_EQ(picture.width, kWidth);
  const std::string moving = directory_.Path("moving.mkv");
  result = Render(last, moving, {"--duration", "0.6", "--fps", "10", "--codec", "ffv1", "--quiet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const ClipFacts facts = DescribeClip(moving);
  EXPECT_EQ(facts.frames, 6);
  EXPECT_EQ(facts.audioCodec, "");
  const std::vector<Picture> frames = DecodeFrames(moving, kWidth, kHeight);
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_NE(frames[0].rgba, frames[5].rgba);
}

// Keyframed values in a clip against values worked out here, apart from fxhost's tracks: the top
// crop moves linearly from 0 at 0 s to 0.9 at 0.9 s and holds, so frame i (host time i / 10) has
// the red fill above round(crop x 36) rows from the top ("Pixel Exact" snaps to whole pixels).
TEST_F(FxhostClip, KeyframedValuesMoveAsTheKeysSay) {
  std::ofstream(PresetPath()) << R"({"format": "fxhost preset", "version": 1, "plugin": "OV03",
    "parameters": {"Top.Crop": [[0, 0.0], [0.9, 0.9]], "Fill Opacity": 1, "Fill Color": "#ff0000ff"}})";
  const std::string out = directory_.Path("out.mkv");
  const ProcessResult result = Render(ClipPath(), out, {"--codec", "ffv1", "--quiet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Picture> frames = DecodeFrames(out, kWidth, kHeight);
  ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
  const auto isRed = [](const std::uint8_t* pixel) {
    return pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 0 && pixel[3] == 255;
  };
  for (int index = 0; index < kFrames; ++index) {
    SCOPED_TRACE(index);
    const double time = index / 10.0;
    const double crop = time < 0.9 ? 0.9 * time / 0.9 : 0.9;
    const int rows = static_cast<int>(std::floor(crop * kHeight + 0.5));
    int red = 0;
    while (red < kHeight) {
      bool whole = true;
      for (int x = 0; x < kWidth; ++x) whole = whole && isRed(frames[static_cast<size_t>(index)].At(x, red));
      if (!whole) break;
      ++red;
    }
    EXPECT_EQ(red, rows);
  }
}

// Relative names that ffmpeg would otherwise take for a protocol are read and written as files.
TEST_F(FxhostClip, NamesLikeProtocolsAreLocalFiles) {
  std::filesystem::copy_file(ClipPath(), directory_.Path("http:clip.mkv"));
  const ProcessResult result = RunProcess(
      {"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" render \"$3\" --in http:clip.mkv --out pipe:1.mkv --quiet",
       "sh", directory_.Path(), VM_FXHOST_PATH, VM_PLUGIN_PATH});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(DescribeClip(directory_.Path("pipe:1.mkv")).frames, kFrames);
}

class FxhostClipFailure : public FxhostClip {
 protected:
  // A directory with an "ffmpeg" that runs the decoder's script when it is asked to decode
  // ("pipe:1" among its arguments), the encoder's when asked to encode ("pipe:0"), and the real
  // ffmpeg when its script is empty or goes on; ffprobe stays the real one.
  std::vector<std::string> FakeFfmpeg(const std::string& name, const std::string& decoder,
                                      const std::string& encoder) const {
    const std::string bin = fakes_.Path(name);
    std::filesystem::create_directories(bin);
    const std::string script = bin + "/ffmpeg";
    std::ofstream(script) << "#!/bin/sh\ncase \"$*\" in\n"
                          << "  *pipe:1*) " << (decoder.empty() ? ":" : decoder) << " ;;\n"
                          << "  *pipe:0*) " << (encoder.empty() ? ":" : encoder) << " ;;\n"
                          << "esac\nexec " << ProgramPath("ffmpeg") << " \"$@\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return {"PATH=" + bin + ":" + std::string(std::getenv("PATH"))};
  }

  ScratchDirectory fakes_;
};

TEST_F(FxhostClipFailure, EveryFailureIsNamedAndLeavesNothing) {
  const std::string text = directory_.Path("notes.txt");
  std::ofstream(text) << "not a clip";
  const std::string out = directory_.Path("out.mkv");
  struct Case {
    std::string in;
    std::vector<std::string> extra;
    std::vector<std::string> environment;
    std::string message;
  };
  const std::vector<Case> cases = {
      {ClipPath(),
       {},
       {"PATH=/nonexistent"},
       "cannot run 'ffprobe': it is not on PATH: install the ffmpeg package, or name the program with the "
       "environment variable FXHOST_FFPROBE"},
      {text, {}, {}, "'" + text + "' is neither a PNG nor a clip that ffprobe reads: "},
      {directory_.Path("none.mkv"), {}, {}, "cannot read '" + directory_.Path("none.mkv") + "'"},
      {ClipPath(),
       {},
       FakeFfmpeg("dies", "echo decoder broke >&2; head -c 5000 /dev/zero; exit 1", ""),
       "ffmpeg could not decode '" + ClipPath() + "': decoder broke"},
      {ClipPath(),
       {},
       FakeFfmpeg("short", "head -c 5000 /dev/zero; exit 0", ""),
       "ffmpeg stopped inside frame 1 of '" + ClipPath() + "' (5000 of 9216 bytes)"},
      {ClipPath(),
       {},
       FakeFfmpeg("fails", "", "head -c 20000 >/dev/null; echo encoder broke >&2; exit 1"),
       "ffmpeg could not write '" + out + "': encoder broke"},
      {ClipPath(),
       {},
       FakeFfmpeg("killed", "", "kill -9 $$"),
       "ffmpeg could not write '" + out + "': ffmpeg was killed by signal 9"},
      {ClipPath(), {"--start", "5"}, {}, "ffmpeg decoded no frame of '" + ClipPath() + "'"},
      {ClipPath(),
       {"--codec", "nosuchcodec"},
       {},
       "ffmpeg could not write '" + out + "': Unknown encoder 'nosuchcodec'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> extra = c.extra;
    extra.push_back("--quiet");
    const ProcessResult result = Render(c.in, out, extra, c.environment);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("fxhost render: " + c.message), std::string::npos) << result.err;
    EXPECT_EQ(directory_.Entries(), (std::vector<std::string>{"clip.mkv", "notes.txt", "preset.json"}));
  }
}

TEST_F(FxhostClipFailure, ResultsWithoutAKindAreRefusedBeforeAnythingRuns) {
  const ProcessResult result = Render(ClipPath(), directory_.Path("out"), {});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("--out '" + directory_.Path("out") + "' has no extension"), std::string::npos)
      << result.err;
  EXPECT_EQ(directory_.Entries(), (std::vector<std::string>{"clip.mkv", "preset.json"}));
}

}  // namespace
}  // namespace vmtest
