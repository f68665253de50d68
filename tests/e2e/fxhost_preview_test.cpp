// fxhost preview as a program, spoken to over HTTP as a browser speaks to it: each frame it serves
// is, byte for byte, the PNG that its own "Copy command" line makes with fxhost render, for a
// picture and for a clip's frame under a keyframed preset; the input comes back as it is; a saved
// preset is what fxhost preset writes; requests from elsewhere are refused; a client that leaves in
// the middle of a frame harms nothing; Ctrl-C and SIGTERM end it cleanly with nothing left in the
// temporary folder; and mistakes on its command line, or a plugin that cannot draw, are named
// before anything is served.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fxhost/pictures/png_io.h"
#include "tests/support/clip_tools.h"
#include "tests/support/http_exchange.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/serving_process.h"

namespace vmtest {
namespace {

using Json = nlohmann::json;

// Long enough for a sanitized build on a busy machine.
constexpr std::chrono::milliseconds kStartWait{120000};
constexpr std::chrono::milliseconds kExitWait{20000};
constexpr int kFrameAttempts = 30;
constexpr const char* kSize = "320x180";

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// One frame as fxhost preview serves it: its description and its PNG.
struct ServedFrame {
  Json description;
  std::string png;
};

// A running fxhost preview of the plugin in its own folder, with its own temporary folder.
class PreviewProcess {
 public:
  explicit PreviewProcess(const std::vector<std::string>& extra) {
    std::filesystem::create_directory(TemporaryFolder());
    std::vector<std::string> argv = {VM_FXHOST_PATH, "preview", VM_PLUGIN_PATH};
    argv.insert(argv.end(), extra.begin(), extra.end());
    started_ =
        process_.Start(argv, {"TMPDIR=" + TemporaryFolder()}) && process_.ReadLine(kStartWait, &address_);
    const size_t port = address_.find(':', 5);
    const size_t token = address_.find('/', port);
    if (!started_ || port == std::string::npos || token == std::string::npos) return;
    port_ = std::stoi(address_.substr(port + 1, token - port - 1));
    root_ = address_.substr(token);
    host_ = "Host: 127.0.0.1:" + std::to_string(port_);
  }

  bool Started() const { return started_ && port_ > 0; }
  const std::string& Address() const { return address_; }
  int Port() const { return port_; }
  const std::string& Root() const { return root_; }  // "/TOKEN/"
  std::string Origin() const { return "Origin: http://127.0.0.1:" + std::to_string(port_); }
  const ScratchDirectory& Folder() const { return folder_; }
  std::string TemporaryFolder() const { return folder_.Path("tmp"); }
  ServingProcess& Process() { return process_; }

  HttpReply Get(const std::string& route) const {
    return ExchangeHttp(port_, HttpRequestText("GET", root_ + route, {host_}));
  }
  HttpReply Post(const std::string& route, const std::string& body) const {
    return ExchangeHttp(port_, HttpRequestText("POST", root_ + route, {host_, Origin()}, body));
  }

  // The settings version a change made; -1 when it was refused.
  long long Change(const std::string& route, const std::string& body) const {
    const HttpReply reply = Post(route, body);
    EXPECT_EQ(reply.status, 200) << route << " " << body << ": " << reply.body;
    return reply.status == 200 ? Json::parse(reply.body).at("version").get<long long>() : -1;
  }

  // The first frame drawn for settings version `version` or later.
  ServedFrame FrameOf(long long version) const {
    long long serial = 0;
    for (int attempt = 0; attempt < kFrameAttempts; ++attempt) {
      const HttpReply reply = Get("frame?after=" + std::to_string(serial));
      if (reply.status != 200) continue;
      const size_t length = (static_cast<unsigned char>(reply.body[0]) << 24) |
                            (static_cast<unsigned char>(reply.body[1]) << 16) |
                            (static_cast<unsigned char>(reply.body[2]) << 8) |
                            static_cast<unsigned char>(reply.body[3]);
      ServedFrame frame{Json::parse(reply.body.substr(4, length)), reply.body.substr(4 + length)};
      serial = frame.description["serial"].get<long long>();
      if (frame.description["version"].get<long long>() >= version) return frame;
    }
    ADD_FAILURE() << "no frame of version " << version;
    return ServedFrame{};
  }

  // Runs a command line the page gives, in the preview's folder with fxhost on PATH.
  ProcessResult RunCommand(const std::string& line) const {
    const std::string directory = std::filesystem::path(VM_FXHOST_PATH).parent_path().string();
    return RunProcess(
        {"/bin/sh", "-c", "cd \"$0\" && PATH=\"$1:$PATH\" && " + line, folder_.Path(), directory});
  }

 private:
  ScratchDirectory folder_;
  ServingProcess process_;
  bool started_ = false;
  std::string address_;
  int port_ = 0;
  std::string root_;
  std::string host_;
};

std::string SetBody(const std::vector<std::string>& texts) { return Json{{"set", texts}}.dump(); }

TEST(FxhostPreview, FramesAreWhatTheCopiedRenderCommandWritesByteForByte) {
  PreviewProcess preview({"--size", kSize});
  ASSERT_TRUE(preview.Started()) << preview.Process().ErrorOutput();
  EXPECT_EQ(preview.Address().rfind("http://127.0.0.1:", 0), 0u) << preview.Address();
  struct Case {
    std::vector<std::string> sets;
    std::vector<std::string> notes;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{"Blur Area=Everywhere", "Blur Type=Gaussian", "Blur Amount=0.5"}, {}},
      // A frame with see-through parts: the outside filled with a half-transparent colour.
      {{"Shape=Star 5", "Shape Fit=Keep Ratio", "Fill Color=#3366cc80", "Blur Area=Outside Crop",
        "Blur Type=Lens Bokeh", "Rotation=-37.25"},
       {}},
      {{"Top.Crop=1.5", "Blur Tint=#ff8000", "Blur Tint Alpha=0.6", "Blur Area=Inside Crop"},
       {"'Top.Crop' 1.5 is outside its range 0 to 1; the plugin gets 1"}},
  };
  for (const Case& test : cases) {
    ASSERT_GT(preview.Change("reset", R"({"all": true})"), 0);
    const long long version = test.sets.empty() ? preview.Change("reset", R"({"all": true})")
                                                : preview.Change("set", SetBody(test.sets));
    const ServedFrame frame = preview.FrameOf(version);
    const std::string command = frame.description["command"].get<std::string>();
    EXPECT_EQ(frame.description["error"], "");
    EXPECT_EQ(frame.description["notes"].get<std::vector<std::string>>(), test.notes);
    std::filesystem::remove(preview.Folder().Path("preview.png"));
    const ProcessResult rendered = preview.RunCommand(command);
    ASSERT_EQ(rendered.exitCode, 0) << command << "\n" << rendered.err;
    EXPECT_TRUE(frame.png == Contents(preview.Folder().Path("preview.png"))) << command;
  }
}

// A tiny lossless clip and a preset whose keys move over it.
class FxhostPreviewClip : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProcessResult made = RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=96x54:rate=10:duration=1",
                                          "-c:v", "ffv1", "-pix_fmt", "bgr0", "-y", clips_.Path("clip.mkv")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::ofstream(clips_.Path("keys.json")) << R"({
      "format": "fxhost preset", "version": 1, "plugin": "OV03",
      "parameters": {"Left.Crop": [[0, 0.0], [0.8, 0.5]], "Shape": [[0, "Rectangle"], [0.3, "Circle"]],
                     "Fill Opacity": 1, "Fill Color": [[0, "#203040ff"], [1, "#c08020ff"]],
                     "Blur Area": "Outside Crop", "Blur Type": "Box"}})";
  }

  ScratchDirectory clips_;
};

TEST_F(FxhostPreviewClip, AFrameOfTheTimelineIsTheRenderOfTheClipUpToItWithTheKeys) {
  PreviewProcess preview({"--in", clips_.Path("clip.mkv"), "--preset", clips_.Path("keys.json")});
  ASSERT_TRUE(preview.Started()) << preview.Process().ErrorOutput();
  // The clip's frames wait in a file that was unlinked at once.
  EXPECT_TRUE(std::filesystem::is_empty(preview.TemporaryFolder()));
  for (const int index : {7, 0, 9, 3}) {
    const ServedFrame frame = preview.FrameOf(preview.Change("time", Json{{"frame", index}}.dump()));
    ASSERT_EQ(frame.description["frame"], index);
    EXPECT_EQ(frame.description["frames"], 10);
    EXPECT_EQ(frame.description["rate"], "10/1");
    EXPECT_DOUBLE_EQ(frame.description["time"].get<double>(), index / 10.0);
    const std::string command = frame.description["command"].get<std::string>();
    std::filesystem::remove(preview.Folder().Path("preview.png"));
    const ProcessResult rendered = preview.RunCommand(command);
    ASSERT_EQ(rendered.exitCode, 0) << command << "\n" << rendered.err;
    EXPECT_TRUE(frame.png == Contents(preview.Folder().Path("preview.png"))) << command;

    // "Before": the input frame as it is.
    const HttpReply input = preview.Get("input?frame=" + std::to_string(index));
    ASSERT_EQ(input.status, 200);
    std::vector<std::uint8_t> expected;
    std::string error;
    ASSERT_TRUE(fxhost::EncodePng(DecodeFrames(clips_.Path("clip.mkv"), 96, 54)[static_cast<size_t>(index)],
                                  &expected, &error));
    EXPECT_TRUE(input.body == std::string(expected.begin(), expected.end())) << index;
  }
  EXPECT_EQ(preview.Post("time", R"({"frame": 10})").status, 400);
  ASSERT_TRUE(preview.Process().Signal(SIGTERM));
  EXPECT_EQ(preview.Process().Wait(kExitWait), 0) << preview.Process().ErrorOutput();
  EXPECT_TRUE(std::filesystem::is_empty(preview.TemporaryFolder()));
}

TEST_F(FxhostPreviewClip, ASavedPresetIsWhatFxhostPresetWritesKeysIncluded) {
  PreviewProcess preview({"--size", kSize});
  ASSERT_TRUE(preview.Started()) << preview.Process().ErrorOutput();
  const std::vector<std::string> sets = {"Shape=Heart", "Rotation=12.5", "Fill Color=#3366cc80",
                                         "Blur Amount=2"};
  struct Case {
    bool uploadKeys;
    std::vector<std::string> presetArguments;
  };
  for (const Case& test : std::vector<Case>{{false, {}}, {true, {"--preset", clips_.Path("keys.json")}}}) {
    ASSERT_GT(preview.Change("reset", R"({"all": true})"), 0);
    if (test.uploadKeys) {
      ASSERT_GT(preview.Change("preset?name=keys.json", Contents(clips_.Path("keys.json"))), 0);
    }
    preview.FrameOf(preview.Change("set", SetBody(sets)));
    const HttpReply saved = preview.Get("preset");
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(saved.headers.at("content-disposition"), "attachment; filename=\"preset.json\"");

    std::vector<std::string> argv = {VM_FXHOST_PATH, "preset", VM_PLUGIN_PATH, "--out",
                                     clips_.Path("written.json")};
    argv.insert(argv.end(), test.presetArguments.begin(), test.presetArguments.end());
    for (const std::string& set : sets) argv.insert(argv.end(), {"--set", set});
    const ProcessResult written = RunProcess(argv);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(saved.body, Contents(clips_.Path("written.json")));
  }
}

TEST(FxhostPreview, RequestsFromElsewhereAreRefusedAndChangeNothing) {
  PreviewProcess preview({"--size", kSize});
  ASSERT_TRUE(preview.Started()) << preview.Process().ErrorOutput();
  const std::string host = "Host: 127.0.0.1:" + std::to_string(preview.Port());
  const std::string body = SetBody({"Blur Area=Everywhere"});
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::vector<Case> cases = {
      {"no token", HttpRequestText("GET", "/", {host}), 403},
      {"no token, a change", HttpRequestText("POST", "/set", {host, preview.Origin()}, body), 403},
      {"a wrong token", HttpRequestText("GET", "/0123456789abcdef0123456789abcdef/", {host}), 403},
      {"a foreign Host", HttpRequestText("GET", preview.Root(), {"Host: attacker.example:80"}), 403},
      {"a change from a foreign Origin",
       HttpRequestText("POST", preview.Root() + "set", {host, "Origin: http://attacker.example"}, body), 403},
      {"a change without Origin", HttpRequestText("POST", preview.Root() + "set", {host}, body), 403},
      {"a change declared too long",
       HttpRequestText("POST", preview.Root() + "set", {host, preview.Origin(), "Content-Length: 100000000"}),
       413},
      {"a change longer than settings take",
       HttpRequestText("POST", preview.Root() + "set", {host, preview.Origin()}, std::string(70000, ' ')),
       413},
  };
  for (const Case& test : cases)
    EXPECT_EQ(ExchangeHttp(preview.Port(), test.request).status, test.status) << test.what;
  EXPECT_EQ(preview.FrameOf(0).description["version"], 0);
  EXPECT_EQ(preview.Get("").status, 200);
  EXPECT_EQ(preview.Get("").headers.at("content-security-policy").find("default-src 'none'"), 0u);
}

TEST(FxhostPreview, AClientThatLeavesInTheMiddleOfAFrameHarmsNothing) {
  PreviewProcess preview({"--size", kSize});
  ASSERT_TRUE(preview.Started()) << preview.Process().ErrorOutput();
  const std::string host = "Host: 127.0.0.1:" + std::to_string(preview.Port());
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(
        AbandonHttp(preview.Port(), HttpRequestText("GET", preview.Root() + "frame?after=0", {host}), 200));
    EXPECT_TRUE(AbandonHttp(preview.Port(), HttpRequestText("GET", preview.Root() + "input", {host}), 100));
  }
  // Clients waiting for a newer frame that leave before it comes.
  for (int i = 0; i < 3; ++i)
    AbandonHttp(preview.Port(), HttpRequestText("GET", preview.Root() + "frame?after=1", {host}), 0);
  const ServedFrame frame = preview.FrameOf(preview.Change("set", SetBody({"Blur Area=Everywhere"})));
  EXPECT_FALSE(frame.png.empty());
  EXPECT_TRUE(preview.Process().IsRunning());
}

TEST(FxhostPreview, CtrlCAndSigtermEndItCleanlyWhileARequestWaits) {
  for (const int signal : {SIGINT, SIGTERM}) {
    PreviewProcess preview({"--size", kSize});
    ASSERT_TRUE(preview.Started()) << preview.Process().ErrorOutput();
    HttpReply waited;
    std::thread waiting([&] { waited = preview.Get("frame?after=1"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(preview.Process().Signal(signal));
    EXPECT_EQ(preview.Process().Wait(kExitWait), 0) << signal;
    waiting.join();
    EXPECT_NE(waited.status, 200);
    const std::string said = preview.Process().ErrorOutput();
    EXPECT_EQ(said.substr(said.size() - std::string("fxhost preview: stopped\n").size()),
              "fxhost preview: stopped\n")
        << said;
    EXPECT_TRUE(std::filesystem::is_empty(preview.TemporaryFolder()));
  }
}

TEST(FxhostPreview, MistakesOnTheCommandLineAreNamedBeforeAnythingIsServed) {
  PreviewProcess first({"--size", kSize});
  ASSERT_TRUE(first.Started()) << first.Process().ErrorOutput();
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string said;  // the start of standard error
  };
  const std::vector<Case> cases = {
      {{"--address", "0.0.0.0"},
       2,
       "fxhost preview: --address '0.0.0.0' means every address of this machine"},
      {{"--port", "0"}, 2, "fxhost preview: --port '0' is not a port 1 to 65535"},
      {{"--size", "0x10"}, 2, "fxhost preview: --size '0x10' is not WxH"},
      {{"--set", "Shape=Oval"}, 2, "fxhost preview: 'Shape' has no option 'Oval'"},
      {{"--in", "/no/such/picture.png"}, 1, "fxhost preview: cannot read '/no/such/picture.png'"},
      {{"--port", std::to_string(first.Port())},
       1,
       "fxhost preview: cannot serve on 127.0.0.1 port " + std::to_string(first.Port())},
  };
  for (const Case& test : cases) {
    std::vector<std::string> argv = {VM_FXHOST_PATH, "preview", VM_PLUGIN_PATH};
    argv.insert(argv.end(), test.arguments.begin(), test.arguments.end());
    const ProcessResult result = RunProcess(argv);
    EXPECT_EQ(result.exitCode, test.status) << test.said;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(test.said, 0), 0u) << result.err;
  }
}

// The plugin writes its shader diagnostics to standard output; while the preview opens they go to
// standard error, so standard output holds the address or nothing.
TEST(FxhostPreview, APluginThatCannotMakeAnInstanceIsNamedWithNothingOnStandardOutput) {
  const ProcessResult result =
      RunProcess({VM_FXHOST_PATH, "preview", VM_FAULTY_PLUGIN_PATH, "--size", kSize});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("Fragment Shader error"), std::string::npos) << result.err;
  const std::string said = "fxhost preview: the plugin failed to make an instance\n";
  ASSERT_GE(result.err.size(), said.size());
  EXPECT_EQ(result.err.substr(result.err.size() - said.size()), said);
}

}  // namespace
}  // namespace vmtest
