/*
 * Drives a built plugin file through the host library for tests. CurrentPath selects the file, and
 * Loaded finds its entry in a process-wide map, so a file is opened once and shared by later
 * tests. SetUp opens and warms up the selected file; after that a test starts an instance, renders
 * frames and compares the pictures byte by byte.
 */
#include "tests/support/host_fixture.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace vmtest {
namespace {

struct LoadedPlugin {
  fxhost::PluginLibrary library;
  std::string error;
  bool open = false;
  bool warmedUp = false;
};

// The plugin file the tests drive now.
std::string& CurrentPath() {
  static std::string path = VM_PLUGIN_PATH;
  return path;
}

// Each file, loaded once, at the first test that drives it.
LoadedPlugin& Loaded() {
  static std::map<std::string, LoadedPlugin> plugins;
  // The first lookup of a path creates an unopened entry. Entries are not removed, and a map keeps
  // references valid as others are added.
  return plugins[CurrentPath()];
}

std::string RgbaText(const std::uint8_t* pixel) {
  return "(" + std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " + std::to_string(pixel[2]) +
         ", " + std::to_string(pixel[3]) + ")";
}

}  // namespace

void HostTest::SetUp() {
  GlTest::SetUp();
  LoadedPlugin& plugin = Loaded();
  // A failed open leaves the flag false, so the next test tries again.
  if (!plugin.open) plugin.open = plugin.library.Open(CurrentPath(), &plugin.error);
  ASSERT_TRUE(plugin.open) << plugin.error;
  if (!plugin.warmedUp) {
    // One instance is made and dropped per file, so anything the plugin sets up on its first
    // instance is done before a test body runs.
    const FFInstanceID instance = plugin.library.Instantiate(FFGLViewportStruct{0, 0, 16, 16});
    ASSERT_NE(instance, nullptr);
    plugin.library.Deinstantiate(instance);
    plugin.warmedUp = true;
  }
}

// This changes only the path; the file is opened by the next SetUp, so select it before that runs.
void HostTest::UsePlugin(const std::string& path) { CurrentPath() = path; }

const fxhost::PluginLibrary& HostTest::Plugin() { return Loaded().library; }

const void* HostTest::PluginCode() {
  // Another handle to the file that is already loaded; closing it keeps the plugin loaded.
  void* handle = dlopen(CurrentPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD gives null when the file is not loaded yet.
  if (handle == nullptr) return nullptr;
  const void* code = dlsym(handle, "plugMain");
  dlclose(handle);
  return code;
}

FFUInt32 HostTest::ParamIndex(const std::string& name) {
  const fxhost::PluginLibrary& plugin = Loaded().library;
  const FFUInt32 count = plugin.ParamCount();
  for (FFUInt32 index = 0; index < count; ++index) {
    const char* paramName = plugin.ParamName(index);
    if (paramName != nullptr && name == paramName) return index;
  }
  ADD_FAILURE() << "no parameter named \"" << name << "\"";
  // The count is one past the last valid index, so it cannot be mistaken for a parameter.
  return count;
}

void HostTest::Set(FFInstanceID instance, const ParamSettings& settings) {
  for (const auto& [name, value] : settings) {
    // ASSERT leaves this function at the first refused value, and the settings after it are not
    // applied.
    ASSERT_EQ(Plugin().SetFloatParam(instance, ParamIndex(name), value), FF_SUCCESS) << name;
  }
}

// The caller deinstantiates the result, which is null, with a test failure, when the plugin makes
// no instance.
FFInstanceID HostTest::Start(const fxhost::FrameRunner& runner, const ParamSettings& settings) {
  const FFInstanceID instance = Plugin().Instantiate(runner.Viewport());
  EXPECT_NE(instance, nullptr);
  if (instance != nullptr) Set(instance, settings);
  return instance;
}

fxhost::Picture HostTest::Render(const fxhost::FrameRunner& runner, FFInstanceID instance) {
  EXPECT_EQ(runner.Process(Plugin(), instance), FF_SUCCESS);
  return runner.ReadOutput();
}

fxhost::Picture DetailedPicture(int width, int height, int cell) {
  fxhost::Picture picture{width, height, {}};
  picture.rgba.reserve(static_cast<size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Cells alternate like a chessboard. With cell 8, pixel (8, 0) gives 1 + 0, which is odd, so
      // its red is 20. The cell size must not be 0.
      const bool light = ((x / cell) + (y / cell)) % 2 == 0;
      // Green rises with x and blue with y, so a shifted or flipped picture shows up: at width 16,
      // x = 8 gives 8 * 255 / 15 = 136. The max avoids dividing by zero in a picture one pixel
      // wide or high.
      picture.rgba.insert(picture.rgba.end(),
                          {static_cast<std::uint8_t>(light ? 230 : 20),
                           static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1)),
                           static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1)), 255});
    }
  }
  return picture;
}

std::string PictureDifference(const fxhost::Picture& actual, const fxhost::Picture& expected) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return "size " + SizeText(actual.width, actual.height) + " instead of " +
           SizeText(expected.width, expected.height);
  }
  std::string first;
  int differing = 0;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      // The four channels must match exactly; there is no tolerance.
      if (std::equal(actual.At(x, y), actual.At(x, y) + 4, expected.At(x, y))) continue;
      if (differing++ == 0) {
        first = "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + RgbaText(actual.At(x, y)) +
                " instead of " + RgbaText(expected.At(x, y));
      }
    }
  }
  // An empty string means equal. The first pixel is described in full and left out of the count of
  // the others.
  return differing == 0 ? "" : first + " and " + std::to_string(differing - 1) + " more differ";
}

int RunLength(const char* variable, int defaultValue) {
  const char* text = std::getenv(variable);
  if (text != nullptr) {
    // atoi gives 0 for text without a leading number, so "abc", "0" and "-3" all fall back to the
    // default, while "12x" counts as 12.
    const int value = std::atoi(text);
    if (value > 0) return value;
  }
  return defaultValue;
}

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace vmtest
