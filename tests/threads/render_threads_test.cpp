// Hosts that drive the plugin from several render threads at once, each thread with its own GL
// context and its own instances: frames, display texts (code 7) and the log callback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "fxhost/check/render_threads.h"
#include "tests/support/host_fixture.h"

namespace vmtest {
namespace {

using fxhost::Failures;
using fxhost::RunOnRenderThreads;
using fxhost::StartGate;
using fxhost::FrameRunner;
using fxhost::Picture;

constexpr int kThreads = 4;

std::string ThreadText(int thread) { return "thread " + std::to_string(thread) + ": "; }

void ExpectNoGlError(const std::string& who, Failures& failures) {
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    failures.Add(who + "GL error " + std::to_string(error));
  }
}

class RenderThreadsTest : public HostTest {};

struct ThreadCase {
  const char* name;
  int width;
  int height;
  ParamSettings settings;
};

// One use of the effect per thread: both pre-pass kinds, a cell pattern and a shape.
const ThreadCase kThreadCases[kThreads] = {
    {"gaussian outside crop",
     96,
     64,
     {{"Left.Crop", 0.2f}, {"Right.Crop", 0.75f}, {"Blur Area", 1}, {"Blur Amount", 0.4f}, {"Outside", 1}}},
    {"box everywhere", 120, 72, {{"Blur Area", 3}, {"Blur Type", 1}, {"Blur Amount", 0.7f}}},
    {"crystallize", 80, 80, {{"Blur Area", 3}, {"Blur Type", 18}, {"Blur Scale", 0.1f}}},
    {"feathered circle with fill",
     64,
     96,
     {{"Shape", 2}, {"Shape Feather", 0.2f}, {"Fill Opacity", 0.6f}, {"Fill Color Sat", 1}}},
};

TEST_F(RenderThreadsTest, InstancesOnSeveralThreadsDrawEveryFrameAsTheyDoAlone) {
  const int frames = RunLength("VM_THREAD_FRAMES", 20);
  const Picture input = DetailedPicture(100, 70);
  std::mutex alone;  // one thread draws at a time until every thread has its picture
  StartGate together(kThreads);
  Failures failures;
  RunOnRenderThreads(kThreads, failures, [&](int thread) {
    const ThreadCase& c = kThreadCases[thread];
    const std::string who = ThreadText(thread) + c.name + ": ";
    FrameRunner runner;
    std::string error;
    FFInstanceID instance = nullptr;
    if (!runner.Create(input, input.width, input.height, c.width, c.height, &error)) {
      failures.Add(who + error);
    } else {
      instance = Start(runner, c.settings);
    }
    Picture expected;
    if (instance != nullptr) {
      const std::lock_guard<std::mutex> lock(alone);
      expected = Render(runner, instance);
    }
    together.Pass();
    for (int frame = 0; frame < frames && instance != nullptr; ++frame) {
      const std::string difference = PictureDifference(Render(runner, instance), expected);
      if (difference.empty()) continue;
      failures.Add(who + "frame " + std::to_string(frame) + ": " + difference);
      break;
    }
    ExpectNoGlError(who, failures);
    if (instance != nullptr) Plugin().Deinstantiate(instance);
    runner.Release();
  });
  EXPECT_TRUE(failures.Empty()) << failures.Text();
}

std::string FormattedValue(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return text;
}

// Each thread sets its own instance to values no other thread sends and reads the display text
// back at once, and again after another call on its instance.
TEST_F(RenderThreadsTest, DisplayTextsOfInstancesOnOtherThreadsNeverCross) {
  const int calls = RunLength("VM_THREAD_DISPLAY_CALLS", 20000);
  const FFUInt32 index = ParamIndex("Top.Crop");
  Failures failures;
  RunOnRenderThreads(kThreads, failures, [&](int thread) {
    const FFInstanceID instance = Plugin().Instantiate(FFGLViewportStruct{0, 0, 16, 16});
    if (instance == nullptr) {
      failures.Add(ThreadText(thread) + "code 18 answered the failure value");
      return;
    }
    int wrong = 0;
    std::string firstWrong;
    for (int call = 0; call < calls; ++call) {
      const float value = static_cast<float>(call * kThreads + thread) / static_cast<float>(calls * kThreads);
      const std::string expected = FormattedValue(value);
      Plugin().SetFloatParam(instance, index, value);
      const char* text = Plugin().ParamDisplay(instance, index);
      const bool rightAtOnce = text != nullptr && expected == text;
      Plugin().GetFloatParam(instance, index);
      if (rightAtOnce && expected == text) continue;
      if (wrong++ == 0) firstWrong = "\"" + std::string(text != nullptr ? text : "(null)") + "\" for " + expected;
    }
    if (wrong > 0) {
      failures.Add(ThreadText(thread) + std::to_string(wrong) + " of " + std::to_string(calls) +
                   " display texts wrong, first " + firstWrong);
    }
    Plugin().Deinstantiate(instance);
  });
  EXPECT_TRUE(failures.Empty()) << failures.Text();
}

// The host swaps its log callback on one thread while two others make instances of the plugin
// build whose composite shader does not compile, each attempt logging one failure line.
constexpr char kCompileFailed[] = "Olvanworks: shader compile failed";
std::atomic<int> g_firstLogs{0};
std::atomic<int> g_secondLogs{0};
std::atomic<int> g_wrongLogs{0};

void Count(std::atomic<int>& counter, const char* text) {
  ++(std::strcmp(text, kCompileFailed) == 0 ? counter : g_wrongLogs);
}
void FirstLog(const char* text) { Count(g_firstLogs, text); }
void SecondLog(const char* text) { Count(g_secondLogs, text); }

class LogThreadsTest : public GlTest {};

TEST_F(LogThreadsTest, EveryMessageReachesACallbackWhileTheHostSwapsThem) {
  constexpr int kLoggingThreads = 2;
  constexpr std::chrono::microseconds kSwapPause{100};
  const int attempts = RunLength("VM_THREAD_LOG_ATTEMPTS", 10);
  fxhost::PluginLibrary faulty;
  std::string error;
  ASSERT_TRUE(faulty.Open(VM_FAULTY_PLUGIN_PATH, &error)) << error;
  std::atomic<int> loggingThreads{kLoggingThreads};
  Failures failures;
  testing::internal::CaptureStdout();  // the compiler's log of every attempt
  RunOnRenderThreads(kLoggingThreads + 1, failures, [&](int thread) {
    if (thread == kLoggingThreads) {
      // A pause after each swap, as a host swaps now and then: messages reach both callbacks,
      // and the sanitizer's history still holds the swap that a message races with.
      while (loggingThreads.load() > 0 && failures.Empty()) {
        faulty.SetLogCallback(FirstLog);
        std::this_thread::sleep_for(kSwapPause);
        faulty.SetLogCallback(SecondLog);
        std::this_thread::sleep_for(kSwapPause);
      }
      return;
    }
    for (int attempt = 0; attempt < attempts; ++attempt) {
      if (faulty.Instantiate(FFGLViewportStruct{0, 0, 16, 16}) != nullptr) {
        failures.Add(ThreadText(thread) + "an instance with an uncompilable shader");
      }
    }
    --loggingThreads;
  });
  testing::internal::GetCapturedStdout();
  faulty.SetLogCallback(nullptr);
  faulty.Close();
  EXPECT_TRUE(failures.Empty()) << failures.Text();
  EXPECT_EQ(g_firstLogs + g_secondLogs, kLoggingThreads * attempts);
  EXPECT_EQ(g_wrongLogs, 0);
}

}  // namespace
}  // namespace vmtest
