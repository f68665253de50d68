// fxhost run on what the wild hands it, one table: presets with numbers beyond a double, deep
// nesting and keys twice; inputs that are no file; ffmpeg and ffprobe stalled while a signal
// comes; a clip cut in half; sound into every kind of result and after --start; limits that
// options reach; standard output on a full disk, long names and kept permissions. Each row is a
// command, its exit status, a fragment of what it says, and what is left in its folder; the sound
// rows are measured with ffprobe.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "fxhost/pictures/png_io.h"
#include "fxhost/pictures/test_picture.h"
#include "tests/support/clip_tools.h"
#include "tests/support/png_claim.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_directory.h"

namespace vmtest {
namespace {

constexpr int kRate = 30;  // of the clips made here
constexpr double kFrame = 1.0 / kRate;
// A signalled render must end within this; the children's grace is a fifth of a second.
constexpr double kSignalLimit = 2.0;

// The inputs rows share, made once per process when a row first needs them.
class Inputs {
 public:
  std::string Path(const std::string& name) {
    const std::string path = directory_.Path(name);
    if (!std::filesystem::exists(path)) Make(name, path);
    return path;
  }

 private:
  void Make(const std::string& name, const std::string& path) {
    std::string error;
    if (name == "in.png") {
      EXPECT_TRUE(fxhost::WritePng(path, fxhost::MakeTestPicture(64, 36), &error)) << error;
      return;
    }
    const std::map<std::string, vmtest::PngFault> faults = {{"badsum.png", vmtest::PngFault::kWrongChecksum},
                                                            {"broken.png", vmtest::PngFault::kBrokenData},
                                                            {"noend.png", vmtest::PngFault::kNoEnd},
                                                            {"anim.png", vmtest::PngFault::kAnimated}};
    if (faults.count(name) != 0) {
      WriteFaultyPng(Path("in.png"), path, faults.at(name));
      return;
    }
    if (name == "translucent.png") {
      fxhost::Picture picture = fxhost::MakeTestPicture(64, 36);
      for (size_t alpha = 3; alpha < picture.rgba.size(); alpha += 4) picture.rgba[alpha] = 128;
      EXPECT_TRUE(fxhost::WritePng(path, picture, &error)) << error;
      return;
    }
    if (name == "claim16.png") {
      // 69 bytes claiming 16384 x 16384 pixels of 16-bit RGBA.
      WriteClaimingPng(path, 16384, 16384, 16, 6);
      return;
    }
    if (name == "half.mp4") {
      // A fast-start clip cut in half: its header still promises every frame.
      const std::string whole = Path("clip.mp4");
      std::filesystem::copy_file(whole, path);
      std::filesystem::resize_file(path, std::filesystem::file_size(whole) / 2);
      return;
    }
    const std::map<std::string, std::vector<std::string>> made = {
        // Its sound tells its time by its pitch: 300 Hz in the first half second, then 500, 700 and
        // 900 Hz.
        {"clip.mp4",
         {"-f", "lavfi", "-i", "testsrc2=size=64x36:rate=30:duration=2", "-f", "lavfi", "-i",
          "aevalsrc=sin(2*PI*t*(300+200*floor(2*t))):s=48000:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
          "-c:a", "aac", "-movflags", "+faststart"}},
        {"pcm.mov",
         {"-f", "lavfi", "-i", "testsrc2=size=64x36:rate=30:duration=1", "-f", "lavfi", "-i",
          "sine=frequency=440:duration=1", "-c:v", "mpeg4", "-c:a", "pcm_s16le"}},
        // VP9 with alpha, which WebM keeps beside the picture; half transparent.
        {"alpha.webm",
         {"-f", "lavfi", "-i", "color=c=red@0.5:size=64x36:rate=30:duration=0.5,format=rgba", "-c:v",
          "libvpx-vp9"}},
        // PAL's 4:3 pixels of 16:15.
        {"anamorphic.mp4",
         {"-f", "lavfi", "-i", "testsrc2=size=64x36:rate=30:duration=0.5", "-vf", "setsar=16/15", "-c:v",
          "libx264", "-pix_fmt", "yuv420p"}},
    };
    std::vector<std::string> arguments = made.at(name);
    arguments.insert(arguments.end(), {"-y", path});
    const ProcessResult result = RunFfmpeg(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
  }

  ScratchDirectory directory_;
};

Inputs& SharedInputs() {
  static Inputs inputs;
  return inputs;
}

// What a row is run in: its own folder for what it writes, a folder for programs that stand in
// for ffmpeg or ffprobe, and the inputs.
struct Place {
  const ScratchDirectory& work;
  const ScratchDirectory& programs;

  std::string Work(const std::string& name) const { return work.Path(name); }
  std::string Pid(const std::string& program) const { return programs.Path(program + ".pid"); }
};

using Prepare = std::function<std::vector<std::string>(const Place&)>;  // answers the environment
using Check = std::function<void(const Place&, const ProcessResult&)>;
using Meanwhile = std::function<void(const Place&, int)>;

// A stand-in for ffmpeg or ffprobe that notes its process id where the test finds it when its
// arguments hold `when`, stops itself there if `stop`, and is the real program after that.
std::vector<std::string> StandIn(const Place& place, const std::string& program, const std::string& when,
                                 bool stop) {
  const std::string script = place.programs.Path(program);
  std::ofstream(script) << "#!/bin/sh\ncase \"$*\" in *" << when << "*) echo $$ > '" << place.Pid(program)
                        << "'" << (stop ? "; kill -STOP $$" : "") << " ;; esac\nexec " << ProgramPath(program)
                        << " \"$@\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return {"PATH=" + place.programs.Path() + ":" + std::string(std::getenv("PATH"))};
}

// The process id a stand-in noted, once it did; 0 after `seconds` without.
int NotedPid(const std::string& file, double seconds = 10.0) {
  for (int i = 0; i < seconds * 200; ++i) {
    int pid = 0;
    if (std::ifstream(file) >> pid) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

bool ProcessGone(int pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }

bool AnyEntryStartingWith(const ScratchDirectory& directory, const std::string& start) {
  for (const std::string& name : directory.Entries()) {
    if (name.rfind(start, 0) == 0) return true;
  }
  return false;
}

// ffprobe's facts of one stream ("v:0", "a:0"): codec, start and length (a Matroska stream's
// length is its tag).
struct Stream {
  std::string codec;
  double start = 0.0;
  double seconds = 0.0;
};

Stream Probe(const std::string& path, const std::string& stream) {
  const std::string report =
      RunProcess({"/usr/bin/env", "ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
                  "stream=codec_name,start_time,duration:stream_tags=DURATION", "-of",
                  "default=noprint_wrappers=1", path})
          .out;
  Stream facts;
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "codec_name") facts.codec = value;
    if (key == "start_time" && value != "N/A") facts.start = std::atof(value.c_str());
    if (key == "duration" && value != "N/A") facts.seconds = std::atof(value.c_str());
    if (key == "TAG:DURATION" && facts.seconds == 0.0) {
      const std::vector<double> parts = {std::atof(value.substr(0, 2).c_str()),
                                         std::atof(value.substr(3, 2).c_str()),
                                         std::atof(value.substr(6).c_str())};
      facts.seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    }
  }
  return facts;
}

// The result has a picture and, when `sound` is not empty, sound of that codec; both last
// `seconds` and start together, to a frame.
Check Streams(const std::string& name, const std::string& sound, double seconds) {
  return [=](const Place& place, const ProcessResult&) {
    const Stream video = Probe(place.Work(name), "v:0");
    const Stream audio = Probe(place.Work(name), "a:0");
    EXPECT_NE(video.codec, "");
    EXPECT_EQ(audio.codec, sound);
    EXPECT_NEAR(video.seconds, seconds, kFrame);
    if (sound.empty()) return;
    EXPECT_NEAR(audio.seconds, seconds, kFrame);
    EXPECT_NEAR(audio.start, video.start, kFrame);
  };
}

// The alpha of the first frame's middle pixel, decoded by `decoder` (ffmpeg's choice when empty).
int MiddleAlpha(const std::string& path, const std::string& decoder) {
  std::vector<std::string> arguments;
  if (!decoder.empty()) arguments = {"-c:v", decoder};
  arguments.insert(arguments.end(),
                   {"-i", path, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"});
  const std::string frame = RunFfmpeg(arguments).out;
  return frame.size() == 64 * 36 * 4 ? static_cast<unsigned char>(frame[(18 * 64 + 32) * 4 + 3]) : -1;
}

Check HalfTransparent(const std::string& name, const std::string& decoder) {
  return [=](const Place& place, const ProcessResult&) {
    EXPECT_NEAR(MiddleAlpha(place.Work(name), decoder), 128, 2);
  };
}

// The pitch of the result's first 0.4 s of sound, from its zero crossings: which part of the
// input's sound was kept.
double Pitch(const std::string& path) {
  const std::string samples =
      RunFfmpeg({"-i", path, "-map", "a:0", "-t", "0.4", "-f", "s16le", "-ac", "1", "-ar", "48000", "pipe:1"})
          .out;
  int crossings = 0;
  for (size_t at = 2; at + 1 < samples.size(); at += 2) {
    // Little-endian samples, as the machine holds them.
    const auto sample = [&](size_t i) {
      std::int16_t value = 0;
      std::memcpy(&value, samples.data() + i, sizeof value);
      return value;
    };
    crossings += (sample(at - 2) < 0) != (sample(at) < 0) ? 1 : 0;
  }
  return crossings / 0.4 / 2;
}

Check Frames(const std::string& name, long long frames) {
  return [=](const Place& place, const ProcessResult&) {
    EXPECT_EQ(DescribeClip(place.Work(name)).frames, frames);
  };
}

// The frames a damaged clip gave, the number the message says after `said`, fewer than its 60;
// and as many in the result when there is one.
Check RenderedFrames(const std::string& said, const std::string& result) {
  return [=](const Place& place, const ProcessResult& run) {
    const size_t at = run.err.find(said);
    ASSERT_NE(at, std::string::npos) << run.err;
    const long long frames = std::atoll(run.err.c_str() + at + said.size());
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 60);
    if (!result.empty()) {
      EXPECT_EQ(DescribeClip(place.Work(result)).frames, frames);
    }
  };
}

struct Row {
  Row(std::string rowName, std::vector<std::string> rowArguments, int rowExitCode, std::string rowMessage,
      std::vector<std::string> rowLeft)
      : name(std::move(rowName)),
        arguments(std::move(rowArguments)),
        exitCode(rowExitCode),
        message(std::move(rowMessage)),
        left(std::move(rowLeft)) {}
  Row&& Before(Prepare step) && {
    prepare = std::move(step);
    return std::move(*this);
  }
  Row&& After(Check step) && {
    check = std::move(step);
    return std::move(*this);
  }
  Row&& While(Meanwhile step) && {
    meanwhile = std::move(step);
    return std::move(*this);
  }
  Row&& RunBy(std::string path) && {
    program = std::move(path);
    return std::move(*this);
  }

  std::string name;
  // After the program's path; "@in.png" is that input, "%out.mp4" a file of the row's folder,
  // "$PLUGIN" the plugin, "$HOSTILE" the plugin that misbehaves as VM_HOSTILE_PLUGIN says.
  std::vector<std::string> arguments;
  int exitCode;
  std::string message;            // a fragment of standard error; "" when it must be empty
  std::vector<std::string> left;  // what the row's folder holds afterwards, sorted
  Prepare prepare;                // files made, programs stood in for
  Check check;
  Meanwhile meanwhile;  // while fxhost runs: a signal comes
  std::string program = VM_FXHOST_PATH;
};

// A failing row is named by its name, not by its bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

std::string Expanded(const std::string& argument, const Place& place) {
  if (argument == "$PLUGIN") return VM_PLUGIN_PATH;
  if (argument == "$HOSTILE") return VM_HOSTILE_PLUGIN_PATH;
  if (!argument.empty() && argument[0] == '@') return SharedInputs().Path(argument.substr(1));
  if (!argument.empty() && argument[0] == '%') return place.Work(argument.substr(1));
  return argument;
}

Prepare WritePreset(const std::string& parameters) {
  return [=](const Place& place) {
    std::ofstream(place.Work("p.json"))
        << "{\"format\": \"fxhost preset\", \"version\": 1, \"plugin\": \"OV03\",\n"
        << " \"parameters\": {\n"
        << parameters << "}}\n";
    return std::vector<std::string>{};
  };
}

std::vector<std::string> Render(const std::string& in, const std::string& out,
                                std::vector<std::string> extra = {}, const std::string& plugin = "$PLUGIN") {
  std::vector<std::string> arguments = {"render", plugin, "--in", in, "--out", out, "--quiet"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

// A stand-in stalls (the test stops the real encoder once its temporary file is there; the decoder
// and ffprobe stop themselves), then the signal comes. fxhost must end within kSignalLimit with
// the stalled child gone.
Row Stalled(const std::string& name, const std::string& program, const std::string& when, int signal,
            std::vector<std::string> arguments, const std::string& temporaryStart) {
  const bool stopsItself = temporaryStart.empty();
  return Row(name, std::move(arguments), 255, "interrupted; nothing was written", {})
      .Before([=](const Place& place) { return StandIn(place, program, when, stopsItself); })
      .While([=](const Place& place, int fxhost) {
        const int child = NotedPid(place.Pid(program));
        ASSERT_GT(child, 0);
        for (int i = 0; !stopsItself && i < 2000 && !AnyEntryStartingWith(place.work, temporaryStart); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!stopsItself) kill(child, SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // fxhost is blocked on it by now
        kill(fxhost, signal);
      })
      .After([=](const Place& place, const ProcessResult&) {
        EXPECT_TRUE(ProcessGone(NotedPid(place.Pid(program))));
      });
}

// The hostile plugin's misbehaviour (tests/fixtures/hostile_plugin.c), with the encoder standing in
// so that the row finds it.
Prepare Misbehaving(const std::string& misbehaviour) {
  return [=](const Place& place) {
    std::vector<std::string> environment = StandIn(place, "ffmpeg", "pipe:0", false);
    environment.push_back("VM_HOSTILE_PLUGIN=" + misbehaviour);
    return environment;
  };
}

// The encoder is gone, or was killed before its stand-in could note it, and it wrote nothing since.
Prepare Plugin(const std::string& misbehaviour) {
  return [=](const Place&) { return std::vector<std::string>{"VM_HOSTILE_PLUGIN=" + misbehaviour}; };
}

// The preset the row wrote holds `text` and renders as written, without a word.
Check ReadsBack(const std::string& misbehaviour, const std::string& text) {
  return [=](const Place& place, const ProcessResult&) {
    std::ostringstream contents;
    contents << std::ifstream(place.Work("p.json")).rdbuf();
    const std::string written = contents.str();
    EXPECT_NE(written.find(text), std::string::npos) << written;
    const ProcessResult render =
        RunProcess({VM_FXHOST_PATH, "render", VM_HOSTILE_PLUGIN_PATH, "--in", SharedInputs().Path("in.png"),
                    "--out", place.Work("out.png"), "--preset", place.Work("p.json")},
                   {"VM_HOSTILE_PLUGIN=" + misbehaviour});
    EXPECT_EQ(render.exitCode, 0) << render.err;
    EXPECT_EQ(render.err, "");
  };
}

Check EncoderGone() {
  return [](const Place& place, const ProcessResult&) {
    const int encoder = NotedPid(place.Pid("ffmpeg"), 0.5);
    if (encoder != 0) {
      EXPECT_TRUE(ProcessGone(encoder));
    }
    EXPECT_EQ(place.work.Entries(), std::vector<std::string>{});
  };
}

// A clip rendered by a plugin that hangs in its third frame: once the encoder's temporary file
// is there, the signals come a tenth of a second apart. fxhost must end within kSignalLimit, the
// encoder killed and its file gone.
Row PluginHangs(const std::string& name, std::vector<int> signals, const std::string& message) {
  return Row(name, Render("@in.png", "%out.mp4", {"--frames", "100"}, "$HOSTILE"), 255, message, {})
      .Before(Misbehaving("hang-in-frame"))
      .While([=](const Place& place, int fxhost) {
        ASSERT_GT(NotedPid(place.Pid("ffmpeg")), 0);
        for (int i = 0; i < 2000 && !AnyEntryStartingWith(place.work, "out.partial-"); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(AnyEntryStartingWith(place.work, "out.partial-"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the third frame hangs by now
        for (const int signal : signals) {
          kill(fxhost, signal);
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      })
      .After(EncoderGone());
}

std::vector<Row> Rows() {
  const std::string longStem(244, 'n');  // with ".mp4", 248: fits, but not with a mark beside it
  const std::string depth = std::string(100000, '[') + std::string(100000, ']');
  const Prepare versionBeyond = [](const Place& place) {
    std::ofstream(place.Work("p.json")) << "{\"format\": \"fxhost preset\", \"version\": 1e999}";
    return std::vector<std::string>{};
  };
  const Prepare fifo = [](const Place& place) {
    mkfifo(place.Work("in.mp4").c_str(), 0600);
    return std::vector<std::string>{};
  };
  const Prepare socketFile = [](const Place& place) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    place.Work("in.mp4").copy(address.sun_path, sizeof address.sun_path - 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(socket);
    return std::vector<std::string>{};
  };
  const std::vector<std::string> preset = {"--preset", "%p.json"};
  const std::vector<std::string> part = {"--start", "1", "--duration", "0.5"};
  std::vector<Row> rows;
  // Presets from anywhere.
  rows.push_back(Row("PresetNumberBeyondADouble", Render("@in.png", "%out.png", preset), 2,
                     "line 3, key 'Blur Amount': 1e309 is beyond the range of a double", {"p.json"})
                     .Before(WritePreset("  \"Blur Amount\": 1e309")));
  rows.push_back(Row("PresetVersionBeyondADouble", Render("@in.png", "%out.png", preset), 2,
                     "line 1, key 'version': 1e999 is beyond the range of a double", {"p.json"})
                     .Before(versionBeyond));
  rows.push_back(Row("PresetKeyTimeBeyondADouble", Render("@in.png", "%out.png", preset), 2,
                     "line 3, key 'Top.Crop': -1e400 is beyond", {"p.json"})
                     .Before(WritePreset("  \"Top.Crop\": [[-1e400, 0.5]]")));
  rows.push_back(Row("PresetNestedTooDeep", Render("@in.png", "%out.png", preset), 2,
                     "line 3, key 'Top.Crop': lists and objects nest deeper than 32 levels", {"p.json"})
                     .Before(WritePreset("  \"Top.Crop\": " + depth)));
  // 1.7 MB of keys, one a line, each line counted once (the reader took 42 s to refuse it before).
  std::string keys;
  for (int i = 0; i < 94000; ++i)
    keys += (i == 0 ? "" : ",\n") + std::string("  \"k") + std::to_string(i) + "\": 0.5";
  rows.push_back(Row("PresetOfNinetyFourThousandKeys", Render("@in.png", "%out.png", preset), 2,
                     "unknown parameter 'k0'", {"p.json"})
                     .Before(WritePreset(keys)));
  rows.push_back(Row("PresetParametersAList", Render("@in.png", "%out.png", preset), 2,
                     "\"parameters\" is a list; it is an object of parameters by name", {"p.json"})
                     .Before([](const Place& place) {
                       std::ofstream(place.Work("p.json")) << "{\"format\": \"fxhost preset\", \"version\": "
                                                              "1, \"plugin\": \"OV03\", \"parameters\": []}";
                       return std::vector<std::string>{};
                     }));
  rows.push_back(Row("PresetInUtf16", Render("@in.png", "%out.png", preset), 2,
                     "it is UTF-16 text (or holds zero bytes); fxhost reads presets in UTF-8", {"p.json"})
                     .Before([](const Place& place) {
                       const std::string ascii = "{\"format\": \"fxhost preset\"}";
                       std::string wide = "\xFF\xFE";
                       for (const char c : ascii) wide += std::string{c, '\0'};
                       std::ofstream(place.Work("p.json"), std::ios::binary) << wide;
                       return std::vector<std::string>{};
                     }));
  rows.push_back(Row("PresetKeyTwice", Render("@in.png", "%out.png", preset), 2,
                     "line 4: key 'Shape' is given twice (first on line 3)", {"p.json"})
                     .Before(WritePreset("  \"Shape\": \"Circle\",\n  \"Shape\": \"Star 5\"")));
  // Inputs that are no file, and children that stall while a signal comes.
  rows.push_back(Row("FifoInput", Render("%in.mp4", "%out.mp4"), 1,
                     "is a FIFO (named pipe); an input must be a regular file", {"in.mp4"})
                     .Before(fifo));
  rows.push_back(Row("DeviceInput", Render("/dev/zero", "%out.mp4"), 1, "'/dev/zero' is a device", {}));
  rows.push_back(
      Row("SocketInput", Render("%in.mp4", "%out.mp4"), 1, "is a socket", {"in.mp4"}).Before(socketFile));
  rows.push_back(Stalled("EncoderStalledThenSigterm", "ffmpeg", "pipe:0", SIGTERM,
                         Render("@in.png", "%out.mp4", {"--frames", "100000"}), "out.partial-"));
  rows.push_back(
      Stalled("DecoderStalledThenSigint", "ffmpeg", "pipe:1", SIGINT, Render("@clip.mp4", "%out.mp4"), ""));
  rows.push_back(
      Stalled("ProbeStalledThenSigterm", "ffprobe", "file:", SIGTERM, Render("@clip.mp4", "%out.mp4"), ""));
  rows.push_back(Stalled("EncoderStalledThenSighup", "ffmpeg", "pipe:0", SIGHUP,
                         Render("@in.png", "%out.mp4", {"--frames", "100000"}), "out.partial-"));
  // A plugin that hangs in a frame, exits or aborts: nothing is left that looks like a result.
  const std::string notReturned =
      "interrupted; the plugin did not return from its plugMain call with code 17 "
      "within a second";
  rows.push_back(PluginHangs("PluginHangsThenSigterm", {SIGTERM}, notReturned));
  rows.push_back(PluginHangs("PluginHangsThenSighup", {SIGHUP}, notReturned));
  rows.push_back(PluginHangs("PluginHangsThenSigintTwice", {SIGINT, SIGINT}, "interrupted a second time"));
  rows.push_back(
      Row("PluginExits", Render("@in.png", "%out.mp4", {"--frames", "100"}, "$HOSTILE"), 1,
          "fxhost render: the plugin called exit(3) in its plugMain call with code 17; nothing was "
          "written",
          {})
          .Before(Misbehaving("exit-in-frame"))
          .After(EncoderGone()));
  rows.push_back(
      Row("PluginAborts", Render("@in.png", "%out.mp4", {"--frames", "100"}, "$HOSTILE"), -1,
          "fxhost render: the plugin crashed (Aborted, signal 6) in its plugMain call with code 17", {})
          .Before(Misbehaving("abort-in-frame"))
          .After(EncoderGone()));
  // Pictures that claim more memory than the budget, damaged or animated.
  const std::string beyond =
      "takes about 6 GiB, more than fxhost's memory budget of 2 GiB (--max-memory raises it)";
  const auto gallery = [](const std::string& in, const std::string& out) {
    return std::vector<std::string>{"gallery", "$PLUGIN", "--in", in, "--out", out, "--vary", "Blur Amount"};
  };
  rows.push_back(Row("PngClaimingGigabytes", Render("@claim16.png", "%out.png"), 1,
                     "(16-bit RGBA) at 16384 x 16384 " + beyond, {}));
  rows.push_back(Row("PngClaimingGigabytesInAGallery", gallery("@claim16.png", "%g.png"), 1,
                     "(16-bit RGBA) with frames of 16384 x 16384 on a sheet of", {}));
  rows.push_back(Row("PngClaimingGigabytesInAPreview", {"preview", "$PLUGIN", "--in", "@claim16.png"}, 1,
                     "(16-bit RGBA) at 16384 x 16384 " + beyond, {}));
  rows.push_back(
      Row("SizeBeyondTheBudget", Render("@in.png", "%out.png", {"--size", "16384x16384"}), 1,
          "(8-bit RGB) at 16384 x 16384 takes about 4 GiB, more than fxhost's memory budget of 2 GiB", {}));
  rows.push_back(Row("GalleryFramesBeyondTheBudget",
                     {"gallery", "$PLUGIN", "--in", "@in.png", "--out", "%g.png", "--vary", "Blur Amount",
                      "--size", "16384x16384"},
                     1, "with frames of 16384 x 16384 on a sheet of", {}));
  rows.push_back(Row("TestPictureBeyondTheBudget",
                     {"testpicture", "--out", "%t.png", "--size", "16384x16384"}, 1,
                     "a test picture of 16384 x 16384 takes about 4 GiB", {}));
  rows.push_back(
      Row("PngWithAWrongChecksum", Render("@badsum.png", "%out.png"), 1,
          "' is damaged: its IDAT chunk's checksum is wrong\nNothing was written; --keep-going renders what "
          "it decodes.",
          {}));
  rows.push_back(Row("PngWithAWrongChecksumKeptGoing", Render("@badsum.png", "%out.png", {"--keep-going"}), 0,
                     "' is damaged: its IDAT chunk's checksum is wrong; it is rendered as far as it decodes",
                     {"out.png"}));
  rows.push_back(Row("PngWithBrokenData", Render("@broken.png", "%out.png"), 1,
                     "' is damaged: its compressed picture data is broken", {}));
  rows.push_back(Row("PngWithBrokenDataInAGallery", gallery("@broken.png", "%g.png"), 1,
                     "' is damaged: its compressed picture data is broken", {}));
  rows.push_back(Row("PngWithoutItsEnd", Render("@noend.png", "%out.png"), 1,
                     "' is damaged: it ends before its IEND chunk (cut short?)", {}));
  rows.push_back(Row("AnimatedPng", Render("@anim.png", "%out.png"), 0,
                     "' is an animated PNG of 2 frames; fxhost takes the still picture that programs without "
                     "animation show",
                     {"out.png"}));
  rows.push_back(Row("GalleryNamedAsAClip", gallery("@in.png", "%g.mp4"), 2,
                     "g.mp4': a sheet is written as a PNG; give a name ending in .png", {}));
  rows.push_back(Row("TestPictureNamedAsAJpeg", {"testpicture", "--out", "%t.jpg"}, 2,
                     "t.jpg': the test picture is written as a PNG; give a name ending in .png", {}));
  // Names mean one file: a '%' in an input's name, a link as the result, what cannot take a file.
  rows.push_back(Row("PatternInTheInputsName", Render("%seq%d.jpg", "%out.mp4"), 0, "",
                     {"out.mp4", "seq%d.jpg", "seq1.jpg", "seq2.jpg"})
                     .Before([](const Place& place) {
                       for (const std::string name : {"seq%d.jpg", "seq1.jpg", "seq2.jpg"}) {
                         EXPECT_EQ(RunFfmpeg({"-f", "lavfi", "-i", "color=size=32x32", "-frames:v", "1",
                                              "-update", "1", "-y", "file:" + place.Work(name)})
                                       .exitCode,
                                   0);
                       }
                       return std::vector<std::string>{};
                     })
                     .After(Frames("out.mp4", 1)));
  rows.push_back(
      Row("SymbolicLinkAsTheResult", Render("@in.png", "%link.png"), 0, "", {"link.png", "target.png"})
          .Before([](const Place& place) {
            std::ofstream(place.Work("target.png")) << "old";
            std::filesystem::create_symlink("target.png", place.Work("link.png"));
            return std::vector<std::string>{};
          })
          .After([](const Place& place, const ProcessResult&) {
            EXPECT_TRUE(std::filesystem::is_symlink(place.Work("link.png")));
            EXPECT_GT(std::filesystem::file_size(place.Work("target.png")), 3u);
          }));
  rows.push_back(
      Row("DirectoryAsTheResult", Render("@in.png", "%d.mp4"), 1, "d.mp4': it is a directory", {"d.mp4"})
          .Before([](const Place& place) {
            std::filesystem::create_directory(place.Work("d.mp4"));
            return std::vector<std::string>{};
          }));
  rows.push_back(
      Row("ResultInAMissingFolder", Render("@in.png", "%none/out.mp4"), 1, "none' does not exist", {}));
  rows.push_back(Row("ResultNameTooLong", Render("@in.png", "%" + std::string(252, 'n') + ".mp4"), 1,
                     "its name is 256 bytes long; a file name takes at most 255", {}));
  rows.push_back(Row("PlaylistAsTheResult", Render("@clip.mp4", "%list.m3u8"), 2,
                     "list.m3u8': ffmpeg writes an HLS playlist as several files", {}));
  // What is written is what the name says: one picture from a clip.
  rows.push_back(Row("JpegFromAClip", Render("@clip.mp4", "%out.jpg"), 0,
                     "a .jpg file carries no sound, so the input's sound is left out", {"out.jpg"})
                     .After(Frames("out.jpg", 1)));
  // Checked before the render, or said in fxhost's words.
  rows.push_back(
      Row("OddSidesIntoAnEncoderOfEvenOnes", Render("@in.png", "%out.mp4", {"--size", "65x37"}), 1,
          "its encoder takes even sides only, and the frames are 65 x 37. Give --size 66x38, or a codec "
          "that takes odd sides (--codec ffv1)",
          {}));
  rows.push_back(Row("FramesLargerThanFfmpegTakes",
                     Render("@in.png", "%out.mkv", {"--size", "16384x16384", "--max-memory", "8G"}), 1,
                     "frames of 16384 x 16384 are larger than ffmpeg takes", {}));
  // What the input holds is kept: alpha from VP9, and its pixels' shape.
  rows.push_back(Row("Vp9AlphaIn", Render("@alpha.webm", "%out.mkv", {"--codec", "ffv1"}), 0, "", {"out.mkv"})
                     .After(HalfTransparent("out.mkv", "")));
  rows.push_back(Row("Vp9AlphaOut",
                     Render("@translucent.png", "%out.webm", {"--codec", "libvpx-vp9", "--frames", "2"}), 0,
                     "", {"out.webm"})
                     .After(HalfTransparent("out.webm", "libvpx-vp9")));
  rows.push_back(Row("AnamorphicClip", Render("@anamorphic.mp4", "%out.mp4"), 0, "", {"out.mp4"})
                     .After([](const Place& place, const ProcessResult&) {
                       const std::string aspect =
                           RunProcess({"/usr/bin/env", "ffprobe", "-v", "error", "-show_entries",
                                       "stream=sample_aspect_ratio", "-of", "csv=p=0", place.Work("out.mp4")})
                               .out;
                       EXPECT_EQ(aspect, "16:15\n");
                     }));
  rows.push_back(Row("FolderAsThePlugin", {"info", "%plugins"}, 1,
                     "plugins' is a directory, not a plugin file", {"plugins"})
                     .Before([](const Place& place) {
                       std::filesystem::create_directory(place.Work("plugins"));
                       return std::vector<std::string>{};
                     }));
  std::vector<std::string> repeated = Render("@in.png", "%out.png");
  for (int i = 0; i < 10000; ++i) repeated.insert(repeated.end(), {"--set", "Blur Amount=0.5"});
  rows.push_back(
      Row("OneSettingTenThousandTimes", repeated, 0,
          "fxhost render: 'Blur Amount' is set 10000 times, first by 'Blur Amount=0.5' and last by 'Blur "
          "Amount=0.5'; the last wins\n",
          {"out.png"})
          .After([](const Place&, const ProcessResult& run) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
          }));
  rows.push_back(
      Row("GalleryOfAReversedRange",
          {"gallery", "$HOSTILE", "--in", "@in.png", "--out", "%g.png", "--vary", "Backwards"}, 1,
          "'Backwards' has no range to spread over: the plugin gives it as 1 to 0 (its maximum below its "
          "minimum)",
          {})
          .Before(Plugin("reversed-range")));
  // A plugin's names, counts and inputs: not UTF-8, beyond any bound, one name twice or none.
  const std::vector<std::string> presetOfHostile = {"preset", "$HOSTILE", "--out", "%p.json"};
  rows.push_back(Row("Latin1NamesInAPreset", presetOfHostile, 0, "", {"p.json"})
                     .Before(Plugin("latin1-names"))
                     .After(ReadsBack("latin1-names", "\"Gr\uFFFD\uFFFDe\": 0.5")));
  for (const std::string command : {"info", "gallery"}) {
    std::vector<std::string> arguments = {command, "$HOSTILE"};
    if (command == "gallery")
      arguments.insert(arguments.end(), {"--in", "@in.png", "--out", "%g.png", "--vary", "Mode"});
    rows.push_back(
        Row(command == "info" ? "HugeOptionCountInInfo" : "HugeOptionCountInGallery", arguments, 1,
            "the plugin reports 2147483647 options for parameter 1 ('Mode'); fxhost takes at most 1000 "
            "options a parameter",
            {})
            .Before(Plugin("huge-option-count")));
  }
  rows.push_back(Row("DuplicateNamesInAPreset", presetOfHostile, 0, "", {"p.json"})
                     .Before(Plugin("duplicate-names"))
                     .After(ReadsBack("duplicate-names", "\"Amount #0\": 0.5,\n    \"Amount #1\": 0.25")));
  rows.push_back(Row("DuplicateNameSet", Render("@in.png", "%out.png", {"--set", "Amount=1"}, "$HOSTILE"), 2,
                     "unknown parameter 'Amount'; did you mean 'Amount #0' or 'Amount #1'", {})
                     .Before(Plugin("duplicate-names")));
  rows.push_back(Row("DuplicateOptionNameSet",
                     Render("@in.png", "%out.png", {"--set", "Mode=Soft"}, "$HOSTILE"), 2,
                     "'Mode' has more than one option named 'Soft' (0 and 1); give its index", {})
                     .Before(Plugin("duplicate-names")));
  rows.push_back(Row("EmptyNameInAPreset", presetOfHostile, 0, "", {"p.json"})
                     .Before(Plugin("empty-name"))
                     .After(ReadsBack("empty-name", "\"#1\": 0.75")));
  rows.push_back(Row("NoOptionsInAPreset", presetOfHostile, 0, "", {"p.json"})
                     .Before(Plugin("no-options"))
                     .After(ReadsBack("no-options", "\"Amount\": 0.5\n")));
  rows.push_back(Row("NoOptionsSet", Render("@in.png", "%out.png", {"--set", "Mode=0"}, "$HOSTILE"), 2,
                     "'Mode' is an option parameter without options: the plugin offers nothing to set", {})
                     .Before(Plugin("no-options")));
  rows.push_back(Row("MixerGivenOneInput", Render("@in.png", "%out.png", {}, "$HOSTILE"), 2,
                     "fxhost render: 'Hostile Fixture' is a mixer: it takes at least 2 and at most 2 inputs, "
                     "and 1 is given (--in)",
                     {})
                     .Before(Plugin("mixer")));
  // A clip cut in half.
  rows.push_back(Row("DamagedClip", Render("@half.mp4", "%out.mp4"), 1, "is damaged: it ended after", {})
                     .After(RenderedFrames("--keep-going writes the ", "")));
  rows.push_back(Row("DamagedClipKeptGoing", Render("@half.mp4", "%out.mp4", {"--keep-going"}), 0,
                     "fxhost render: warning: '", {"out.mp4"})
                     .After(RenderedFrames("The result holds the ", "out.mp4")));
  // Sound into every kind of result.
  rows.push_back(Row("AacIntoWebm", Render("@clip.mp4", "%out.webm"), 0, "", {"out.webm"})
                     .After(Streams("out.webm", "opus", 2.0)));
  rows.push_back(Row("PcmIntoMp4", Render("@pcm.mov", "%out.mp4"), 0, "", {"out.mp4"})
                     .After(Streams("out.mp4", "aac", 1.0)));
  rows.push_back(Row("PcmIntoMkv", Render("@pcm.mov", "%out.mkv"), 0, "", {"out.mkv"})
                     .After(Streams("out.mkv", "pcm_s16le", 1.0)));
  rows.push_back(Row("SoundIntoGif", Render("@clip.mp4", "%out.gif", {"--frames", "6"}), 0,
                     "a .gif file carries no sound, so the input's sound is left out", {"out.gif"})
                     .After(Frames("out.gif", 6)));
  rows.push_back(
      Row("SoundIntoY4m", Render("@clip.mp4", "%out.y4m"), 0, "a .y4m file carries no sound", {"out.y4m"})
          .After(Streams("out.y4m", "", 2.0)));
  rows.push_back(Row("SoundLeftOut", Render("@clip.mp4", "%out.mp4", {"--audio", "none"}), 0, "", {"out.mp4"})
                     .After(Streams("out.mp4", "", 2.0)));
  rows.push_back(Row("SoundAskedOfAGif", Render("@clip.mp4", "%out.gif", {"--audio", "copy"}), 1,
                     "--audio copy: a .gif file carries no sound", {}));
  // Sound and picture start together after --start, whatever the container.
  for (const auto& [name, sound] : std::vector<std::pair<std::string, std::string>>{
           {"out.mkv", "aac"}, {"out.mp4", "aac"}, {"out.mov", "aac"}, {"out.webm", "opus"}}) {
    const std::string kind = name.substr(4);
    // From 1 s: the sound of 700 Hz, not the 300 Hz at the input's start.
    rows.push_back(Row("StartIn" + std::string(1, static_cast<char>(std::toupper(kind[0]))) + kind.substr(1),
                       Render("@clip.mp4", "%" + name, part), 0, "", {name})
                       .After([streams = Streams(name, sound, 0.5), name = name](const Place& place,
                                                                                 const ProcessResult& run) {
                         streams(place, run);
                         EXPECT_NEAR(Pitch(place.Work(name)), 700, 35);
                       }));
  }
  rows.push_back(Row("StartAsAClockTimeAndSoundEndingWithFrames",
                     Render("@clip.mp4", "%out.mkv", {"--start", "00:00:00.5", "--frames", "15"}), 0, "",
                     {"out.mkv"})
                     .After(Streams("out.mkv", "aac", 0.5)));
  // Limits that options reach.
  rows.push_back(Row("FrameCapOnAPicture",
                     Render("@in.png", "%out.png", {"--duration", "2000", "--fps", "60"}), 1,
                     "--duration 2000 is 120000 frames at 60 fps; fxhost renders at most 100000 frames", {}));
  rows.push_back(Row("FrameRateAboveItsBound", Render("@clip.mp4", "%out.mp4", {"--fps", "1e9"}), 2,
                     "--fps '1e9' is above 1000, the most frames per second fxhost renders", {}));
  rows.push_back(Row("FrameRateBelowItsBound", Render("@clip.mp4", "%out.mp4", {"--fps", "1e-300"}), 2,
                     "--fps '1e-300' is below 0.001, the fewest frames per second fxhost renders", {}));
  rows.push_back(Row("DurationBeyondFfmpeg", Render("@clip.mp4", "%out.mp4", {"--duration", "1e308"}), 2,
                     "--duration '1e308' is longer than ffmpeg takes (at most 9223372036854 s", {}));
  rows.push_back(Row("DurationShorterThanAFrame", Render("@clip.mp4", "%out.mp4", {"--duration", "1e-9"}), 1,
                     "--duration 1e-09 is shorter than one frame at 30 fps", {}));
  rows.push_back(Row("SettingBeyondAFloat", Render("@in.png", "%out.png", {"--set", "Blur Amount=1e39"}), 2,
                     "'1e39' is beyond the range of a float", {}));
  rows.push_back(Row("StartBeyondADouble", Render("@clip.mp4", "%out.mp4", {"--start", "1e400"}), 2,
                     "--start '1e400' is beyond the range of a double", {}));
  rows.push_back(Row("EncoderOptionOfFxhosts",
                     Render("@clip.mp4", "%out.mp4", {"--video-option", "i=other.mp4"}), 2,
                     "fxhost sets -i itself", {}));
  for (const auto& [name, option, message] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"EncoderOptionOfFxhostsWithAStream", "r:v=2", "fxhost sets -r:v itself; use --fps"},
           {"EncoderOptionOfTheSound", "c:a:0=aac", "fxhost sets -c:a:0 itself; use --audio"},
           {"EncoderOptionAFilter", "vf=movie=/etc/passwd", "-vf is a filter"},
           {"EncoderOptionOfFfmpegItself", "progress=tcp://127.0.0.1:9",
            "-progress is an option of ffmpeg itself"},
           {"EncoderOptionOfAnotherStream", "b:a=64k", "'b:a' names a stream other than the video"}}) {
    rows.push_back(Row(name, Render("@clip.mp4", "%out.mp4", {"--video-option", option}), 2, message, {}));
  }
  rows.push_back(Row("EncoderOptions",
                     Render("@clip.mp4", "%out.mp4", {"--video-option", "crf=40", "--video-option", "g=5"}),
                     0, "", {"out.mp4"})
                     .After(Frames("out.mp4", 60)));
  // Output.
  rows.push_back(Row("StandardOutputOnAFullDisk",
                     {"-c", "exec \"$0\" info \"$1\" >/dev/full", VM_FXHOST_PATH, VM_PLUGIN_PATH}, 1,
                     "fxhost: cannot write to standard output: No space left on device", {})
                     .RunBy("/bin/sh"));
  rows.push_back(Row("LongClipName", Render("@in.png", "%" + longStem + ".mp4", {"--frames", "3"}), 0, "",
                     {longStem + ".mp4"}));
  rows.push_back(
      Row("LongPictureName", Render("@in.png", "%" + longStem + ".png"), 0, "", {longStem + ".png"}));
  // A file replaced keeps its permission bits, picture or clip.
  using std::filesystem::perms;
  for (const auto& [name, mode] : std::vector<std::pair<std::string, perms>>{
           {"kept.png", perms::owner_read | perms::owner_write},
           {"kept.mkv", perms::owner_read | perms::owner_write | perms::group_read}}) {
    rows.push_back(Row("PermissionsKept" + std::string(name == "kept.png" ? "Picture" : "Clip"),
                       Render("@in.png", "%" + name, {"--frames", "2"}), 0, "", {name})
                       .Before([name = name, mode = mode](const Place& place) {
                         std::ofstream(place.Work(name)) << "old";
                         std::filesystem::permissions(place.Work(name), mode,
                                                      std::filesystem::perm_options::replace);
                         return std::vector<std::string>{};
                       })
                       .After([name = name, mode = mode](const Place& place, const ProcessResult&) {
                         EXPECT_EQ(std::filesystem::status(place.Work(name)).permissions(), mode);
                         EXPECT_GT(std::filesystem::file_size(place.Work(name)), 3u);
                       }));
  }
  return rows;
}

class HostileRows : public ::testing::TestWithParam<Row> {};

TEST_P(HostileRows, EndsAsItSaysAndLeavesOnlyItsResult) {
  const Row& row = GetParam();
  ScratchDirectory work;
  ScratchDirectory programs;
  const Place place{work, programs};
  const std::vector<std::string> environment = row.prepare ? row.prepare(place) : std::vector<std::string>{};
  std::vector<std::string> argv = {row.program};
  for (const std::string& argument : row.arguments) argv.push_back(Expanded(argument, place));
  double seconds = 0.0;
  const auto meanwhile = [&](int pid) {
    if (row.meanwhile) row.meanwhile(place, pid);
  };
  const ProcessResult result =
      RunProcessMeanwhile(argv, environment, meanwhile, row.meanwhile ? kSignalLimit : 120.0, &seconds);
  EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
  if (row.message.empty()) {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
  }
  EXPECT_EQ(work.Entries(), row.left);
  if (row.meanwhile) {
    EXPECT_LT(seconds, kSignalLimit);
  }
  if (row.check) row.check(place, result);
}

// SIGKILL passes every handler by, so the system must end the encoder: left alone, it would
// finish a partial clip. The encoder has stopped itself, so that only a signal can end it (the
// end of its input cannot); a killed child that nobody reaped yet counts as ended.
TEST(FxhostKilled, TheEncoderEndsWithFxhost) {
  ScratchDirectory work;
  ScratchDirectory programs;
  const Place place{work, programs};
  const std::vector<std::string> environment = StandIn(place, "ffmpeg", "pipe:0", true);
  std::vector<std::string> argv = {VM_FXHOST_PATH};
  for (const std::string& argument : Render("@in.png", "%out.mp4", {"--frames", "100000"}))
    argv.push_back(Expanded(argument, place));
  int encoder = 0;
  double seconds = 0.0;
  RunProcessMeanwhile(
      argv, environment,
      [&](int fxhost) {
        encoder = NotedPid(place.Pid("ffmpeg"));
        kill(fxhost, SIGKILL);
      },
      kSignalLimit, &seconds);
  ASSERT_GT(encoder, 0);
  const auto ended = [&] {
    std::string state;
    std::ifstream stat("/proc/" + std::to_string(encoder) + "/stat");
    std::getline(stat, state);
    const size_t name = state.rfind(')');
    return state.empty() || (name != std::string::npos && state.compare(name, 3, ") Z") == 0);
  };
  for (int i = 0; i < 400 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(ended());
}

INSTANTIATE_TEST_SUITE_P(FxhostHostile, HostileRows, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

}  // namespace
}  // namespace vmtest
