/*
 * Exercises the behaviour a plugin inherits from CFFGLPlugin: turning parameters into display
 * text, the answers of operations that are not overridden, and the storing of what the host
 * reports. Display text is looked up by declared parameter, fetched through the virtual getters
 * and, for numbers, formatted into a 16-byte buffer belonging to the instance. ValuePlugin
 * supplies known getters for that path, while the remaining tests use the base class directly.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/plugin.h"

namespace {

// An instance with float values per index and one text parameter, as a value store would hold.
class ValuePlugin : public CFFGLPlugin {
 public:
  static constexpr FFUInt32 kTextIndex = 1;

  ValuePlugin() : CFFGLPlugin(false) {
    DeclareParam(0, "Value", FF_TYPE_HUE, 0.0f);
    DeclareTextParam(kTextIndex, "Label", FF_TYPE_TEXT, "");
    DeclareTextParam(2, "File", FF_TYPE_FILE, "");
  }

  void SetValue(float value) { value_ = value; }
  float GetFloatParameter(FFUInt32 index) override { return index == 0 ? value_ : 0.0f; }
  // Answers "file" for an undeclared index too, so a null display text for such an index cannot
  // have come from here.
  const char* GetTextParameter(FFUInt32 index) override { return index == kTextIndex ? "label" : "file"; }

 private:
  float value_ = 0.0f;
};

// Takes the full 16 bytes, zeros included. A comparison of C strings would stop at the first zero
// and miss leftovers of a longer text behind it.
std::string BufferBytes(const char* buffer) { return std::string(buffer, 16); }

TEST(PluginBaseTest, DisplayTextFormatsSixDecimalsIntoTheZeroFilledBuffer) {
  struct Case {
    float value;
    const char* text;
  };
  // At most 15 characters are kept so that a closing zero fits. The text of -FLT_MAX is therefore
  // cut to the minus sign and its first 14 digits, without any mark that it was shortened.
  const Case cases[] = {
      {0.25f, "0.250000"},
      {-180.0f, "-180.000000"},
      {0.0f, "0.000000"},
      {-0.0f, "-0.000000"},
      {10000000.0f, "10000000.000000"},   // 15 characters: still fits with its zero
      {100000000.0f, "100000000.00000"},  // 16 characters: cut to 15
      {-FLT_MAX, "-34028234663852"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  ValuePlugin plugin;
  for (const Case& c : cases) {
    plugin.SetValue(c.value);
    const char* text = plugin.GetParameterDisplay(0);
    ASSERT_NE(text, nullptr);
    std::string expected(c.text);
    // Pads with zeros to the buffer's size, so the comparison also covers the bytes after the
    // text.
    expected.resize(16, '\0');
    EXPECT_EQ(BufferBytes(text), expected) << c.value;
  }
}

// The returned pointer stays the same for an instance and its content is overwritten by the next
// numeric display call, so a caller that needs the old text must copy it. Another instance's text
// is not disturbed.
TEST(PluginBaseTest, EachInstanceKeepsItsDisplayTextUntilItsNextDisplayCall) {
  ValuePlugin first;
  ValuePlugin second;
  first.SetValue(-180.0f);
  second.SetValue(0.5f);
  const char* firstText = first.GetParameterDisplay(0);
  const char* secondText = second.GetParameterDisplay(0);
  EXPECT_NE(firstText, secondText);
  // "-180.000000" has 11 characters, which leaves 5 zeros to make up 16.
  EXPECT_EQ(BufferBytes(firstText), std::string("-180.000000") + std::string(5, '\0'));

  first.SetValue(0.25f);
  EXPECT_EQ(first.GetParameterDisplay(0), firstText);
  EXPECT_EQ(BufferBytes(firstText), std::string("0.250000") + std::string(8, '\0'));
  EXPECT_EQ(BufferBytes(secondText), std::string("0.500000") + std::string(8, '\0'));
}

// Text and file parameters answer their own text instead of a formatted number, and an undeclared
// index answers null.
TEST(PluginBaseTest, DisplayOfTextAndAbsentParameters) {
  ValuePlugin plugin;
  EXPECT_STREQ(plugin.GetParameterDisplay(ValuePlugin::kTextIndex), "label");
  EXPECT_STREQ(plugin.GetParameterDisplay(2), "file");
  EXPECT_EQ(plugin.GetParameterDisplay(3), nullptr);
  EXPECT_EQ(plugin.GetParameterDisplay(0xFFFFFFFFu), nullptr);
}

// The value comes from the object set as self reference: the asked instance holds 0, yet 0.75 is
// shown. The other plugin must still exist when the display text is requested.
TEST(PluginBaseTest, DisplayWorksThroughTheSelfReference) {
  ValuePlugin asked;
  ValuePlugin answering;
  answering.SetValue(0.75f);
  asked.SetSelfReference(&answering);
  EXPECT_STREQ(asked.GetParameterDisplay(0), "0.750000");
}

TEST(PluginBaseTest, BaseOperationsAnswerTheirDefaults) {
  CFFGLPlugin plugin(false);
  plugin.DeclareParam(0, "Value", FF_TYPE_STANDARD, 0.5f);
  EXPECT_EQ(plugin.SetFloatParameter(0, 1.0f), FF_FAIL);
  EXPECT_EQ(plugin.SetTextParameter(0, "x"), FF_FAIL);
  EXPECT_EQ(plugin.GetFloatParameter(0), 0.0f);
  // The base class answers FF_FAIL in place of a pointer. It is not null and must not be
  // dereferenced, so the test compares it as an integer.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(plugin.GetTextParameter(0)), std::uintptr_t{FF_FAIL});
  EXPECT_EQ(plugin.ProcessOpenGL(nullptr), FF_FAIL);
  EXPECT_EQ(plugin.ShortName(), nullptr);
  EXPECT_EQ(plugin.Connect(), FF_SUCCESS);
  EXPECT_EQ(plugin.Disconnect(), FF_SUCCESS);
  EXPECT_EQ(plugin.DeInitGL(), FF_SUCCESS);
  EXPECT_FALSE(plugin.IsConnected());
  // Shows 0 and not the declared default 0.5, because display asks GetFloatParameter, which
  // answers 0 in the base class.
  EXPECT_STREQ(plugin.GetParameterDisplay(0), "0.000000");
}

TEST(PluginBaseTest, StoresWhatTheHostTellsIt) {
  CFFGLPlugin plugin(false);
  EXPECT_EQ(plugin.Tempo(), 120.0f);
  EXPECT_EQ(plugin.BarPhase(), 0.0f);
  EXPECT_EQ(plugin.HostName(), "");
  EXPECT_EQ(plugin.HostVersion(), "");

  plugin.SetBeatInfo(98.5f, 0.25f);
  EXPECT_EQ(plugin.Tempo(), 98.5f);
  EXPECT_EQ(plugin.BarPhase(), 0.25f);

  EXPECT_EQ(plugin.SetTime(12.5), FF_SUCCESS);
  EXPECT_EQ(plugin.Time(), 12.5);
  // A negative rate is stored as given; the setter does not check its range.
  plugin.SetSampleRate(-44100);
  EXPECT_EQ(plugin.SampleRate(), -44100);

  EXPECT_EQ(plugin.InitGL(FFGLViewportStruct{1, 2, 640, 480}), FF_SUCCESS);
  EXPECT_EQ(plugin.Viewport().width, 640u);
  // Resize replaces the position as well as the size: x was 1 after InitGL and is 0 now.
  EXPECT_EQ(plugin.Resize(FFGLViewportStruct{0, 0, 320, 200}), FF_SUCCESS);
  EXPECT_EQ(plugin.Viewport().x, 0u);
  EXPECT_EQ(plugin.Viewport().height, 200u);
}

TEST(PluginBaseTest, HostInfoIsCopiedAndNullTextsAreEmpty) {
  CFFGLPlugin plugin(false);
  std::vector<char> name = {'H', 'o', 's', 't', '\0'};
  plugin.SetHostInfo(name.data(), "1.2");
  // Changing the caller's buffer after the call must not change the stored name.
  name[0] = 'X';
  EXPECT_EQ(plugin.HostName(), "Host");
  EXPECT_EQ(plugin.HostVersion(), "1.2");

  plugin.SetHostInfo(nullptr, nullptr);
  EXPECT_EQ(plugin.HostName(), "");
  EXPECT_EQ(plugin.HostVersion(), "");
}

// The limit is compared as an unsigned number. A maximum of -1 becomes 0xFFFFFFFF, so index 7
// counts as present, while index 0xFFFFFFFF against a maximum of 1 fails. The maximum itself is
// already out of range: with one input, index 1 answers FF_FAIL.
TEST(PluginBaseTest, InputStatusComparesAgainstTheMaximumInputsUnsigned) {
  struct Case {
    std::int32_t maximumInputs;
    FFUInt32 index;
    FFUInt32 status;
  };
  const Case cases[] = {
      {1, 0, 1u}, {1, 1, FF_FAIL}, {1, 0xFFFFFFFFu, FF_FAIL}, {0, 0, FF_FAIL}, {-1, 7, 1u},
  };
  for (const Case& c : cases) {
    CFFGLPlugin plugin(false);
    plugin.SetMaximumInputs(c.maximumInputs);
    EXPECT_EQ(plugin.GetInputStatus(c.index), c.status) << c.maximumInputs << " inputs, index " << c.index;
  }
}

}  // namespace
