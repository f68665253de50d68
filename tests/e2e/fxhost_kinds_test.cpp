// fxhost drives every kind of FFGL plugin as a host does: a source with no input, a mixer with two,
// and chains of plugins, each drawing into a texture the next reads. Each render equals what
// rendering the same plugins one after another through PNG files gives, byte for byte; a chain's
// preset reads back as the chain it was written from; an input count a plugin does not take is
// refused with the plugin's minimum and maximum; one file named two ways in a chain is one library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fxhost/ffgl/render_session.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/pictures/test_picture.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_directory.h"

namespace vmtest {
namespace {

using fxhost::Picture;

constexpr int kAnySide = 16384;
// Odd sides: every input texture is padded, and a chained frame is padded as a picture is.
constexpr int kWidth = 70;
constexpr int kHeight = 38;

// The test plugin in one of its kinds (tests/fixtures/hostile_plugin.c).
std::vector<std::string> Kind(const std::string& kind) { return {"VM_HOSTILE_PLUGIN=" + kind}; }

// Two plugins' looks: a keyframed crop into a circle, and a blur that keeps the circle's edge.
const std::vector<std::string> kFirstLook = {"--set", "Shape=Circle",      "--set", "Blur Area=Outside Crop",
                                             "--set", "Blur Type=Pixelate"};
const std::vector<std::string> kSecondLook = {
    "--set", "Blur Area=Everywhere", "--set", "Blur Type=Lens Bokeh", "--set", "Blur Amount=0.4"};

std::string ReadFile(const std::string& path) {
  std::ostringstream contents;
  contents << std::ifstream(path, std::ios::binary).rdbuf();
  return contents.str();
}

class FxhostKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(fxhost::WritePng(Path("in.png"), fxhost::MakeTestPicture(kWidth, kHeight), &error)) << error;
    // A second picture: the test picture upside down, so each half of a mix shows whose it is.
    Picture turned = fxhost::MakeTestPicture(kWidth, kHeight);
    for (int y = 0; y < kHeight / 2; ++y) {
      for (int x = 0; x < kWidth * 4; ++x)
        std::swap(turned.rgba[static_cast<size_t>(y * kWidth * 4 + x)],
                  turned.rgba[static_cast<size_t>((kHeight - 1 - y) * kWidth * 4 + x)]);
    }
    ASSERT_TRUE(fxhost::WritePng(Path("turned.png"), turned, &error)) << error;
    ASSERT_TRUE(fxhost::WritePng(Path("small.png"), fxhost::MakeTestPicture(33, 21), &error)) << error;
    // Plugin 1's crop closes over a second; both plugins render at its third frame.
    std::ofstream(Path("closing.json"))
        << "{\"format\": \"fxhost preset\", \"version\": 1, \"plugin\": \"OV03\", \"parameters\": "
           "{\"Top.Crop\": [[0, 0], [0.2, 0.3]], \"Left.Crop\": [[0, 0.1], [0.2, 0.25]]}}";
  }

  std::string Path(const std::string& name) const { return directory_.Path(name); }

  // fxhost with the words, which must succeed without a word on standard error.
  void Run(const std::vector<std::string>& words, const std::vector<std::string>& environment = {}) {
    std::vector<std::string> argv = {VM_FXHOST_PATH};
    argv.insert(argv.end(), words.begin(), words.end());
    const ProcessResult result = RunProcess(argv, environment);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
  }

  Picture Read(const std::string& name) {
    Picture picture;
    std::string error;
    EXPECT_TRUE(fxhost::ReadPng(Path(name), kAnySide, &picture, &error)) << error;
    return picture;
  }

  // Renders `plugin` on `in` (empty: no input) into `out` with the words after, quietly.
  std::vector<std::string> Render(const std::string& plugin, const std::vector<std::string>& in,
                                  const std::string& out, const std::vector<std::string>& after) {
    std::vector<std::string> words = {"render", plugin};
    for (const std::string& name : in) words.insert(words.end(), {"--in", Path(name)});
    words.insert(words.end(), {"--out", Path(out), "--quiet"});
    words.insert(words.end(), after.begin(), after.end());
    return words;
  }

  ScratchDirectory directory_;
};

std::vector<std::string> Joined(std::vector<std::string> words, const std::vector<std::string>& more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

TEST_F(FxhostKinds, ASourceDrawsWithoutAnInputAtTheSizeAndHostTimeGiven) {
  // The box moves right a tenth of the width a second: at frame 5 of 2 a second, host time 2.5 s.
  Run(Render(VM_HOSTILE_PLUGIN_PATH, {}, "source.png", {"--size", "80x40", "--frames", "6", "--fps", "2"}),
      Kind("source"));
  const Picture frame = Read("source.png");
  ASSERT_EQ(frame.width, 80);
  ASSERT_EQ(frame.height, 40);
  const std::vector<std::uint8_t> white = {255, 255, 255, 255};
  const std::vector<std::uint8_t> ground = {128, 64, 191, 255};
  auto pixel = [&](int x, int y) { return std::vector<std::uint8_t>(frame.At(x, y), frame.At(x, y) + 4); };
  EXPECT_EQ(pixel(20, 20), white);
  EXPECT_EQ(pixel(39, 20), white);
  EXPECT_EQ(pixel(19, 20), ground);
  EXPECT_EQ(pixel(40, 20), ground);
  EXPECT_EQ(pixel(20, 5), ground);
}

TEST_F(FxhostKinds, AMixerGetsBothInputsEachAtItsOwnSize) {
  Run(Render(VM_HOSTILE_PLUGIN_PATH, {"in.png", "turned.png"}, "mixed.png", {}), Kind("mixer"));
  const Picture mixed = Read("mixed.png");
  const Picture first = Read("in.png");
  const Picture second = Read("turned.png");
  ASSERT_EQ(mixed.width, kWidth);
  ASSERT_EQ(mixed.height, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Picture& from = x < kWidth / 2 ? first : second;
      ASSERT_TRUE(std::equal(mixed.At(x, y), mixed.At(x, y) + 4, from.At(x, y))) << x << "," << y;
    }
  }
  // A second input of another size is stretched by the mixer, not refused: its half fills the frame.
  Run(Render(VM_HOSTILE_PLUGIN_PATH, {"in.png", "small.png"}, "stretched.png", {}), Kind("mixer"));
  const Picture stretched = Read("stretched.png");
  EXPECT_EQ(stretched.width, kWidth);
  EXPECT_EQ(stretched.height, kHeight);
}

// Each chain renders as its plugins do one after another through PNG files: its frames are those
// files' frames, byte for byte, at the same host time, with each plugin's own settings and keys.
TEST_F(FxhostKinds, ChainsEqualTheirPluginsOneAfterAnother) {
  const std::vector<std::string> third = {"--frames", "3", "--fps", "10"};
  const std::vector<std::string> first = Joined({"--preset", Path("closing.json")}, kFirstLook);
  struct Case {
    const char* name;
    std::string head;                     // the chain's first plugin
    std::vector<std::string> headInputs;  // its inputs
    std::vector<std::string> headWords;   // its own options
    std::vector<std::string> environment;
  };
  const std::vector<Case> cases = {
      {"effects", VM_PLUGIN_PATH, {"in.png"}, first, {}},
      {"source", VM_HOSTILE_PLUGIN_PATH, {}, {"--size", "70x38"}, Kind("source")},
      {"mixer", VM_HOSTILE_PLUGIN_PATH, {"in.png", "turned.png"}, {}, Kind("mixer")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One after another: the head, the plugin after it on the head's file, the third on that.
    Run(Render(c.head, c.headInputs, "1.png", Joined(c.headWords, third)), c.environment);
    Run(Render(VM_PLUGIN_PATH, {"1.png"}, "2.png", Joined(kSecondLook, third)));
    Run(Render(VM_PLUGIN_PATH, {"2.png"}, "3.png", Joined(first, third)));
    // As one chain.
    std::vector<std::string> chain = Joined(Render(c.head, c.headInputs, "chain.png", c.headWords), third);
    chain =
        Joined(Joined(Joined(chain, {"--then", VM_PLUGIN_PATH}), kSecondLook), {"--then", VM_PLUGIN_PATH});
    Run(Joined(chain, first), c.environment);
    EXPECT_EQ(ReadFile(Path("chain.png")), ReadFile(Path("3.png")));
  }
}

TEST_F(FxhostKinds, AChainsPresetReadsBackAsTheChain) {
  const std::vector<std::string> chain = Joined(
      Joined(Joined({"preset", VM_PLUGIN_PATH, "--out", Path("chain.json"), "--preset", Path("closing.json")},
                    kFirstLook),
             {"--then", VM_PLUGIN_PATH}),
      kSecondLook);
  Run(chain);
  const std::string written = ReadFile(Path("chain.json"));
  EXPECT_NE(written.find("\"version\": 2,\n  \"chain\": [\n    {\n      \"plugin\": \"OV03\""),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("\"Top.Crop\": [[0, 0], [0.2, 0.3]]"), std::string::npos) << written;
  // Written again from itself: the same file.
  Run({"preset", VM_PLUGIN_PATH, "--out", Path("again.json"), "--preset", Path("chain.json"), "--then",
       VM_PLUGIN_PATH});
  EXPECT_EQ(ReadFile(Path("again.json")), written);
  // Rendered: the same frame as the chain set on the command line.
  const std::vector<std::string> third = {"--frames", "3", "--fps", "10"};
  Run(Joined(Render(VM_PLUGIN_PATH, {"in.png"}, "by_preset.png",
                    {"--preset", Path("chain.json"), "--then", VM_PLUGIN_PATH}),
             third));
  Run(Joined(Joined(Joined(Render(VM_PLUGIN_PATH, {"in.png"}, "by_set.png", third),
                           Joined({"--preset", Path("closing.json")}, kFirstLook)),
                    {"--then", VM_PLUGIN_PATH}),
             kSecondLook));
  EXPECT_EQ(ReadFile(Path("by_preset.png")), ReadFile(Path("by_set.png")));
}

TEST_F(FxhostKinds, InputCountsAPluginDoesNotTakeAreRefusedWithItsMinimumAndMaximum) {
  Run({"preset", VM_PLUGIN_PATH, "--out", Path("chain.json"), "--then", VM_PLUGIN_PATH});
  struct Case {
    const char* kind;
    std::vector<std::string> words;  // after "fxhost"
    const char* message;
  };
  const std::string plugin = VM_PLUGIN_PATH;
  const std::string hostile = VM_HOSTILE_PLUGIN_PATH;
  const std::vector<Case> cases = {
      {"source", Render(hostile, {"in.png"}, "out.png", {}),
       "fxhost render: 'Hostile Fixture' is a source: it takes at least 0 and at most 0 inputs, and 1 is "
       "given "
       "(--in)\n"},
      {"mixer", Render(hostile, {"in.png"}, "out.png", {}),
       "fxhost render: 'Hostile Fixture' is a mixer: it takes at least 2 and at most 2 inputs, and 1 is "
       "given "
       "(--in)\n"},
      {"none", Render(plugin, {}, "out.png", {}),
       "fxhost render: 'Olvan Veilmark4' is an effect: it takes at least 1 and at most 1 inputs, and 0 are "
       "given "
       "(--in)\n"},
      {"none", Render(plugin, {"in.png", "in.png"}, "out.png", {}),
       "fxhost render: 'Olvan Veilmark4' is an effect: it takes at least 1 and at most 1 inputs, and 2 are "
       "given "
       "(--in)\n"},
      {"source", Render(plugin, {"in.png"}, "out.png", {"--then", hostile}),
       "fxhost render: plugin 2 of the chain: 'Hostile Fixture' is a source: it takes at least 0 and at most "
       "0 "
       "inputs, and 1 is given (what the plugin before it drew)\n"},
      {"mixer", Render(plugin, {"in.png"}, "out.png", {"--then", hostile}),
       "fxhost render: plugin 2 of the chain: 'Hostile Fixture' is a mixer: it takes at least 2 and at most "
       "2 "
       "inputs, and 1 is given (what the plugin before it drew)\n"},
      {"mixer",
       {"gallery", hostile, "--in", Path("in.png"), "--out", Path("out.png"), "--vary", "Amount"},
       "fxhost gallery: 'Hostile Fixture' is a mixer: it takes at least 2 and at most 2 inputs, and 1 is "
       "given "
       "(--in)\n"},
      {"none", Render(plugin, {"in.png"}, "out.png", {"--then", plugin, "--preset", Path("chain.json")}),
       "fxhost render: preset '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> argv = {VM_FXHOST_PATH};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const ProcessResult result = RunProcess(argv, Kind(c.kind));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.substr(0, std::string(c.message).size()), c.message) << result.err;
    EXPECT_FALSE(std::ifstream(Path("out.png")).good());
  }
}

// The system loads a file once however it is named; a chain that names it twice holds it once, so
// that the plugin is initialised and deinitialised once.
TEST(FxhostChainSession, OneFileNamedTwoWaysIsOneLibrary) {
  const std::filesystem::path plugin(VM_PLUGIN_PATH);
  const std::string other = (plugin.parent_path() / "." / plugin.filename()).string();
  fxhost::RenderSession session;
  std::string error;
  ASSERT_TRUE(session.Open({VM_PLUGIN_PATH, other, VM_HOSTILE_PLUGIN_PATH}, &error)) << error;
  EXPECT_EQ(session.ChainLength(), 3u);
  EXPECT_EQ(&session.Plugin(0), &session.Plugin(1));
  EXPECT_NE(&session.Plugin(0), &session.Plugin(2));
  session.Close();
}

}  // namespace
}  // namespace vmtest
