// Frame benchmarks: 1920 x 1080 frames through plugMain of the loaded plugin on the headless
// context, next to a plain textured copy of the same input into the same framebuffer.
//   frame_bench [--plugin=PATH] [benchmark flags...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench/frame_host.h"
#include "bench/frame_reporters.h"
#include "bench/resident_memory.h"

namespace vmbench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr const char* kCopyName = "Frame/Copy";
constexpr const char* kPluginFlag = "--plugin=";

// Parameter indices and option positions, in the plugin's declaration order.
constexpr FFUInt32 kBlurArea = 15;
constexpr FFUInt32 kBlurType = 16;
constexpr FFUInt32 kBlurAmount = 17;
constexpr float kAreaNone = 0.0f;
constexpr float kAreaEverywhere = 3.0f;
constexpr float kDefaultAmount = 0.3f;
constexpr float kAmounts[] = {0.3f, 1.0f};

using Clock = std::chrono::steady_clock;

constexpr double kBytesPerKiB = 1024.0;
constexpr double kBytesPerMiB = 1024.0 * 1024.0;

struct Settings {
  float area;
  float type;
  float amount;

  bool operator==(const Settings& other) const {
    return area == other.area && type == other.type && amount == other.amount;
  }
};

// What the instance holds now. The library calls a benchmark once per repetition and while it
// sizes the iteration count; only the first call after a change needs a warm-up frame.
struct AppliedSettings {
  bool known = false;
  Settings settings{};
};

struct Options {
  std::string pluginPath = VM_PLUGIN_PATH;
  std::vector<char*> benchmarkArguments;  // the rest, for the benchmark library
};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times draw() per iteration. Before each timed draw, with the library's timer paused, one
// baseline copy is timed too: the machine is shared, so the ratio to a copy drawn moments
// earlier says more than one to a copy measured in another minute. With warmUp, one untimed
// draw first, so that render targets and llvmpipe's shader variants for this state are made
// outside the timing. The resident size after the timed draws against that after the first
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

void MeasureEffect(benchmark::State& state, const FrameHost& host, AppliedSettings& applied,
                   const Settings& settings) {
  const bool fresh = !applied.known || !(applied.settings == settings);
  if (fresh) {
    applied.known = false;
    if (!host.SetParameter(kBlurArea, settings.area) || !host.SetParameter(kBlurType, settings.type) ||
        !host.SetParameter(kBlurAmount, settings.amount)) {
      state.SkipWithError("the plugin refused a parameter value");
      return;
    }
    applied = AppliedSettings{true, settings};
  }
  MeasureDraws(state, host, fresh, [&host] { return host.ProcessFrame(); });
}

void Register(const std::string& name, const std::function<void(benchmark::State&)>& body) {
  benchmark::RegisterBenchmark(name.c_str(), body)->UseRealTime()->Unit(benchmark::kMillisecond);
}

std::string AmountText(float amount) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(amount));
  return text;
}

void RegisterAll(const FrameHost& host, AppliedSettings& applied) {
  Register(kCopyName, [&host](benchmark::State& state) {
    MeasureDraws(state, host, true, [&host] {
      host.CopyFrame();
      return true;
    });
  });
  const Settings defaults{kAreaNone, 0.0f, kDefaultAmount};
  Register("Frame/Default", [&host, &applied, defaults](benchmark::State& state) {
    MeasureEffect(state, host, applied, defaults);
  });
  const std::vector<std::string> types = host.OptionNames(kBlurType);
  for (size_t type = 0; type < types.size(); ++type) {
    for (float amount : kAmounts) {
      const Settings settings{kAreaEverywhere, static_cast<float>(type), amount};
      Register("Frame/" + types[type] + "/" + AmountText(amount),
               [&host, &applied, settings](benchmark::State& state) {
                 MeasureEffect(state, host, applied, settings);
               });
    }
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

std::string ThreadSetting() {
  const char* threads = std::getenv("LP_NUM_THREADS");
  return threads == nullptr ? std::string("unset (llvmpipe uses one per core)") : std::string(threads);
}

}  // namespace
}  // namespace vmbench

int main(int argc, char** argv) {
  using namespace vmbench;
  Options options = ParseOptions(argc, argv);
  int benchmarkArgc = static_cast<int>(options.benchmarkArguments.size());
  benchmark::Initialize(&benchmarkArgc, options.benchmarkArguments.data(), PrintHelp);
  if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, options.benchmarkArguments.data())) return 1;

  FrameHost host;
  std::string error;
  if (!host.Start(options.pluginPath, kWidth, kHeight, &error)) {
    std::cerr << "frame_bench: " << error << "\n";
    host.Stop();
    return 1;
  }
  benchmark::AddCustomContext("gl", host.Renderer());
  benchmark::AddCustomContext("frame", std::to_string(kWidth) + " x " + std::to_string(kHeight));
  benchmark::AddCustomContext("treatments", "Blur Area \"Everywhere\"");
  benchmark::AddCustomContext("LP_NUM_THREADS", ThreadSetting());
  AppliedSettings applied;
  RegisterAll(host, applied);

  FrameConsoleReporter display;
  benchmark::RunSpecifiedBenchmarks(&display);
  benchmark::Shutdown();
  host.Stop();
  return 0;
}
