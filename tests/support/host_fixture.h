// What tests that drive the built plugin as a host share: the plugin loaded once for the whole
// test process (and warmed up, so that its GL loader has run before any GL entry point is
// swapped), the plugin build whose links read as pending for suites that ask for it, parameters
// set by their host-visible names, a test picture, picture comparison, and run lengths that a
// variable can change.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/ffgl/plugin_library.h"
#include "tests/support/gl_test.h"

namespace vmtest {

// Parameter values by name, set in order.
using ParamSettings = std::vector<std::pair<std::string, float>>;

class HostTest : public GlTest {
 protected:
  void SetUp() override;

  // The plugin file the tests drive from now on (the built plugin until a suite says otherwise).
  static void UsePlugin(const std::string& path);

  // The plugin file in use, open until the process ends.
  static const fxhost::PluginLibrary& Plugin();
  // An address inside the loaded plugin's code, for the GL object ledger.
  static const void* PluginCode();

  // The index of the parameter with this host-visible name; fails the test when there is none.
  static FFUInt32 ParamIndex(const std::string& name);
  static void Set(FFInstanceID instance, const ParamSettings& settings);
  // An instance with the given settings for the runner's viewport; fails the test when none.
  static FFInstanceID Start(const fxhost::FrameRunner& runner, const ParamSettings& settings);
  static fxhost::Picture Render(const fxhost::FrameRunner& runner, FFInstanceID instance);
};

// A fixture whose suite drives the plugin build that reports its program links pending for three
// polls each, as a driver that links in parallel reports them (tests/fixtures/pending_links.cpp).
template <typename Fixture>
class WithPendingLinks : public Fixture {
 protected:
  static void SetUpTestSuite() { Fixture::UsePlugin(VM_PENDING_PLUGIN_PATH); }
  static void TearDownTestSuite() { Fixture::UsePlugin(VM_PLUGIN_PATH); }
};

// A picture with detail everywhere (checks of the given cell over two ramps), so that any
// treatment changes it.
fxhost::Picture DetailedPicture(int width, int height, int cell = 5);

// "" when the pictures are equal byte for byte, else their sizes or the first pixel that
// differs and how many do.
std::string PictureDifference(const fxhost::Picture& actual, const fxhost::Picture& expected);

// A run length: the variable's value when it is set to a positive number, else defaultValue.
// Longer soak runs set the variables; CI runs the defaults in both the normal and the sanitized
// build.
int RunLength(const char* variable, int defaultValue);

// Frame sizes and such in messages: "64 x 48".
std::string SizeText(int width, int height);

}  // namespace vmtest
