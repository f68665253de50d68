// Frame benchmarks: frames through plugMain of the loaded plugin on the headless context (1920 x
// 1080, one row at 3840 x 2160), each next to a plain textured copy of a 1920 x 1080 input into a
// framebuffer of that size; what setting up costs: InitGL, and the first frame after a single
// change of "Blur Type" with the programs it builds; and scrolls through "Blur Type" and "Shape",
// a value per frame, then frames at rest, each frame with the links the plugin made in it.
//   frame_bench [--plugin=PATH] [benchmark flags...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/frame_host.h"
#include "bench/frame_reporters.h"
#include "bench/frame_scroll.h"
#include "bench/resident_memory.h"

namespace vmbench {
namespace {

// The stages: the copy and most frames at 1920 x 1080, one row at 3840 x 2160.
constexpr size_t kFullHd = 0;
constexpr size_t kUltraHd = 1;
const std::vector<std::pair<int, int>> kSizes = {{1920, 1080}, {3840, 2160}};
constexpr const char* kPluginFlag = "--plugin=";
constexpr const char* kBlurType = "Blur Type";
constexpr float kAmounts[] = {0.3f, 1.0f};
constexpr float kFirstFrameAmount = 0.6f;
// Frames an instance draws before a single change: enough for the settings to count as rested.
constexpr int kFramesBeforeChange = 4;
// Passes of each scroll, each on a new instance, and the frames at rest after it.
constexpr int kScrollPasses = 3;
constexpr int kFramesAfterScroll = 10;

using Clock = std::chrono::steady_clock;

constexpr double kBytesPerKiB = 1024.0;
constexpr double kBytesPerMiB = 1024.0 * 1024.0;

struct FrameCase {
  std::string name;
  size_t stage;
  Settings settings;
};

// Which case each stage's instance holds now. The library calls a benchmark once per repetition
// and while it sizes the iteration count; only the first call after a change needs a warm-up frame.
using AppliedCases = std::vector<std::string>;

// The passes of each scroll, by its benchmark's name.
using ScrollPasses = std::map<std::string, std::vector<ScrollPass>>;

struct Options {
  std::string pluginPath = VM_PLUGIN_PATH;
  std::vector<char*> benchmarkArguments;  // the rest, for the benchmark library
};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Setting Option(const char* name, const std::string& option) { return Setting{name, 0.0f, option}; }
Setting Number(const char* name, float number) { return Setting{name, number, ""}; }

Settings Everywhere(const std::string& type, float amount) {
  return {Option("Blur Area", "Everywhere"), Option(kBlurType, type), Number("Blur Amount", amount)};
}

// Times draw() per iteration. Before each timed draw, with the library's timer paused, one
// baseline copy is timed too: the machine is shared, so the ratio to a copy drawn moments
// earlier says more than one to a copy measured in another minute. With warmUp, one untimed
// draw first, so that render targets, programs and llvmpipe's shader variants for this state are
// made outside the timing. The resident size after the timed draws against that after the first
// one shows whether frames leak.
template <class Draw>
void MeasureDraws(benchmark::State& state, const FrameHost& host, bool warmUp, const Draw& draw) {
  if (warmUp && !draw()) {
    state.SkipWithError("the plugin refused the frame");
    return;
  }
  const std::int64_t before = ResidentBytes();
  double copyMilliseconds = 0.0;
  double drawMilliseconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const Clock::time_point copyStart = Clock::now();
    host.CopyFrame();
    copyMilliseconds += MillisecondsSince(copyStart);
    state.ResumeTiming();
    const Clock::time_point drawStart = Clock::now();
    if (!draw()) {
      state.SkipWithError("the plugin refused the frame");
      break;
    }
    drawMilliseconds += MillisecondsSince(drawStart);
  }
  const auto frames = static_cast<double>(state.iterations());
  if (frames > 0.0 && copyMilliseconds > 0.0) {
    state.counters["copy_ms"] = copyMilliseconds / frames;
    state.counters["x_copy"] = drawMilliseconds / copyMilliseconds;
  }
  const std::int64_t after = ResidentBytes();
  if (before >= 0 && after >= 0) {
    state.counters["rss_MiB"] = static_cast<double>(after) / kBytesPerMiB;
    state.counters["rss_grow_KiB"] = static_cast<double>(after - before) / kBytesPerKiB;
  }
}

void MeasureEffect(benchmark::State& state, const FrameHost& host, AppliedCases& applied,
                   const FrameCase& c) {
  const bool fresh = applied[c.stage] != c.name;
  if (fresh) {
    applied[c.stage].clear();
    if (!host.Apply(c.stage, c.settings)) {
      state.SkipWithError("the plugin refused a parameter value");
      return;
    }
    applied[c.stage] = c.name;
  }
  MeasureDraws(state, host, fresh, [&host, &c] { return host.ProcessFrame(c.stage); });
}

// The host's instantiation call: construction, defaults and InitGL. Release is untimed.
void MeasureInitGl(benchmark::State& state, const FrameHost& host) {
  for (auto _ : state) {
    const FFInstanceID instance = host.Instantiate(kFullHd);
    state.PauseTiming();
    if (instance == nullptr) {
      state.SkipWithError("the plugin made no instance");
      break;
    }
    host.Deinstantiate(instance);
    state.ResumeTiming();
  }
}

// A new instance that has drawn "Gaussian" everywhere for a few frames changes "Blur Type" once;
// the next frame is timed, with whatever it builds. Each iteration takes the next treatment.
void MeasureFirstFrameAfterTypeChange(benchmark::State& state, const FrameHost& host) {
  const std::vector<std::string> types = host.OptionNames(kBlurType);
  size_t next = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const FFInstanceID instance = host.Instantiate(kFullHd);
    bool ready = instance != nullptr && host.Apply(instance, Everywhere(types.front(), kFirstFrameAmount));
    for (int frame = 0; frame < kFramesBeforeChange && ready; ++frame)
      ready = host.ProcessFrame(kFullHd, instance);
    ready = ready && host.Apply(instance, Everywhere(types[next], kFirstFrameAmount));
    next = next + 1 < types.size() ? next + 1 : 1;
    state.ResumeTiming();
    const bool drawn = ready && host.ProcessFrame(kFullHd, instance);
    state.PauseTiming();
    if (instance != nullptr) host.Deinstantiate(instance);
    state.ResumeTiming();
    if (!drawn) {
      state.SkipWithError("the plugin refused the frame");
      break;
    }
  }
}

// One pass of the scroll per iteration, kept for the per-frame table; the iteration's time is the
// pass's mean frame.
void MeasureScroll(benchmark::State& state, const FrameHost& host, const ScrollCase& scroll,
                   std::vector<ScrollPass>& passes) {
  for (auto _ : state) {
    const ScrollPass pass = RunScroll(host, kFullHd, scroll);
    if (pass.empty()) {
      state.SkipWithError("the plugin refused an instance, a value or a frame");
      break;
    }
    double milliseconds = 0.0;
    double copyMilliseconds = 0.0;
    double links = 0.0;
    for (const ScrollFrame& frame : pass) {
      milliseconds += frame.milliseconds;
      copyMilliseconds += frame.copyMilliseconds;
      links += frame.links;
    }
    const auto frames = static_cast<double>(pass.size());
    state.SetIterationTime(milliseconds / frames / 1e3);
    state.counters["copy_ms"] = copyMilliseconds / frames;
    state.counters["x_copy"] = milliseconds / copyMilliseconds;
    state.counters["links"] = links;
    passes.push_back(pass);
  }
}

void Register(const std::string& name, const std::function<void(benchmark::State&)>& body) {
  benchmark::RegisterBenchmark(name.c_str(), body)->UseRealTime()->Unit(benchmark::kMillisecond);
}

std::string AmountText(float amount) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(amount));
  return text;
}

std::vector<FrameCase> FrameCases(const FrameHost& host) {
  std::vector<FrameCase> cases = {{"Frame/Default", kFullHd, {}}};
  for (const std::string& type : host.OptionNames(kBlurType)) {
    for (float amount : kAmounts) {
      cases.push_back({"Frame/" + type + "/" + AmountText(amount), kFullHd, Everywhere(type, amount)});
    }
  }
  // A circle in the whole frame, treated outside: cut out (the default), where only the fill shows
  // there, and kept, where the blur shows.
  const Settings circleOutside = {Option("Shape", "Circle"), Option("Blur Area", "Outside Crop"),
                                  Option(kBlurType, "Gaussian"), Number("Blur Amount", 0.5f)};
  Settings kept = circleOutside;
  kept.push_back(Option("Outside", "Keep"));
  cases.push_back({"Frame/Circle crop, Gaussian outside/0.5", kFullHd, circleOutside});
  cases.push_back({"Frame/Circle crop, Gaussian outside, kept/0.5", kFullHd, kept});
  cases.push_back({"Frame/4K Gaussian/1.0", kUltraHd, Everywhere("Gaussian", 1.0f)});
  return cases;
}

// "Blur Type" everywhere and "Shape" in a crop with its outside cut out: every program the value
// picks differs.
std::vector<std::pair<std::string, ScrollCase>> ScrollCases() {
  const Settings crop = {Number("Left.Crop", 0.2f), Number("Right.Crop", 0.8f), Number("Top.Crop", 0.15f),
                         Number("Bot.Crop", 0.85f)};
  return {
      {"Scroll/Blur Type",
       {kBlurType,
        {Option("Blur Area", "Everywhere"), Number("Blur Amount", kFirstFrameAmount)},
        kFramesAfterScroll}},
      {"Scroll/Shape", {"Shape", crop, kFramesAfterScroll}},
  };
}

void RegisterAll(const FrameHost& host, AppliedCases& applied, ScrollPasses& scrolls) {
  Register("Frame/Copy", [&host](benchmark::State& state) {
    MeasureDraws(state, host, true, [&host] {
      host.CopyFrame();
      return true;
    });
  });
  for (const FrameCase& c : FrameCases(host)) {
    Register(c.name,
             [&host, &applied, c](benchmark::State& state) { MeasureEffect(state, host, applied, c); });
  }
  Register("Setup/InitGL", [&host](benchmark::State& state) { MeasureInitGl(state, host); });
  const auto typeChanges = static_cast<benchmark::IterationCount>(host.OptionNames(kBlurType).size() - 1);
  benchmark::RegisterBenchmark(
      "Setup/First frame after a Blur Type change",
      [&host](benchmark::State& state) { MeasureFirstFrameAfterTypeChange(state, host); })
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(typeChanges);
  for (const auto& [name, scroll] : ScrollCases()) {
    std::vector<ScrollPass>& passes = scrolls[name];
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&host, scroll = scroll, &passes](benchmark::State& state) {
                                   MeasureScroll(state, host, scroll, passes);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kScrollPasses);
  }
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  const std::string pluginFlag = kPluginFlag;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    if (i > 0 && argument.rfind(pluginFlag, 0) == 0) {
      options.pluginPath = argument.substr(pluginFlag.size());
      continue;
    }
    options.benchmarkArguments.push_back(argv[i]);
  }
  return options;
}

void PrintHelp() {
  benchmark::PrintDefaultHelp();
  std::printf("          [--plugin=PATH]   (default %s)\n", VM_PLUGIN_PATH);
}

std::string EnvironmentSetting(const char* name, const char* unsetMeaning) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string(unsetMeaning) : std::string(value);
}

}  // namespace
}  // namespace vmbench

int main(int argc, char** argv) {
  using namespace vmbench;
  Options options = ParseOptions(argc, argv);
  int benchmarkArgc = static_cast<int>(options.benchmarkArguments.size());
  benchmark::Initialize(&benchmarkArgc, options.benchmarkArguments.data(), PrintHelp);
  if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, options.benchmarkArguments.data())) return 1;

  // Shader builds are timed cold, as on a machine that never ran this plugin: no disk cache of
  // compiled shaders, unless the caller says otherwise.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  FrameHost host;
  std::string error;
  if (!host.Start(options.pluginPath, kSizes, &error)) {
    std::cerr << "frame_bench: " << error << "\n";
    host.Stop();
    return 1;
  }
  benchmark::AddCustomContext("gl", host.Renderer());
  benchmark::AddCustomContext("frame", "1920 x 1080 (4K row: 3840 x 2160; copy: 1920 x 1080)");
  benchmark::AddCustomContext("treatments", "Blur Area \"Everywhere\"");
  benchmark::AddCustomContext("LP_NUM_THREADS", EnvironmentSetting("LP_NUM_THREADS", "unset (one per core)"));
  benchmark::AddCustomContext("MESA_SHADER_CACHE_DISABLE",
                              EnvironmentSetting("MESA_SHADER_CACHE_DISABLE", "unset"));
  AppliedCases applied(kSizes.size());
  ScrollPasses scrolls;
  RegisterAll(host, applied, scrolls);

  FrameConsoleReporter display;
  benchmark::RunSpecifiedBenchmarks(&display);
  for (const auto& [name, passes] : scrolls) {
    if (!passes.empty()) std::cout << "\n" << name << ", every frame:\n\n" << ScrollTable(passes);
  }
  benchmark::Shutdown();
  host.Stop();
  return 0;
}
