// The process heap does not grow with the number of frames or of instance cycles. The heap in
// use is read from the allocator (glibc's mallinfo2, or the sanitizer's allocator in a sanitized
// build) after a warm-up and again after many more frames or cycles; it covers the plugin and the GL
// driver together. The test host waits for each frame, as a host that shows its frames does:
// llvmpipe keeps every frame that was never flushed queued in memory. Leaks as such are
// LeakSanitizer's part: the sanitized test pass runs these long runs too and checks the whole
// process at exit.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>

#include "tests/support/host_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer allocator's own count (GCC ships no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace vmtest {
namespace {

using fxhost::FrameRunner;

constexpr int kWarmUpFrames = 50;
constexpr int kWarmUpCycles = 10;
// Frames are counted in three windows after the warm-up. A leak grows the heap in every window;
// the driver now and then makes a one-time allocation (a megabyte once, in one window of one
// run), so two windows of the three must stay within the slack. Mostly the heap is the same to
// the byte; the slack is less than 8 bytes a frame over a normal-length window.
constexpr int kFrameWindows = 3;
constexpr std::int64_t kAllowedWindowGrowthBytes = 4 * 1024;
// Cycles: each instantiation compiles four programs, and the driver's shader and name tables
// settle within a few hundred kilobytes, up or down from run to run. An instance left behind
// (about 20 kilobytes of parameter records) every cycle would exceed this ten times over.
constexpr std::int64_t kAllowedCycleGrowthBytes = 1024 * 1024;

std::int64_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<std::int64_t>(info.uordblks + info.hblkhd);  // arena and mapped blocks
#endif
}

struct MemoryCase {
  const char* name;
  ParamSettings settings;
  bool togglePrepass;  // "Box" and "Pixelate" in turn: targets made and released every other frame
};

class MemoryTest : public HostTest {};

TEST_F(MemoryTest, FramesDoNotGrowTheHeap) {
  const int frames = RunLength("VM_RELIABILITY_MEMORY_FRAMES", 1800);
  const std::vector<MemoryCase> cases = {
      {"gaussian, dual filter", {{"Blur Area", 3}, {"Blur Amount", 0.7f}}, false},
      {"lens bokeh, blur kernel",
       {{"Blur Area", 1}, {"Blur Type", 2}, {"Left.Crop", 0.3f}, {"Outside", 1}},
       false},
      {"crystallize, no pre-pass", {{"Blur Area", 3}, {"Blur Type", 18}}, false},
      {"pre-pass on and off", {{"Blur Area", 3}}, true},
  };
  FrameRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Create(DetailedPicture(128, 72), 0, 0, 128, 72, &error)) << error;
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FFInstanceID instance = Start(runner, c.settings);
    ASSERT_NE(instance, nullptr);
    const auto frame = [&](int number) {
      if (c.togglePrepass) Set(instance, {{"Blur Type", number % 2 == 0 ? 1.0f : 7.0f}});
      const FFUInt32 result = runner.Process(Plugin(), instance);
      glFinish();  // the host shows the frame
      return result;
    };
    for (int i = 0; i < kWarmUpFrames; ++i) ASSERT_EQ(frame(i), FF_SUCCESS);
    std::string growths;
    int windowsWithinSlack = 0;
    for (int window = 0; window < kFrameWindows; ++window) {
      const std::int64_t start = HeapInUse();
      for (int i = 0; i < frames / kFrameWindows; ++i) ASSERT_EQ(frame(i), FF_SUCCESS);
      const std::int64_t growth = HeapInUse() - start;
      growths += (window == 0 ? "" : " ") + std::to_string(growth);
      if (growth <= kAllowedWindowGrowthBytes) ++windowsWithinSlack;
    }
    RecordProperty(std::string(c.name) + " growth bytes", growths);
    EXPECT_GE(windowsWithinSlack, kFrameWindows - 1)
        << "growth per window of " << frames / kFrameWindows << " frames: " << growths;
    Plugin().Deinstantiate(instance);
  }
  runner.Release();
}

TEST_F(MemoryTest, InstanceCyclesDoNotGrowTheHeap) {
  const int cycles = RunLength("VM_RELIABILITY_MEMORY_CYCLES", 500);
  FrameRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Create(DetailedPicture(64, 48), 0, 0, 64, 48, &error)) << error;
  const auto cycle = [&] {
    const FFInstanceID instance = Start(runner, {{"Blur Area", 3}, {"Blur Amount", 0.5f}});
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);
    ASSERT_EQ(Plugin().Deinstantiate(instance), FF_SUCCESS);
    glFinish();
  };
  for (int i = 0; i < kWarmUpCycles; ++i) cycle();
  const std::int64_t warm = HeapInUse();
  for (int i = 0; i < cycles; ++i) cycle();
  const std::int64_t growth = HeapInUse() - warm;
  RecordProperty("growth bytes", std::to_string(growth));
  EXPECT_LE(growth, kAllowedCycleGrowthBytes) << "over " << cycles << " cycles";
  runner.Release();
}

}  // namespace
}  // namespace vmtest
