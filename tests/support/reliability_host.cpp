/*
 * Loads the plugin library for tests in the same process, makes instances, sets parameters by
 * name, renders frames and builds a detailed input picture. The library sits in one static object
 * that the tests share: the first SetUp opens it and later ones find it open. Set, Start and
 * Render rely on SetUp having succeeded. Failures are reported through GoogleTest.
 */
#include "tests/support/reliability_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

namespace vmtest {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kCheckerCell = 5;

struct LoadedPlugin {
  fxhost::PluginLibrary library;
  std::string error;
  bool open = false;
  // Kept apart from `open`, so that after a failed first instance the next SetUp tries again
  // without reopening the library.
  bool warmedUp = false;
};

LoadedPlugin& Loaded() {
  static LoadedPlugin plugin;
  return plugin;
}

FFUInt32 ParamIndex(const std::string& name) {
  const fxhost::PluginLibrary& plugin = Loaded().library;
  const FFUInt32 count = plugin.ParamCount();
  for (FFUInt32 index = 0; index < count; ++index) {
    const char* paramName = plugin.ParamName(index);
    if (paramName != nullptr && name == paramName) return index;
  }
  // The test fails but goes on, with an index one past the last parameter.
  ADD_FAILURE() << "no parameter named \"" << name << "\"";
  return count;
}

}  // namespace

void ReliabilityTest::SetUp() {
  GlTest::SetUp();
  LoadedPlugin& plugin = Loaded();
  if (!plugin.open) plugin.open = plugin.library.Open(VM_PLUGIN_PATH, &plugin.error);
  ASSERT_TRUE(plugin.open) << plugin.error;
  if (!plugin.warmedUp) {
    // Made and dropped before a test body runs, so that a test's own instance is not the first in
    // the process.
    const FFInstanceID instance = plugin.library.Instantiate(FFGLViewportStruct{0, 0, 16, 16});
    ASSERT_NE(instance, nullptr);
    plugin.library.Deinstantiate(instance);
    plugin.warmedUp = true;
  }
}

const fxhost::PluginLibrary& ReliabilityTest::Plugin() { return Loaded().library; }

const void* ReliabilityTest::PluginCode() {
  // Another handle to the file that is already loaded; closing it keeps the plugin loaded.
  void* handle = dlopen(VM_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD answers null when the library is not loaded, instead of loading it.
  if (handle == nullptr) return nullptr;
  const void* code = dlsym(handle, "plugMain");
  dlclose(handle);
  return code;
}

void ReliabilityTest::Set(FFInstanceID instance, const ParamSettings& settings) {
  for (const auto& [name, value] : settings) {
    // A refused value ends this function only: later settings are skipped, and Start still returns
    // the instance.
    ASSERT_EQ(Plugin().SetFloatParam(instance, ParamIndex(name), value), FF_SUCCESS) << name;
  }
}

FFInstanceID ReliabilityTest::Start(const fxhost::FrameRunner& runner, const ParamSettings& settings) {
  const FFInstanceID instance = Plugin().Instantiate(runner.Viewport());
  EXPECT_NE(instance, nullptr);
  if (instance != nullptr) Set(instance, settings);
  return instance;
}

fxhost::Picture ReliabilityTest::Render(const fxhost::FrameRunner& runner, FFInstanceID instance) {
  EXPECT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);
  return runner.ReadOutput();
}

fxhost::Picture DetailedPicture(int width, int height) {
  fxhost::Picture picture{width, height, {}};
  picture.rgba.reserve(static_cast<size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red is a checkerboard, green a ramp along x and blue one along y. At x = 7, y = 2 the
      // cells are 1 and 0, an odd sum, so red is 20; at width 64 green is 7 * 255 / 63 = 28. The
      // max below avoids dividing by zero in a picture one pixel wide or high.
      const bool light = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 == 0;
      picture.rgba.insert(picture.rgba.end(),
                          {static_cast<std::uint8_t>(light ? 230 : 20),
                           static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1)),
                           static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1)), 255});
    }
  }
  return picture;
}

int RunLength(const char* variable, int normalValue, int sanitizedValue) {
  const char* text = std::getenv(variable);
  if (text != nullptr) {
    // atoi answers 0 for text that is no number, which falls through to the defaults just as zero
    // and negative values do.
    const int value = std::atoi(text);
    if (value > 0) return value;
  }
  return kSanitized ? sanitizedValue : normalValue;
}

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace vmtest
