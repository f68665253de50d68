// The loaded plugin driven only through plugMain, as a host would: identity, description
// queries, the instance protocol on a real EGL context, and the answers to malformed calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "fxhost/ffgl/plugin_library.h"
#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

// Held in 64 bits because Send returns the whole answer word, so a match also requires the upper
// 32 bits to be zero.
constexpr std::uint64_t kFail = FF_FAIL;
// Valid indices run from 0 to 38, so the tests also use this value as the first index that has no
// parameter.
constexpr FFUInt32 kParamCount = 39;
const FFMixed kNoInput = MixedFromUInt(0);

FFMixed Index(FFUInt32 index) { return MixedFromUInt(index); }
FFMixed Record(const void* record) { return MixedFromPointer(record); }

// Each test opens the library for itself and closes it again. TearDown releases the one instance
// held in instance_; a test that makes another must release that one itself.
class PlugMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(plugin_.Open(VM_PLUGIN_PATH, &error)) << error;
  }

  // The order matters: the instance goes first, while the plugin is still initialised, and Close
  // comes last because the calls before it run code in the library.
  void TearDown() override {
    if (instance_ != nullptr) {
      EXPECT_EQ(plugin_.Deinstantiate(instance_), FF_SUCCESS);
    }
    plugin_.Deinitialise();
    plugin_.Close();
  }

  // An instance on the shared EGL context.
  FFInstanceID Instantiate() {
    // Without a context the plugin is not called and instance_ stays null, so TearDown has nothing
    // to release. Call this once per test: a second call would overwrite instance_ and the first
    // instance would never be released.
    if (!EnsureGlContext()) return nullptr;
    instance_ = plugin_.Instantiate(viewport_);
    EXPECT_NE(instance_, nullptr);
    return instance_;
  }

  // Returns the raw bits of the answer, so numbers, pointers and floats are all compared exactly.
  // Leaving out the instance sends a null one, as for calls that concern the whole plugin.
  std::uint64_t Send(FFUInt32 code, FFMixed input, FFInstanceID instance = nullptr) const {
    return plugin_.Call(code, input, instance).bits;
  }

  fxhost::PluginLibrary plugin_;
  FFInstanceID instance_ = nullptr;
  FFGLViewportStruct viewport_{0, 0, 64, 48};
};

TEST_F(PlugMainTest, IdentityBytes) {
  // The answer is read as plain bytes at fixed offsets: two 32-bit words at 0 and 4, a four-byte
  // identifier at 8, a 16-byte name at 12 and the type at 28.
  const auto* bytes = static_cast<const unsigned char*>(MixedToPointer(plugin_.Call(FF_GET_INFO, kNoInput)));
  ASSERT_NE(bytes, nullptr);
  FFUInt32 words[2] = {};
  std::memcpy(words, bytes, sizeof words);
  EXPECT_EQ(words[0], 2u);
  EXPECT_EQ(words[1], 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes) + 8, 4), "OV03");
  // The name has 15 characters, so the terminator fills the sixteenth byte. The explicit length
  // keeps that zero in the comparison; a plain literal would stop before it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes) + 12, 16), std::string("Olvan Veilmark4\0", 16));
  FFUInt32 type = 1;
  std::memcpy(&type, bytes + 28, sizeof type);
  EXPECT_EQ(type, static_cast<FFUInt32>(FF_EFFECT));

  const PluginExtendedInfoStruct* extended = plugin_.ExtendedInfo();
  ASSERT_NE(extended, nullptr);
  EXPECT_EQ(extended->PluginMajorVersion, 1u);
  EXPECT_EQ(extended->PluginMinorVersion, 0u);
  EXPECT_STREQ(extended->Description,
               "Olvanworks Veilmark4 v2.5.1: pixel-exact crop in any shape, feather, 25 blur types with look "
               "controls");
  EXPECT_STREQ(extended->About, "Olvanworks by Brackwater");
  EXPECT_EQ(extended->FreeDataSize, 0u);
  EXPECT_EQ(extended->FreeData, nullptr);
}

TEST_F(PlugMainTest, Capabilities) {
  // Pairs of capability number and exact answer. A capability that is not offered answers 0, not
  // the failure value.
  const std::pair<FFUInt32, FFUInt32> cases[] = {{5, 1}, {10, 1}, {11, 1}, {16, 0},
                                                 {0, 0}, {4, 0},  {12, 0}, {15, 0}};
  for (const auto& [capability, answer] : cases) {
    EXPECT_EQ(Send(FF_GET_PLUGIN_CAPS, Index(capability)), answer) << "capability " << capability;
  }
}

TEST_F(PlugMainTest, CodesOutsideTheTableAnswerFailure) {
  const FFUInt32 codes[] = {1, 3, 11, 12, 14, 24, 25, 26, 27, 28, 29, 30, 52, 0xFFFFFFFFu};
  for (const FFUInt32 code : codes) {
    EXPECT_EQ(Send(code, kNoInput), 4294967295u) << "code " << code;
    // The address passed as the instance is really that of a viewport, so the code has to be
    // refused without using it as an instance.
    EXPECT_EQ(Send(code, Index(16), reinterpret_cast<FFInstanceID>(&viewport_)), 4294967295u)
        << "code " << code;
  }
}

TEST_F(PlugMainTest, PrototypeIsRemadeAfterDeinitialise) {
  EXPECT_EQ(Send(FF_GET_NUM_PARAMETERS, kNoInput), kParamCount);
  EXPECT_EQ(Send(FF_DEINITIALISE, kNoInput), 0u);
  // No initialise call comes between the deinitialise and this query, so the parameter table has
  // to be available again on demand.
  EXPECT_EQ(Send(FF_GET_NUM_PARAMETERS, kNoInput), kParamCount);
  EXPECT_EQ(Send(FF_INITIALISE_V2, kNoInput), 0u);
}

TEST_F(PlugMainTest, NewInstanceHoldsEveryRegisteredDefaultAndDisplaysIt) {
  FFInstanceID instance = Instantiate();
  ASSERT_NE(instance, nullptr);
  for (FFUInt32 index = 0; index < kParamCount; ++index) {
    const std::uint64_t registered = Send(FF_GET_PARAMETER_DEFAULT, Index(index));
    // Compares bit patterns, so a default that is merely close to the registered one fails.
    EXPECT_EQ(Send(FF_GET_PARAMETER, Index(index), instance), registered) << "index " << index;

    char expected[64];
    // The display text is the value with six decimals: 0.25 would read "0.250000".
    std::snprintf(expected, sizeof expected, "%f", static_cast<double>(MixedToFloat(FFMixed{registered})));
    EXPECT_STREQ(plugin_.ParamDisplay(instance, index), expected) << "index " << index;
  }
  EXPECT_EQ(plugin_.ParamDisplay(instance, kParamCount), nullptr);
}

TEST_F(PlugMainTest, NonFiniteValuesAreIgnoredAndReportedAsSuccess) {
  FFInstanceID instance = Instantiate();
  ASSERT_NE(instance, nullptr);
  const FFUInt32 topCrop = 0;
  // A known value is stored first so that a wrongly accepted one would show. 0.25 has an exact
  // binary form, which makes the equality check below reliable.
  ASSERT_EQ(plugin_.SetFloatParam(instance, topCrop, 0.25f), FF_SUCCESS);
  for (const float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(plugin_.SetFloatParam(instance, topCrop, value), FF_SUCCESS);
    EXPECT_EQ(plugin_.GetFloatParam(instance, topCrop), 0.25f);
  }
  EXPECT_EQ(plugin_.SetFloatParam(instance, kParamCount, 0.5f), FF_FAIL);
  // The index is judged before the value: NaN is ignored with success for a real parameter, but an
  // absent index still fails.
  EXPECT_EQ(plugin_.SetFloatParam(instance, 0xFFFFFFFFu, std::nanf("")), FF_FAIL);
}

TEST_F(PlugMainTest, TextCopyFillsTheCapacityOrTerminates) {
  FFInstanceID instance = Instantiate();
  ASSERT_NE(instance, nullptr);
  const FFUInt32 topCrop = 0;  // group "Crop"
  struct Case {
    FFUInt32 code;
    FFUInt32 index;
    FFUInt32 capacity;
    std::string buffer;  // the eight bytes afterwards; '.' was there before
  };
  // "Crop" needs five bytes with its terminator. Capacity 3 gives "Cro" and 4 gives "Crop", both
  // unterminated; 6 adds the terminator and leaves the sixth byte alone. The huge capacity must
  // also write just five bytes, since the real buffer has eight. Texts that are empty write a lone
  // terminator. The explicit length of 8 keeps embedded zeros in the expected strings.
  const Case cases[] = {
      {FF_GET_PARAMETER_GROUP, topCrop, 3, "Cro....."},
      {FF_GET_PARAMETER_GROUP, topCrop, 4, "Crop...."},
      {FF_GET_PARAMETER_GROUP, topCrop, 6, std::string("Crop\0...", 8)},
      {FF_GET_PARAMETER_GROUP, topCrop, 0xFFFFFFFFu, std::string("Crop\0...", 8)},
      {FF_GET_PARAMETER_GROUP, kParamCount, 8, std::string("\0.......", 8)},
      {FF_GET_PARAMETER_DISPLAY_NAME, topCrop, 8, std::string("\0.......", 8)},
  };
  for (const Case& c : cases) {
    char buffer[8];
    std::memset(buffer, '.', sizeof buffer);
    TextBufferArg arg{c.index, buffer, c.capacity};
    EXPECT_EQ(Send(c.code, Record(&arg), instance), 0u);
    EXPECT_EQ(std::string(buffer, sizeof buffer), c.buffer)
        << "code " << c.code << " capacity " << c.capacity;
  }
  char buffer[8] = {};
  // With capacity 0 there is no room even for a terminator, and the answer is failure instead of
  // an empty success.
  TextBufferArg empty{topCrop, buffer, 0};
  EXPECT_EQ(Send(FF_GET_PARAMETER_GROUP, Record(&empty)), kFail);
  EXPECT_EQ(Send(FF_GET_PARAMETER_DISPLAY_NAME, Record(&empty), instance), kFail);
}

TEST_F(PlugMainTest, NullRecordsAnswerFailure) {
  FFInstanceID instance = Instantiate();
  ASSERT_NE(instance, nullptr);
  const FFUInt32 codes[] = {FF_SET_PARAMETER,
                            FF_PROCESS_OPENGL,
                            FF_INSTANTIATE_GL,
                            FF_SET_TIME,
                            FF_RESIZE,
                            FF_GET_ELEMENT_NAME,
                            FF_GET_ELEMENT_VALUE,
                            FF_SET_ELEMENT_VALUE,
                            FF_SET_BEAT_INFO,
                            FF_SET_HOST_INFO,
                            FF_GET_RANGE,
                            FF_GET_THUMBNAIL,
                            FF_GET_FILE_EXTENSION,
                            FF_GET_PARAMETER_EVENTS,
                            FF_GET_ELEMENT_SEPARATOR,
                            FF_GET_PARAMETER_GROUP,
                            FF_GET_PARAMETER_DISPLAY_NAME};
  for (const FFUInt32 code : codes) {
    // With a live instance the null record alone must cause the failure; the second call leaves
    // out the instance as well.
    EXPECT_EQ(Send(code, Record(nullptr), instance), kFail) << "code " << code;
    EXPECT_EQ(Send(code, Record(nullptr)), kFail) << "code " << code;
  }
}

TEST_F(PlugMainTest, AbsentIndicesAndOddRecordsAreAnsweredWithoutHarm) {
  FFInstanceID instance = Instantiate();
  ASSERT_NE(instance, nullptr);
  // The first absent index, one well past the end, and the largest 32-bit value, which would wrap
  // to 0 if one were added to it.
  for (const FFUInt32 index : {kParamCount, 1000u, 0xFFFFFFFFu}) {
    // Names are answered as pointers, so an absent one is null (0) and not the failure value,
    // which a host could take for an address. Element names below follow the same rule.
    EXPECT_EQ(Send(FF_GET_PARAMETER_NAME, Index(index)), 0u);
    EXPECT_EQ(Send(FF_GET_PARAMETER_DEFAULT, Index(index)), kFail);
    EXPECT_EQ(Send(FF_GET_PARAMETER_TYPE, Index(index)), kFail);
    EXPECT_EQ(Send(FF_GET_NUM_ELEMENTS, Index(index), instance), kFail);
    EXPECT_EQ(Send(FF_GET_PARAM_USAGE, Index(index)), kFail);
    EXPECT_EQ(Send(FF_GET_PARAMETER_VISIBILITY, Index(index)), kFail);
    // Reading an absent parameter gives the bits of 0.0f, not failure.
    EXPECT_EQ(Send(FF_GET_PARAMETER, Index(index), instance), MixedFromFloat(0.0f).bits);
    EXPECT_EQ(Send(FF_GET_INPUT_STATUS, Index(index), instance), kFail);

    // Both ends start at 5 so that the 0 to 1 checked below must have been written by the call. An
    // absent index still gets this range and success.
    RangeArg range{index, 5.0f, 5.0f};
    EXPECT_EQ(Send(FF_GET_RANGE, Record(&range)), 0u);
    EXPECT_EQ(range.min, 0.0f);
    EXPECT_EQ(range.max, 1.0f);
    const ElementArg element{index, 0};
    EXPECT_EQ(Send(FF_GET_ELEMENT_NAME, Record(&element)), 0u);
    EXPECT_EQ(Send(FF_GET_ELEMENT_VALUE, Record(&element)), kFail);
    const ElementValueArg setElement{index, 0, std::numeric_limits<float>::infinity()};
    EXPECT_EQ(Send(FF_SET_ELEMENT_VALUE, Record(&setElement), instance), kFail);
  }
  // Here the parameter index is within range and just the element is absent; the name is null
  // again.
  const ElementArg beyondShapes{10, 0xFFFFFFFFu};
  EXPECT_EQ(Send(FF_GET_ELEMENT_NAME, Record(&beyondShapes), instance), 0u);

  // The plugin has no events to report, whatever room the host offers.
  EventEntry entries[2] = {};
  // The record claims room for 4294967295 entries while the array holds two. The count must come
  // back as 0, which tells the host to read none of them.
  EventListArg huge{0xFFFFFFFFu, entries};
  EXPECT_EQ(Send(FF_GET_PARAMETER_EVENTS, Record(&huge), instance), 0u);
  EXPECT_EQ(huge.numEvents, 0u);

  // Non-finite beat values, null host strings and a NaN time are all accepted with success; only a
  // null record makes these calls fail.
  const BeatArg beat{std::nanf(""), std::numeric_limits<float>::infinity()};
  EXPECT_EQ(Send(FF_SET_BEAT_INFO, Record(&beat), instance), 0u);
  const HostInfoArg host{nullptr, nullptr};
  EXPECT_EQ(Send(FF_SET_HOST_INFO, Record(&host), instance), 0u);
  const double time = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Send(FF_SET_TIME, Record(&time), instance), 0u);
}

TEST_F(PlugMainTest, ThumbnailShortNameRangeAndCapabilityEnabling) {
  FFInstanceID instance = Instantiate();
  ASSERT_NE(instance, nullptr);
  // The size starts non-zero so that the checks below prove the failing call cleared it, leaving
  // the host no size to allocate for.
  ThumbnailArg thumbnail{320, 240, nullptr};
  EXPECT_EQ(Send(FF_GET_THUMBNAIL, Record(&thumbnail)), kFail);
  EXPECT_EQ(thumbnail.width, 0u);
  EXPECT_EQ(thumbnail.height, 0u);

  EXPECT_EQ(Send(FF_GET_SHORT_NAME, kNoInput), 0u);

  RangeArg beyond{kParamCount, 7.0f, 7.0f};
  EXPECT_EQ(Send(FF_GET_RANGE, Record(&beyond)), 0u);
  EXPECT_EQ(beyond.min, 0.0f);
  EXPECT_EQ(beyond.max, 1.0f);

  // Enabling is refused with or without an instance, and the query afterwards confirms that the
  // capability is still reported as 0.
  EXPECT_EQ(Send(FF_ENABLE_PLUGIN_CAP, Index(16), instance), kFail);
  EXPECT_EQ(Send(FF_ENABLE_PLUGIN_CAP, Index(16)), kFail);
  EXPECT_EQ(Send(FF_GET_PLUGIN_CAPS, Index(16)), 0u);
}

TEST_F(PlugMainTest, InstanceProtocol) {
  EXPECT_EQ(Send(FF_INSTANTIATE_GL, Record(nullptr)), kFail);
  FFInstanceID instance = Instantiate();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(Send(FF_CONNECT, kNoInput, instance), 0u);
  EXPECT_EQ(Send(FF_DISCONNECT, kNoInput, instance), 0u);
  const FFGLViewportStruct resized{0, 0, 32, 24};
  EXPECT_EQ(Send(FF_RESIZE, Record(&resized), instance), 0u);
  EXPECT_EQ(Send(FF_SET_SAMPLE_RATE, Index(44100), instance), 0u);
  EXPECT_EQ(plugin_.InputStatus(instance, 0), 1u);

  // Made directly, not through the fixture's helper, so instance_ keeps the first instance for
  // TearDown. This one is released below by its raw code.
  FFInstanceID second = plugin_.Instantiate(viewport_);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, instance);
  EXPECT_EQ(Send(FF_DEINSTANTIATE_GL, kNoInput, second), 0u);
  // De-instantiating without an instance is a failure, not a harmless success.
  EXPECT_EQ(Send(FF_DEINSTANTIATE_GL, kNoInput), kFail);
}

}  // namespace
}  // namespace vmtest
