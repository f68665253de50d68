// fxhost preview as a program, spoken to over HTTP as a browser speaks to it: each frame it serves
// is, byte for byte, the PNG that its own "Copy command" line makes with fxhost render, for a
// picture and for a clip's frame under a keyframed preset; the input comes back as it is; a saved
// preset is what fxhost preset writes, and loads back however large; requests from elsewhere are
// refused; a client that leaves in the middle of a frame, or that is idle, slow or floods its
// header, harms nothing; Ctrl-C and SIGTERM end it cleanly with nothing left in the temporary
// folder, and a signal at any moment ends it within a second; and mistakes on its command line
// (an unspecified address in any spelling), or a plugin that cannot draw, are named before
// anything is served.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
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
// What "at once" and "within a second" may take on a busy machine: well under the minutes that
// slow clients held the page, or the never that a signal during the first frame took.
constexpr std::chrono::milliseconds kPromptly{5000};

using Clock = std::chrono::steady_clock;

bool Within(Clock::time_point start, std::chrono::milliseconds limit) { return Clock::now() - start < limit; }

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

// A running fxhost preview of a plugin (this project's unless told) in its own folder, with its own
// temporary folder; "NAME=value" entries of `environment` added to the test's.
class PreviewProcess {
 public:
  explicit PreviewProcess(const std::vector<std::string>& extra, const std::string& plugin = VM_PLUGIN_PATH,
                          std::vector<std::string> environment = {}) {
    std::filesystem::create_directory(TemporaryFolder());
    std::vector<std::string> argv = {VM_FXHOST_PATH, "preview", plugin};
    argv.insert(argv.end(), extra.begin(), extra.end());
    environment.push_back("TMPDIR=" + TemporaryFolder());
    started_ = process_.Start(argv, environment) && process_.ReadLine(kStartWait, &address_);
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
  EXPECT_TRUE(std::regex_match(preview.Root(), std::regex("/[0-9a-f]{32}/"))) << preview.Root();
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

// A chain shows each plugin with its own settings: the command line's, then each change made to
// the plugin it names; every frame is what the copied render line (with --then) writes, and the
// chain's preset saved from the page loads back to the same frame.
TEST(FxhostPreview, EachPluginOfAChainKeepsItsOwnSettingsAndFramesAreTheCopiedRender) {
  PreviewProcess preview({"--size", kSize, "--set", "Shape=Circle", "--then", VM_PLUGIN_PATH, "--set",
                          "Blur Area=Everywhere", "--set", "Blur Type=Gaussian"});
  ASSERT_TRUE(preview.Started()) << preview.Process().ErrorOutput();
  const HttpReply described = preview.Get("plugin");
  ASSERT_EQ(described.status, 200) << described.body;
  ASSERT_EQ(Json::parse(described.body)["chain"].size(), 2u);

  const auto checkFrame = [&](long long version) {
    const ServedFrame frame = preview.FrameOf(version);
    const std::string command = frame.description["command"].get<std::string>();
    EXPECT_EQ(frame.description["error"], "");
    EXPECT_NE(command.find(" --then "), std::string::npos) << command;
    std::filesystem::remove(preview.Folder().Path("preview.png"));
    const ProcessResult rendered = preview.RunCommand(command);
    EXPECT_EQ(rendered.exitCode, 0) << command << "\n" << rendered.err;
    EXPECT_TRUE(frame.png == Contents(preview.Folder().Path("preview.png"))) << command;
    return frame;
  };
  checkFrame(0);
  const long long second =
      preview.Change("set", R"({"set": ["Blur Amount=0.8", "Top.Crop=0.2"], "plugin": 1})");
  const ServedFrame changed = checkFrame(second);
  // "Top.Crop" went to the second plugin only; the first keeps its default.
  const Json& chain = changed.description["chain"];
  EXPECT_EQ(chain[0]["values"][0], 0.0) << chain.dump();
  EXPECT_NE(chain[1]["values"][0], 0.0) << chain.dump();
  const ServedFrame looked = checkFrame(preview.Change("set", R"({"set": ["Rotation=30"], "plugin": 0})"));

  const HttpReply saved = preview.Get("preset");
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_NE(saved.body.find("\"version\": 2"), std::string::npos) << saved.body;
  ASSERT_GT(preview.Change("reset", R"({"all": true})"), 0);
  const ServedFrame loaded = preview.FrameOf(preview.Change("preset?name=chain.json", saved.body));
  EXPECT_TRUE(loaded.png == looked.png);
  std::ofstream(preview.Folder().Path("chain.json"), std::ios::binary) << saved.body;
  checkFrame(loaded.description["version"].get<long long>());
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

// Clients that hold connections without finishing a request: idle ones, slow ones that send a
// header line every two seconds, and one that streams header lines as fast as it can. The page is
// answered at once all the same, the flood is refused without fxhost's memory growing, and Ctrl-C
// still ends fxhost at once and cleanly.
TEST(FxhostPreview, IdleSlowAndFloodingClientsNeitherStarveThePageNorHoldCtrlC) {
  constexpr size_t kFloodBytes = size_t{256} << 20;
  constexpr long long kMostGrowthKiB = 32 * 1024;
  struct Case {
    const char* what;
    int idle;
    int slow;
    bool flood;
  };
  const std::vector<Case> cases = {
      {"200 idle connections", 200, 0, false},
      {"twenty slow clients, a header line every two seconds", 0, 20, false},
      {"a request streaming header lines", 0, 0, true},
  };
  for (const Case& test : cases) {
    PreviewProcess preview({"--size", kSize});
    ASSERT_TRUE(preview.Started()) << preview.Process().ErrorOutput();
    const std::string requestLine = "GET " + preview.Root() + " HTTP/1.1\r\n";
    std::vector<std::unique_ptr<HeldConnection>> held;
    for (int i = 0; i < test.idle + test.slow; ++i)
      held.push_back(std::make_unique<HeldConnection>(preview.Port()));
    for (int i = test.idle; i < test.idle + test.slow; ++i) held[static_cast<size_t>(i)]->Send(requestLine);
    std::atomic<bool> done{false};
    std::thread slow([&] {
      for (int tick = 1; !done; ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (tick % 40 != 0) continue;
        for (int i = test.idle; i < test.idle + test.slow; ++i)
          held[static_cast<size_t>(i)]->Send("X-Slow: 1\r\n");
      }
    });
    const long long memoryBefore = preview.Process().PeakMemoryKiB();
    size_t flooded = 0;
    std::string floodAnswer;
    if (test.flood) {
      HeldConnection flood(preview.Port());
      std::string lines;
      while (lines.size() < 65536) lines += "X-Flood: " + std::string(100, 'a') + "\r\n";
      for (bool sending = flood.Send(requestLine); sending && flooded < kFloodBytes;
           flooded += lines.size()) {
        sending = flood.Send(lines);
        floodAnswer += flood.Receive(std::chrono::milliseconds(0));
      }
      floodAnswer += flood.Receive(kPromptly);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Clock::time_point asked = Clock::now();
    EXPECT_EQ(preview.Get("").status, 200) << test.what;
    EXPECT_TRUE(Within(asked, kPromptly)) << test.what << ": the page was not answered at once";
    if (test.flood) {
      EXPECT_EQ(floodAnswer.rfind("HTTP/1.1 431 ", 0), 0u) << floodAnswer.substr(0, 200);
      EXPECT_LT(preview.Process().PeakMemoryKiB() - memoryBefore, kMostGrowthKiB)
          << "after " << (flooded >> 20) << " MiB of header lines";
    }
    const Clock::time_point signalled = Clock::now();
    ASSERT_TRUE(preview.Process().Signal(SIGINT));
    EXPECT_EQ(preview.Process().Wait(kExitWait), 0) << test.what << ": " << preview.Process().ErrorOutput();
    EXPECT_TRUE(Within(signalled, kPromptly)) << test.what << ": Ctrl-C did not end it at once";
    done = true;
    slow.join();
  }
}

// A body shorter than its Content-Length, the client having sent all it will: refused, and the
// settings stay as they were.
TEST(FxhostPreview, ABodyShorterThanItsLengthChangesNothing) {
  PreviewProcess preview({"--size", kSize});
  ASSERT_TRUE(preview.Started()) << preview.Process().ErrorOutput();
  const std::string body = SetBody({"Blur Area=Everywhere"});
  HeldConnection client(preview.Port());
  ASSERT_TRUE(
      client.Send(HttpRequestText("POST", preview.Root() + "set",
                                  {"Host: 127.0.0.1:" + std::to_string(preview.Port()), preview.Origin(),
                                   "Content-Length: " + std::to_string(body.size() + 20)}) +
                  body));
  client.EndSending();
  const HttpReply reply = ParseHttpReply(client.Receive(kExitWait));
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.body, "the body ended after " + std::to_string(body.size()) + " of the " +
                            std::to_string(body.size() + 20) +
                            " bytes its Content-Length announced; nothing was changed\n");
  // The next change is the first.
  EXPECT_EQ(preview.Change("set", body), 1);
}

// A preset whose keys the page saves longer than they were loaded (past the 1 MiB that once was
// the limit of both) loads back.
TEST(FxhostPreview, APresetSavedFromThePageLoadsBack) {
  PreviewProcess preview({"--size", kSize});
  ASSERT_TRUE(preview.Started()) << preview.Process().ErrorOutput();
  // Written tight, the keys take 6 bytes each; saved, "[0, 0], " takes 8.
  std::string keys = "[0,0]";
  while (keys.size() < 950 * 1024) keys += ",[0,1]";
  const std::string loaded =
      R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Top.Crop": [)" + keys +
      "]}}";
  preview.FrameOf(preview.Change("preset?name=keys.json", loaded));
  const HttpReply saved = preview.Get("preset");
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_GT(saved.body.size(), size_t{1} << 20);
  EXPECT_GT(preview.Change("preset?name=saved.json", saved.body), 0);
}

// A signal ends the preview within a second at any moment: as it starts, while the plugin loads,
// during its first frame (which the plugin does not cut short), and a second Ctrl-C as well. The
// address is printed only once the page is served, and nothing is left in the temporary folder.
TEST(FxhostPreview, ASignalAtAnyMomentEndsItWithinASecond) {
  struct Case {
    const char* what;
    std::chrono::milliseconds after;
    int signals;
  };
  const std::vector<Case> cases = {
      {"as it starts", std::chrono::milliseconds(0), 1},
      {"while the plugin loads", std::chrono::milliseconds(100), 1},
      {"during the first frame of a large size", std::chrono::milliseconds(400), 1},
      {"a second Ctrl-C", std::chrono::milliseconds(400), 2},
  };
  for (const Case& test : cases) {
    ScratchDirectory folder;
    std::filesystem::create_directory(folder.Path("tmp"));
    ServingProcess process;
    ASSERT_TRUE(
        process.Start({VM_FXHOST_PATH, "preview", VM_PLUGIN_PATH, "--size", "1024x1024", "--set",
                       "Blur Area=Everywhere", "--set", "Blur Type=Lens Bokeh", "--set", "Blur Amount=1"},
                      {"TMPDIR=" + folder.Path("tmp")}));
    std::this_thread::sleep_for(test.after);
    const Clock::time_point signalled = Clock::now();
    for (int i = 0; i < test.signals; ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_TRUE(process.Signal(SIGINT));
    }
    const int status = process.Wait(kExitWait);
    EXPECT_TRUE(Within(signalled, kPromptly)) << test.what << ": " << process.ErrorOutput();
    std::string address;
    const bool served = process.ReadLine(std::chrono::milliseconds(0), &address);
    // Stopped while serving (0) once the address was out, or at once by a second signal that came
    // while it stopped (255); else interrupted before serving (255), or ended by the signal itself
    // before fxhost began to catch it (-1).
    if (served) {
      EXPECT_TRUE(status == 0 || (test.signals > 1 && status == 255))
          << test.what << ": " << status << " " << process.ErrorOutput();
    } else {
      EXPECT_TRUE(status == 255 || status == -1)
          << test.what << ": " << status << " " << process.ErrorOutput();
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path("tmp"))) << test.what;
  }
}

// A plugin that hangs in a frame (the hostile test plugin's third) holds the preview's main thread:
// a signal ends it a second later without waiting for the plugin, and a second signal at once,
// with nothing left in the temporary folder.
TEST(FxhostPreview, APluginThatHangsInAFrameIsNotWaitedForAfterASignal) {
  struct Case {
    int signals;
    const char* said;
  };
  const std::vector<Case> cases = {
      {1,
       "fxhost preview: interrupted; the plugin did not return from its plugMain call with code 17 within a "
       "second"},
      {2, "fxhost preview: interrupted a second time, so fxhost ended at once"},
  };
  for (const Case& test : cases) {
    PreviewProcess preview({"--size", kSize}, VM_HOSTILE_PLUGIN_PATH, {"VM_HOSTILE_PLUGIN=hang-in-frame"});
    ASSERT_TRUE(preview.Started()) << preview.Process().ErrorOutput();
    // The first frame was drawn as it opened; these two changes draw the second and the third.
    preview.FrameOf(preview.Change("set", SetBody({"Amount=0.25"})));
    preview.Change("set", SetBody({"Amount=0.75"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Clock::time_point signalled = Clock::now();
    for (int i = 0; i < test.signals; ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_TRUE(preview.Process().Signal(SIGINT));
    }
    EXPECT_EQ(preview.Process().Wait(kExitWait), 255) << test.said;
    EXPECT_TRUE(Within(signalled, kPromptly)) << test.said;
    EXPECT_NE(preview.Process().ErrorOutput().find(test.said), std::string::npos)
        << preview.Process().ErrorOutput();
    EXPECT_TRUE(std::filesystem::is_empty(preview.TemporaryFolder())) << test.said;
  }
}

// A source is drawn without an input, at the test picture's size; a mixer takes two inputs where
// the preview has one, and is refused with its minimum and maximum before anything is served.
TEST(FxhostPreview, ASourceIsDrawnAndAMixerIsRefused) {
  PreviewProcess source({"--size", kSize}, VM_HOSTILE_PLUGIN_PATH, {"VM_HOSTILE_PLUGIN=source"});
  ASSERT_TRUE(source.Started()) << source.Process().ErrorOutput();
  const ServedFrame frame = source.FrameOf(source.Change("set", SetBody({"Amount=0.25"})));
  EXPECT_EQ(frame.description["error"], "");
  EXPECT_FALSE(frame.png.empty());

  const ProcessResult mixer = RunProcess({VM_FXHOST_PATH, "preview", VM_HOSTILE_PLUGIN_PATH, "--size", kSize},
                                         {"VM_HOSTILE_PLUGIN=mixer"});
  EXPECT_EQ(mixer.exitCode, 1);
  EXPECT_EQ(mixer.out, "");
  EXPECT_EQ(mixer.err.rfind("fxhost preview: 'Hostile Fixture' is a mixer: it takes at least 2 and at most 2 "
                            "inputs, and 1 is given (--in, or the test picture without it)\n",
                            0),
            0u)
      << mixer.err;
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
      {{"--address", "0"}, 2, "fxhost preview: --address '0' means every address of this machine"},
      {{"--address", "::"}, 2, "fxhost preview: --address '::' means every address of this machine"},
      {{"--address", "::0"}, 2, "fxhost preview: --address '::0' means every address of this machine"},
      {{"--address", "[::]"}, 2, "fxhost preview: --address '[::]' means every address of this machine"},
      {{"--address", "0.0.0.00"},
       2,
       "fxhost preview: --address '0.0.0.00' means every address of this machine"},
      {{"--address", "0x0"}, 2, "fxhost preview: --address '0x0' means every address of this machine"},
      {{"--address", ""}, 2, "fxhost preview: --address '' names no address"},
      {{"--port", "0"}, 2, "fxhost preview: --port '0' is not a port 1 to 65535"},
      {{"--size", "0x10"}, 2, "fxhost preview: --size '0x10' is not WxH"},
      {{"--set", "Shape=Oval"}, 2, "fxhost preview: 'Shape' has no option 'Oval'"},
      {{"--in", "/no/such/picture.png"}, 1, "fxhost preview: cannot read '/no/such/picture.png'"},
      {{"--max-memory", "lots"}, 2, "fxhost preview: --max-memory 'lots' is not a size"},
      {{"--size", "16384x16384"},
       1,
       "fxhost preview: previewing the test picture at 16384 x 16384 takes about 6 GiB, more than fxhost's "
       "memory budget of 2 GiB (--max-memory raises it)"},
      {{"--size", "4096x4096", "--max-memory", "256M"},
       1,
       "fxhost preview: previewing the test picture at 4096 x 4096 takes about 384 MiB, more than fxhost's "
       "memory budget of 256 MiB (--max-memory raises it)"},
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

// Loopback in any spelling serves on that address as the system writes it, with no warning that
// other machines may reach it; the page answers to the address printed.
TEST(FxhostPreview, LoopbackInAnySpellingServesWithoutAWarning) {
  struct Case {
    const char* given;
    const char* printed;  // the start of the page's address
  };
  const std::vector<Case> cases = {
      {"localhost", "http://127.0.0.1:"},
      {"127.1", "http://127.0.0.1:"},
      {"::1", "http://[::1]:"},
  };
  for (const Case& test : cases) {
    ServingProcess process;
    ASSERT_TRUE(
        process.Start({VM_FXHOST_PATH, "preview", VM_PLUGIN_PATH, "--size", kSize, "--address", test.given}));
    std::string address;
    ASSERT_TRUE(process.ReadLine(kStartWait, &address)) << test.given << ": " << process.ErrorOutput();
    EXPECT_EQ(address.rfind(test.printed, 0), 0u) << test.given << ": " << address;
    if (address.rfind("http://127.0.0.1:", 0) == 0) {
      const size_t root = address.find('/', 7);
      const std::string host = address.substr(7, root - 7);
      EXPECT_EQ(ExchangeHttp(std::stoi(host.substr(host.find(':') + 1)),
                             HttpRequestText("GET", address.substr(root), {"Host: " + host}))
                    .status,
                200)
          << test.given;
    }
    ASSERT_TRUE(process.Signal(SIGTERM));
    EXPECT_EQ(process.Wait(kExitWait), 0) << test.given;
    EXPECT_EQ(process.ErrorOutput(), "fxhost preview: stopped\n") << test.given;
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
