// A plugin build whose composite shader text does not compile, driven as a host drives it:
// every instantiation fails cleanly, says so once on the host's log, and leaves no GL object.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fxhost/check/gl_name_census.h"
#include "fxhost/ffgl/plugin_library.h"
#include "tests/support/gl_object_ledger.h"
#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

using fxhost::GlNameCensus;
using fxhost::TakeGlNameCensus;

const std::vector<std::string> kOneFailure = {"Olvanworks: shader compile failed"};
constexpr FFGLViewportStruct kViewport{0, 0, 64, 48};

std::vector<std::string> g_hostLog;

void RecordLog(const char* text) { g_hostLog.emplace_back(text); }

class ShaderFailureTest : public GlTest {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(EnsureGlContext());
    ASSERT_TRUE(plugin_.Open(VM_FAULTY_PLUGIN_PATH, &error)) << error;
  }
  static void TearDownTestSuite() { plugin_.Close(); }

  void SetUp() override {
    GlTest::SetUp();
    g_hostLog.clear();
    plugin_.SetLogCallback(RecordLog);
  }

  // An address inside the loaded plugin, for the ledger.
  static const void* PluginCode() {
    void* handle = dlopen(VM_FAULTY_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
    const void* code = handle != nullptr ? dlsym(handle, "plugMain") : nullptr;
    if (handle != nullptr) dlclose(handle);
    return code;
  }

  static fxhost::PluginLibrary plugin_;
};

fxhost::PluginLibrary ShaderFailureTest::plugin_;

TEST_F(ShaderFailureTest, InstantiationFailsLogsOnceAndLeavesNoGlObject) {
  const GlNameCensus before = TakeGlNameCensus();
  // The first instantiation also starts the plugin's GL loader, which must not run while the
  // ledger has GL's entry points swapped.
  testing::internal::CaptureStdout();
  EXPECT_EQ(plugin_.Instantiate(kViewport), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Fragment Shader error: "), std::string::npos);
  EXPECT_EQ(g_hostLog, kOneFailure);

  g_hostLog.clear();
  {
    GlObjectLedger ledger(PluginCode());
    testing::internal::CaptureStdout();
    EXPECT_EQ(plugin_.Instantiate(kViewport), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_GE(ledger.Created()[GlObjectKind::kShader], 1);
    EXPECT_EQ(ledger.Created().ToString(), ledger.Deleted().ToString());
    EXPECT_TRUE(ledger.Live().empty());
  }
  EXPECT_EQ(g_hostLog, kOneFailure);
  EXPECT_EQ(TakeGlNameCensus().NewSince(before), "");
}

TEST_F(ShaderFailureTest, WithoutALogCallbackTheFailureIsStillClean) {
  plugin_.SetLogCallback(nullptr);
  const GlNameCensus before = TakeGlNameCensus();
  testing::internal::CaptureStdout();
  EXPECT_EQ(plugin_.Instantiate(kViewport), nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(g_hostLog.empty());
  EXPECT_EQ(TakeGlNameCensus().NewSince(before), "");
}

TEST_F(ShaderFailureTest, DescriptionsStillAnswerWithoutAnyInstance) {
  EXPECT_EQ(plugin_.ParamCount(), 39u);
  EXPECT_STREQ(plugin_.ParamName(0), "Top.Crop");
  EXPECT_TRUE(g_hostLog.empty());
}

}  // namespace
}  // namespace vmtest
