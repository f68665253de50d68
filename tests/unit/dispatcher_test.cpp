/*
 * Plays the host towards the plugin side: codes go through Dispatch with a packed input and an
 * optional instance, and the tests compare the raw bits of the answer. A recording plugin stands
 * behind the dispatcher; Knobs() decides how its factory, hooks and methods answer, and CallLog()
 * keeps the calls it received in order. The registration, the prototype that answers description
 * queries, the knobs and the log outlast a single test, so the fixture resets them around each
 * one. What depends on a process where nothing has been registered or loaded runs in child
 * processes at the end.
 */
#include "host/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/plugin.h"
#include "host/registration.h"
#include "tests/support/gl_test.h"
#include "tests/unit/recording_plugin.h"

namespace {

using vmtest::CallLog;
using vmtest::Knobs;
using Log = std::vector<std::string>;

// Widened to 64 bits so that it compares with the whole answer, including the upper half that a
// pointer would use.
constexpr std::uint64_t kFail = FF_FAIL;
const FFMixed kNoInput = MixedFromUInt(0);

// The defaults suit codes that take neither input nor instance. A null instance is meaningful:
// some codes then ask the prototype, others refuse.
FFMixed Send(FFUInt32 code, FFMixed input = kNoInput, FFInstanceID instance = nullptr) {
  return Dispatch(code, input, instance);
}

FFMixed Index(FFUInt32 index) { return MixedFromUInt(index); }
// Only the address is packed, so the record must live until Send returns. Codes that answer
// through the record write into the caller's own object, which the tests read afterwards.
FFMixed Record(const void* record) { return MixedFromPointer(record); }
// Float answers are compared by their bits, so the match is exact and even 0.0 and -0.0 would
// differ.
std::uint64_t FloatBits(float value) { return MixedFromFloat(value).bits; }

// Gives each test a current GL context, default knobs, no prototype and an empty log. Tests that
// change knobs late may leave them set, since both SetUp and TearDown put them back.
class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Instantiation starts the GL loader, which needs a current context.
    ASSERT_TRUE(vmtest::EnsureGlContext());
    vmtest::RegisterRecordingPlugin();
    Knobs() = {};
    // Drops a prototype that may be left over, so the first description query of the test
    // constructs a new one under the knobs that the test sets.
    Send(FF_DEINITIALISE);
    // Comes last because deinitialising writes entries of its own, such as `destroy` and
    // `deinitialise hook`, which would otherwise appear in front of what the test expects.
    CallLog().clear();
  }

  // Knobs go back to their defaults before the prototype is dropped, so the next test inherits
  // neither.
  void TearDown() override {
    Knobs() = {};
    Send(FF_DEINITIALISE);
  }

  // A host instance with its defaults set; the log starts empty afterwards.
  CFFGLPlugin* Instantiate() {
    // The answer carries either the failure code or the instance's address, so it has to be
    // compared with kFail before it is read as a pointer.
    const FFMixed answer = Send(FF_INSTANTIATE_GL, Record(&viewport_));
    EXPECT_NE(answer.bits, kFail);
    CallLog().clear();
    return static_cast<CFFGLPlugin*>(MixedToPointer(answer));
  }

  void Deinstantiate(CFFGLPlugin* instance) {
    EXPECT_EQ(Send(FF_DEINSTANTIATE_GL, kNoInput, instance).bits, 0u);
  }

  // The four numbers differ from each other, so a viewport stored with two fields swapped would
  // show.
  FFGLViewportStruct viewport_{2, 3, 64, 32};
};

// All cases run in table order against one instance, so a row may rely on what earlier rows did:
// `get` finds the default 0.25, `set` stores 0.5 and `get after set` reads 0.5. Moving rows can
// change their expected answers.
TEST_F(DispatcherTest, AnswersEveryCodeAsItsTableSays) {
  CFFGLPlugin* instance = Instantiate();
  ASSERT_NE(instance, nullptr);

  const ParamValueArg setAmount{0, MixedFromFloat(0.5f)};
  // The plugin has four parameters, 0 to 3, so 99 stands for an absent one throughout these tests.
  const ParamValueArg setAbsent{99, MixedFromFloat(0.5f)};
  const double time = 1.5;
  const ElementArg modeLast{1, 2};
  // Parameter 1 has three elements, 0 to 2, which makes 3 the first index beyond them.
  const ElementArg modeBeyond{1, 3};
  const ElementValueArg setMode{1, 0, 0.5f};
  const BeatArg beat{128.0f, 0.5f};
  const HostInfoArg host{"Host", "1.0"};
  RangeArg range{0, 9.0f, 9.0f};
  ThumbnailArg thumbnail{5, 5, nullptr};
  EventListArg events{0, nullptr};
  char text[8] = {};
  TextBufferArg textBuffer{0, text, sizeof text};
  // A real buffer with no room: these rows fail because of the capacity, not because of a null
  // pointer.
  TextBufferArg noCapacity{0, text, 0};
  const ProcessOpenGLStruct frame{};

  struct Case {
    const char* what;
    FFUInt32 code;
    FFMixed input;
    bool named;  // the instance argument names the instance, else null
    // Raw bits, because one column has to hold failure codes, plain numbers and packed floats.
    std::uint64_t expected;
  };
  // Answers to an absent parameter are not uniform: its type, default and usage fail, while
  // reading its value gives the float 0.0, which a host cannot tell from a real zero. Likewise, a
  // parameter without elements answers 0, and an absent one answers failure.
  const Case cases[] = {
      // Codes outside the table.
      {"code 1", 1, kNoInput, false, kFail},
      {"code 3", 3, kNoInput, true, kFail},
      {"code 11", 11, kNoInput, false, kFail},
      {"code 12", 12, kNoInput, true, kFail},
      {"code 14", 14, kNoInput, false, kFail},
      {"code 24", 24, kNoInput, true, kFail},
      {"code 25", 25, kNoInput, false, kFail},
      {"code 26", 26, kNoInput, true, kFail},
      {"code 27", 27, kNoInput, false, kFail},
      {"code 28", 28, kNoInput, true, kFail},
      {"code 29", 29, kNoInput, false, kFail},
      {"code 30", 30, kNoInput, true, kFail},
      {"code 52", 52, kNoInput, false, kFail},
      {"code 0xFFFFFFFF", 0xFFFFFFFFu, kNoInput, true, kFail},
      // Codes that require an instance, sent without one.
      {"display, no instance", FF_GET_PARAMETER_DISPLAY, Index(0), false, kFail},
      {"set, no instance", FF_SET_PARAMETER, Record(&setAmount), false, kFail},
      {"get, no instance", FF_GET_PARAMETER, Index(0), false, kFail},
      {"input status, no instance", FF_GET_INPUT_STATUS, Index(0), false, kFail},
      {"process, no instance", FF_PROCESS_OPENGL, Record(&frame), false, kFail},
      {"de-instantiate, no instance", FF_DEINSTANTIATE_GL, kNoInput, false, kFail},
      {"time, no instance", FF_SET_TIME, Record(&time), false, kFail},
      {"connect, no instance", FF_CONNECT, kNoInput, false, kFail},
      {"disconnect, no instance", FF_DISCONNECT, kNoInput, false, kFail},
      {"resize, no instance", FF_RESIZE, Record(&viewport_), false, kFail},
      {"set element, no instance", FF_SET_ELEMENT_VALUE, Record(&setMode), false, kFail},
      {"beat, no instance", FF_SET_BEAT_INFO, Record(&beat), false, kFail},
      {"host info, no instance", FF_SET_HOST_INFO, Record(&host), false, kFail},
      {"sample rate, no instance", FF_SET_SAMPLE_RATE, Index(48000), false, kFail},
      {"events, no instance", FF_GET_PARAMETER_EVENTS, Record(&events), false, kFail},
      {"enable cap, no instance", FF_ENABLE_PLUGIN_CAP, Index(16), false, kFail},
      {"display name, no instance", FF_GET_PARAMETER_DISPLAY_NAME, Record(&textBuffer), false, kFail},
      // Null records.
      {"set, null record", FF_SET_PARAMETER, Record(nullptr), true, kFail},
      {"process, null record", FF_PROCESS_OPENGL, Record(nullptr), true, kFail},
      {"instantiate, null record", FF_INSTANTIATE_GL, Record(nullptr), false, kFail},
      {"time, null record", FF_SET_TIME, Record(nullptr), true, kFail},
      {"resize, null record", FF_RESIZE, Record(nullptr), true, kFail},
      {"element name, null record", FF_GET_ELEMENT_NAME, Record(nullptr), true, kFail},
      {"element value, null record", FF_GET_ELEMENT_VALUE, Record(nullptr), false, kFail},
      {"set element, null record", FF_SET_ELEMENT_VALUE, Record(nullptr), true, kFail},
      {"beat, null record", FF_SET_BEAT_INFO, Record(nullptr), true, kFail},
      {"host info, null record", FF_SET_HOST_INFO, Record(nullptr), true, kFail},
      {"range, null record", FF_GET_RANGE, Record(nullptr), false, kFail},
      {"thumbnail, null record", FF_GET_THUMBNAIL, Record(nullptr), false, kFail},
      {"extension, null record", FF_GET_FILE_EXTENSION, Record(nullptr), false, kFail},
      {"events, null record", FF_GET_PARAMETER_EVENTS, Record(nullptr), true, kFail},
      {"marker, null record", FF_GET_ELEMENT_SEPARATOR, Record(nullptr), false, kFail},
      {"group, null record", FF_GET_PARAMETER_GROUP, Record(nullptr), false, kFail},
      {"display name, null record", FF_GET_PARAMETER_DISPLAY_NAME, Record(nullptr), true, kFail},
      {"group, capacity 0", FF_GET_PARAMETER_GROUP, Record(&noCapacity), false, kFail},
      {"display name, capacity 0", FF_GET_PARAMETER_DISPLAY_NAME, Record(&noCapacity), true, kFail},
      // Description queries.
      {"count", FF_GET_NUM_PARAMETERS, kNoInput, false, 4u},
      {"default", FF_GET_PARAMETER_DEFAULT, Index(0), false, FloatBits(0.25f)},
      {"default, absent", FF_GET_PARAMETER_DEFAULT, Index(99), false, kFail},
      {"type", FF_GET_PARAMETER_TYPE, Index(1), false, FF_TYPE_OPTION},
      {"type, absent", FF_GET_PARAMETER_TYPE, Index(99), false, kFail},
      {"elements, prototype", FF_GET_NUM_ELEMENTS, Index(1), false, 3u},
      {"elements, instance", FF_GET_NUM_ELEMENTS, Index(1), true, 3u},
      {"elements, boolean", FF_GET_NUM_ELEMENTS, Index(2), false, 0u},
      {"elements, absent", FF_GET_NUM_ELEMENTS, Index(99), true, kFail},
      {"usage", FF_GET_PARAM_USAGE, Index(0), false, 0u},
      {"usage, absent", FF_GET_PARAM_USAGE, Index(99), false, kFail},
      {"element value", FF_GET_ELEMENT_VALUE, Record(&modeLast), false, FloatBits(0.0f)},
      {"element value, beyond", FF_GET_ELEMENT_VALUE, Record(&modeBeyond), true, kFail},
      {"extension count", FF_GET_NUM_FILE_EXTENSIONS, Index(3), false, 0u},
      {"visible", FF_GET_PARAMETER_VISIBILITY, Index(0), true, 1u},
      {"visible, absent", FF_GET_PARAMETER_VISIBILITY, Index(99), false, kFail},
      {"marker count", FF_GET_NUM_ELEMENT_SEPARATORS, Index(0), false, 0u},
      {"marker", FF_GET_ELEMENT_SEPARATOR, Record(&modeLast), false, kFail},
      {"initialise", FF_INITIALISE_V2, kNoInput, false, 0u},
      // Capabilities.
      {"cap 5", FF_GET_PLUGIN_CAPS, Index(5), false, 1u},
      {"cap 10", FF_GET_PLUGIN_CAPS, Index(10), false, 1u},
      {"cap 11", FF_GET_PLUGIN_CAPS, Index(11), false, 1u},
      {"cap 16", FF_GET_PLUGIN_CAPS, Index(16), false, 0u},
      {"cap 0", FF_GET_PLUGIN_CAPS, Index(0), false, 0u},
      {"cap 4", FF_GET_PLUGIN_CAPS, Index(4), false, 0u},
      {"cap 12", FF_GET_PLUGIN_CAPS, Index(12), false, 0u},
      {"cap 15", FF_GET_PLUGIN_CAPS, Index(15), false, 0u},
      // Instance calls.
      {"get", FF_GET_PARAMETER, Index(0), true, FloatBits(0.25f)},
      {"set", FF_SET_PARAMETER, Record(&setAmount), true, 0u},
      {"get after set", FF_GET_PARAMETER, Index(0), true, FloatBits(0.5f)},
      {"set, absent", FF_SET_PARAMETER, Record(&setAbsent), true, kFail},
      {"get, absent", FF_GET_PARAMETER, Index(99), true, FloatBits(0.0f)},
      {"input status 0", FF_GET_INPUT_STATUS, Index(0), true, 1u},
      {"input status 1", FF_GET_INPUT_STATUS, Index(1), true, kFail},
      {"time", FF_SET_TIME, Record(&time), true, 0u},
      {"connect", FF_CONNECT, kNoInput, true, 0u},
      {"disconnect", FF_DISCONNECT, kNoInput, true, 0u},
      {"resize", FF_RESIZE, Record(&viewport_), true, 0u},
      {"beat", FF_SET_BEAT_INFO, Record(&beat), true, 0u},
      {"host info", FF_SET_HOST_INFO, Record(&host), true, 0u},
      {"sample rate", FF_SET_SAMPLE_RATE, Index(48000), true, 0u},
      {"range", FF_GET_RANGE, Record(&range), false, 0u},
      {"thumbnail", FF_GET_THUMBNAIL, Record(&thumbnail), false, kFail},
      {"events", FF_GET_PARAMETER_EVENTS, Record(&events), true, 0u},
      {"enable cap 16", FF_ENABLE_PLUGIN_CAP, Index(16), true, kFail},
      {"group", FF_GET_PARAMETER_GROUP, Record(&textBuffer), false, 0u},
      {"display name", FF_GET_PARAMETER_DISPLAY_NAME, Record(&textBuffer), true, 0u},
  };
  for (const Case& c : cases) {
    // The row's name is printed on a mismatch, since the line number would be the same for every
    // row.
    EXPECT_EQ(Send(c.code, c.input, c.named ? instance : nullptr).bits, c.expected) << c.what;
  }
  Deinstantiate(instance);
}

// A pointer code 18 did not hand out, or one code 19 took back, is never called through: every
// code that takes an instance answers as for a failure (null for the text answers) and calls
// nothing.
TEST_F(DispatcherTest, ForeignAndDestroyedInstancesAreNeverCalledThrough) {
  // Only the address is of use after the next line, as the object behind it is gone. The
  // dispatcher has to recognise it by comparing addresses, without reading through it.
  CFFGLPlugin* destroyed = Instantiate();
  Deinstantiate(destroyed);
  CallLog().clear();
  // Zeroed and aligned like a real object, so a call through it would find a null table pointer,
  // and a non-zero byte written into it shows in the count at the end.
  alignas(16) static unsigned char foreign[256] = {};
  const ParamValueArg setAmount{0, MixedFromFloat(0.5f)};
  const double time = 1.5;
  const ElementArg element{1, 0};
  const ElementValueArg setMode{1, 0, 0.5f};
  const BeatArg beat{128.0f, 0.5f};
  const HostInfoArg host{"Host", "1.0"};
  EventListArg events{0, nullptr};
  char text[8] = {};
  TextBufferArg textBuffer{0, text, sizeof text};
  const ProcessOpenGLStruct frame{};
  // Includes codes that work without an instance, such as FF_GET_NUM_ELEMENTS and
  // FF_GET_PARAMETER_VISIBILITY. With an unknown pointer they must fail instead of falling back to
  // the prototype, as they would for null. FF_DEINSTANTIATE_GL is here too, so a second
  // destruction is refused.
  const std::pair<FFUInt32, FFMixed> calls[] = {
      {FF_GET_PARAMETER_DISPLAY, Index(0)},      {FF_SET_PARAMETER, Record(&setAmount)},
      {FF_GET_PARAMETER, Index(0)},              {FF_GET_INPUT_STATUS, Index(0)},
      {FF_PROCESS_OPENGL, Record(&frame)},       {FF_SET_TIME, Record(&time)},
      {FF_CONNECT, kNoInput},                    {FF_DISCONNECT, kNoInput},
      {FF_RESIZE, Record(&viewport_)},           {FF_GET_NUM_ELEMENTS, Index(1)},
      {FF_GET_ELEMENT_NAME, Record(&element)},   {FF_GET_ELEMENT_VALUE, Record(&element)},
      {FF_SET_ELEMENT_VALUE, Record(&setMode)},  {FF_SET_BEAT_INFO, Record(&beat)},
      {FF_SET_HOST_INFO, Record(&host)},         {FF_SET_SAMPLE_RATE, Index(48000)},
      {FF_GET_PARAMETER_VISIBILITY, Index(0)},   {FF_GET_PARAMETER_EVENTS, Record(&events)},
      {FF_ENABLE_PLUGIN_CAP, Index(16)},         {FF_GET_PARAMETER_DISPLAY_NAME, Record(&textBuffer)},
      {FF_DEINSTANTIATE_GL, kNoInput},
  };
  for (FFInstanceID instance : {static_cast<FFInstanceID>(destroyed), static_cast<FFInstanceID>(foreign)}) {
    for (const auto& [code, input] : calls) {
      // Hosts read these two answers as a pointer to text, so their failure is null; the failure
      // code would be taken for an address.
      const bool answersText = code == FF_GET_PARAMETER_DISPLAY || code == FF_GET_ELEMENT_NAME;
      EXPECT_EQ(Send(code, input, instance).bits, answersText ? 0u : kFail) << "code " << code;
    }
  }
  // The log was cleared after the real destruction, so an empty one proves that no method ran and
  // nothing was destroyed twice.
  EXPECT_EQ(CallLog(), Log{});
  EXPECT_EQ(std::count(std::begin(foreign), std::end(foreign), 0), static_cast<long>(sizeof foreign));
}

TEST_F(DispatcherTest, PointerAnswers) {
  CFFGLPlugin* instance = Instantiate();
  const PluginRegistration* registration = Registration();
  const ElementArg modeFirst{1, 0};
  const ElementArg modeBeyond{1, 3};
  const ElementArg extension{3, 0};

  // Addresses are compared, not contents: the host receives the registration's own records and not
  // copies of them.
  EXPECT_EQ(MixedToPointer(Send(FF_GET_INFO)), &registration->info);
  EXPECT_EQ(MixedToPointer(Send(FF_GET_EXTENDED_INFO)), &registration->extendedInfo);
  EXPECT_STREQ(static_cast<const char*>(MixedToPointer(Send(FF_GET_PARAMETER_NAME, Index(2)))), "Enabled");
  EXPECT_EQ(Send(FF_GET_PARAMETER_NAME, Index(99)).bits, 0u);
  // The same code answers a float for parameter 0 and a text pointer for parameter 3, so a host
  // must know the parameter's type before it unpacks the default.
  EXPECT_STREQ(static_cast<const char*>(MixedToPointer(Send(FF_GET_PARAMETER_DEFAULT, Index(3)))), "abc");
  // The value 0.25 is displayed with six decimals.
  EXPECT_STREQ(static_cast<const char*>(MixedToPointer(Send(FF_GET_PARAMETER_DISPLAY, Index(0), instance))),
               "0.250000");
  EXPECT_EQ(Send(FF_GET_PARAMETER_DISPLAY, Index(99), instance).bits, 0u);
  EXPECT_STREQ(static_cast<const char*>(MixedToPointer(Send(FF_GET_PARAMETER, Index(3), instance))), "abc");
  EXPECT_EQ(Send(FF_GET_SHORT_NAME).bits, 0u);
  EXPECT_STREQ(static_cast<const char*>(MixedToPointer(Send(FF_GET_ELEMENT_NAME, Record(&modeFirst)))), "");
  // Naming an instance does not widen the range: element 3 is beyond the three of parameter 1 and
  // gives null.
  EXPECT_EQ(Send(FF_GET_ELEMENT_NAME, Record(&modeBeyond), instance).bits, 0u);
  // Parameter 3 has no file extensions, so even index 0 is out of range.
  EXPECT_EQ(Send(FF_GET_FILE_EXTENSION, Record(&extension)).bits, 0u);
  Deinstantiate(instance);
}

// Follows the prototype through the log. Two queries share one construction; deinitialising
// destroys it before the plugin's hook runs; and the next query constructs another, so a host may
// go on asking after FF_DEINITIALISE.
TEST_F(DispatcherTest, PrototypeIsMadeOnDemandAndRemadeAfterDeinitialise) {
  EXPECT_EQ(Send(FF_GET_NUM_PARAMETERS).bits, 4u);
  EXPECT_EQ(Send(FF_GET_PARAMETER_TYPE, Index(0)).bits, std::uint64_t{FF_TYPE_STANDARD});
  EXPECT_EQ(CallLog(), (Log{"construct"}));

  EXPECT_EQ(Send(FF_DEINITIALISE).bits, 0u);
  EXPECT_EQ(CallLog(), (Log{"construct", "destroy", "deinitialise hook"}));

  EXPECT_EQ(Send(FF_GET_NUM_PARAMETERS).bits, 4u);
  EXPECT_EQ(CallLog(), (Log{"construct", "destroy", "deinitialise hook", "construct"}));
}

// The hook's own answer, 7, reaches the host for FF_INITIALISE_V2, while codes that merely need
// the prototype answer the general failure. The empty log shows that the hook is asked before the
// factory: nothing was constructed.
TEST_F(DispatcherTest, InitialiseHookRefusalStopsThePrototype) {
  Knobs().initialiseAnswer = 7;
  EXPECT_EQ(Send(FF_INITIALISE_V2).bits, 7u);
  EXPECT_EQ(Send(FF_GET_NUM_PARAMETERS).bits, kFail);
  EXPECT_EQ(Send(FF_INSTANTIATE_GL, Record(&viewport_)).bits, kFail);
  EXPECT_TRUE(CallLog().empty());
}

TEST_F(DispatcherTest, CodesWithoutAPrototypeAnswerTheirFallback) {
  // The order matters: the instance is made while the factory still works, then the prototype is
  // dropped, then the factory is kept from making another. The instance outlives the prototype and
  // can still be named.
  CFFGLPlugin* instance = Instantiate();
  Send(FF_DEINITIALISE);
  Knobs().factoryFillsSlot = false;
  const ElementArg element{1, 0};
  RangeArg range{0, 0.0f, 0.0f};
  char text[4] = {};
  TextBufferArg buffer{0, text, sizeof text};
  const ParamValueArg setText{vmtest::RecordingPlugin::kTextIndex, MixedFromPointer("xyz")};

  struct Case {
    FFUInt32 code;
    FFMixed input;
    bool named;
    std::uint64_t expected;
  };
  // Fallbacks depend on what the code returns: null for texts, failure for most numbers, but 0 for
  // the count of element separators. Instantiation fails as well, because it needs the prototype.
  const Case cases[] = {
      {FF_GET_NUM_PARAMETERS, kNoInput, false, kFail},
      {FF_GET_PARAMETER_NAME, Index(0), false, 0u},
      {FF_GET_PARAMETER_DEFAULT, Index(0), false, kFail},
      {FF_GET_PLUGIN_CAPS, Index(5), false, kFail},
      {FF_GET_PARAMETER_TYPE, Index(0), false, kFail},
      {FF_GET_NUM_ELEMENTS, Index(1), false, kFail},
      {FF_GET_NUM_ELEMENTS, Index(1), true, 3u},  // the named instance answers
      {FF_GET_PARAM_USAGE, Index(0), false, kFail},
      {FF_GET_SHORT_NAME, kNoInput, false, 0u},
      {FF_INITIALISE_V2, kNoInput, false, kFail},
      {FF_GET_ELEMENT_NAME, Record(&element), false, 0u},
      {FF_GET_ELEMENT_VALUE, Record(&element), false, kFail},
      {FF_GET_RANGE, Record(&range), false, kFail},
      {FF_GET_NUM_FILE_EXTENSIONS, Index(0), false, kFail},
      {FF_GET_FILE_EXTENSION, Record(&element), false, 0u},
      {FF_GET_PARAMETER_VISIBILITY, Index(0), false, kFail},
      {FF_GET_NUM_ELEMENT_SEPARATORS, Index(0), false, 0u},
      {FF_GET_ELEMENT_SEPARATOR, Record(&element), false, kFail},
      {FF_GET_PARAMETER_GROUP, Record(&buffer), false, kFail},
      {FF_INSTANTIATE_GL, Record(&viewport_), false, kFail},
      // Without the prototype's types, a text parameter takes the float path.
      {FF_GET_PARAMETER, Index(vmtest::RecordingPlugin::kTextIndex), true, FloatBits(0.0f)},
      {FF_SET_PARAMETER, Record(&setText), true, kFail},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.code, c.input, c.named ? instance : nullptr).bits, c.expected) << "code " << c.code;
  }
  Knobs() = {};
  Deinstantiate(instance);
}

TEST_F(DispatcherTest, InstantiateSetsDefaultsStoresTheViewportAndInitialisesGl) {
  // Makes the prototype first, so that after the log is cleared the one `construct` left belongs
  // to the instance.
  Send(FF_INITIALISE_V2);
  CallLog().clear();
  const FFMixed answer = Send(FF_INSTANTIATE_GL, Record(&viewport_));
  ASSERT_NE(answer.bits, kFail);
  auto* instance = static_cast<CFFGLPlugin*>(MixedToPointer(answer));
  // The log has no `Connect`: instantiation stops after InitGL, and connecting is left to
  // FF_CONNECT or to the first frame.
  EXPECT_EQ(CallLog(), (Log{"construct", "InitGL"}));

  // An option and a boolean hold their defaults as floats too, 2.0 and 1.0; just the text
  // parameter goes through the text methods.
  EXPECT_EQ(instance->GetFloatParameter(0), 0.25f);
  EXPECT_EQ(instance->GetFloatParameter(1), 2.0f);
  EXPECT_EQ(instance->GetFloatParameter(2), 1.0f);
  EXPECT_STREQ(instance->GetTextParameter(vmtest::RecordingPlugin::kTextIndex), "abc");
  EXPECT_EQ(instance->Viewport().x, 2u);
  EXPECT_EQ(instance->Viewport().width, 64u);
  EXPECT_FALSE(instance->IsConnected());
  Deinstantiate(instance);
}

// Each case breaks one step of instantiation and lists the calls that undo what had been done. The
// host sees the same failure each time.
TEST_F(DispatcherTest, FailedInstantiationLeavesNoInstance) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*configure)(vmtest::RecordingKnobs&);
    Log calls;
  };
  // Once InitGL has been called, DeInitGL follows even if InitGL failed or threw. A refused
  // default shows no GL calls at all, since defaults are set before InitGL. A factory that reports
  // failure but did construct an object still has that object destroyed.
  const Case cases[] = {
      {"InitGL fails", [](vmtest::RecordingKnobs& k) { k.initGLAnswer = 3; },
       Log{"construct", "InitGL", "DeInitGL", "destroy"}},
      {"InitGL runs out of memory", [](vmtest::RecordingKnobs& k) { k.initGLThrows = true; },
       Log{"construct", "InitGL", "DeInitGL", "destroy"}},
      {"a default is refused", [](vmtest::RecordingKnobs& k) { k.refusedIndex = 1; },
       Log{"construct", "destroy"}},
      {"factory answers failure", [](vmtest::RecordingKnobs& k) { k.factoryAnswer = FF_FAIL; },
       Log{"construct", "destroy"}},
      {"factory leaves the slot empty", [](vmtest::RecordingKnobs& k) { k.factoryFillsSlot = false; }, Log{}},
      {"factory runs out of memory", [](vmtest::RecordingKnobs& k) { k.factoryThrows = true; }, Log{}},
  };
  for (const Case& c : cases) {
    // The prototype has to exist before the knobs change. Otherwise the broken factory would
    // already stop the prototype, and the instance's own path would not be reached.
    Send(FF_INITIALISE_V2);
    CallLog().clear();
    c.configure(Knobs());
    EXPECT_EQ(Send(FF_INSTANTIATE_GL, Record(&viewport_)).bits, kFail) << c.what;
    EXPECT_EQ(CallLog(), c.calls) << c.what;
    Knobs() = {};
  }
}

// A host cannot be expected to catch a C++ exception, so one thrown by the factory has to end
// inside Dispatch and come out as the code's failure answer.
TEST_F(DispatcherTest, RunningOutOfMemoryNeverReachesTheHost) {
  Knobs().factoryThrows = true;
  EXPECT_EQ(Send(FF_GET_NUM_PARAMETERS).bits, kFail);
  EXPECT_EQ(Send(FF_GET_PARAMETER_NAME, Index(0)).bits, 0u);
  EXPECT_EQ(Send(FF_GET_SHORT_NAME).bits, 0u);
  // This code answers 0 when the factory leaves its slot empty, but failure when the factory
  // throws, so the two ways of having no prototype can be told apart here.
  EXPECT_EQ(Send(FF_GET_NUM_ELEMENT_SEPARATORS, Index(0)).bits, kFail);
  EXPECT_EQ(Send(FF_INITIALISE_V2).bits, kFail);
  EXPECT_EQ(Send(FF_INSTANTIATE_GL, Record(&viewport_)).bits, kFail);
  Knobs() = {};
  // The failure is not remembered: once the factory works, the next query makes the prototype.
  EXPECT_EQ(Send(FF_GET_NUM_PARAMETERS).bits, 4u);
}

// A host may send frames without FF_CONNECT. The first frame then connects the instance, and it
// counts as connected even though Connect answered 9. The host sees just the answer of
// ProcessOpenGL, 5, and the second frame does not connect again.
TEST_F(DispatcherTest, FirstFrameConnectsOnceThenProcesses) {
  CFFGLPlugin* instance = Instantiate();
  const ProcessOpenGLStruct frame{};
  Knobs().connectAnswer = 9;  // ignored by the implicit connection
  Knobs().processAnswer = 5;
  EXPECT_EQ(Send(FF_PROCESS_OPENGL, Record(&frame), instance).bits, 5u);
  EXPECT_EQ(Send(FF_PROCESS_OPENGL, Record(&frame), instance).bits, 5u);
  EXPECT_EQ(CallLog(), (Log{"Connect", "ProcessOpenGL", "ProcessOpenGL"}));
  EXPECT_TRUE(instance->IsConnected());
  Knobs() = {};
  Deinstantiate(instance);
}

// Here, unlike with the implicit connection, the answer decides: 4 leaves the instance unconnected
// and a later success connects it. In the same way a Disconnect that answers 6 leaves it
// connected, so the host can try again.
TEST_F(DispatcherTest, ExplicitConnectionFollowsTheInstanceAnswer) {
  CFFGLPlugin* instance = Instantiate();
  Knobs().connectAnswer = 4;
  EXPECT_EQ(Send(FF_CONNECT, kNoInput, instance).bits, 4u);
  EXPECT_FALSE(instance->IsConnected());
  Knobs().connectAnswer = FF_SUCCESS;
  EXPECT_EQ(Send(FF_CONNECT, kNoInput, instance).bits, 0u);
  EXPECT_TRUE(instance->IsConnected());

  // A connected instance is not connected again by its first frame.
  const ProcessOpenGLStruct frame{};
  Send(FF_PROCESS_OPENGL, Record(&frame), instance);

  Knobs().disconnectAnswer = 6;
  EXPECT_EQ(Send(FF_DISCONNECT, kNoInput, instance).bits, 6u);
  EXPECT_TRUE(instance->IsConnected());
  // Both `Connect` entries come from the two explicit calls; the frame added none.
  EXPECT_EQ(CallLog(), (Log{"Connect", "Connect", "ProcessOpenGL", "Disconnect"}));
  Knobs() = {};
  EXPECT_EQ(Send(FF_DISCONNECT, kNoInput, instance).bits, 0u);
  EXPECT_FALSE(instance->IsConnected());
  Deinstantiate(instance);
}

// Teardown runs in the reverse order of setup, and Disconnect is called only on an instance that
// is connected.
TEST_F(DispatcherTest, DeinstantiateDisconnectsReleasesGlThenDestroys) {
  CFFGLPlugin* connected = Instantiate();
  CFFGLPlugin* idle = Instantiate();
  const ProcessOpenGLStruct frame{};
  // The frame is what connects this instance; the other one stays idle for the comparison.
  Send(FF_PROCESS_OPENGL, Record(&frame), connected);
  CallLog().clear();

  // An instance that refuses to disconnect is destroyed all the same, and the host gets 0.
  Knobs().disconnectAnswer = 8;  // ignored
  EXPECT_EQ(Send(FF_DEINSTANTIATE_GL, kNoInput, connected).bits, 0u);
  EXPECT_EQ(CallLog(), (Log{"Disconnect", "DeInitGL", "destroy"}));
  CallLog().clear();
  EXPECT_EQ(Send(FF_DEINSTANTIATE_GL, kNoInput, idle).bits, 0u);
  EXPECT_EQ(CallLog(), (Log{"DeInitGL", "destroy"}));
}

// Element values belong to each instance. After 0.5 is stored in the instance, the same query
// without an instance still gets 0.0 from the prototype.
TEST_F(DispatcherTest, ElementValuesChangeOnlyTheNamedInstance) {
  CFFGLPlugin* instance = Instantiate();
  const ElementValueArg set{1, 2, 0.5f};
  const ElementValueArg setBeyond{1, 3, 0.5f};
  const ElementArg element{1, 2};
  EXPECT_EQ(Send(FF_SET_ELEMENT_VALUE, Record(&set), instance).bits, 0u);
  EXPECT_EQ(Send(FF_SET_ELEMENT_VALUE, Record(&setBeyond), instance).bits, kFail);
  EXPECT_EQ(Send(FF_GET_ELEMENT_VALUE, Record(&element), instance).bits, FloatBits(0.5f));
  EXPECT_EQ(Send(FF_GET_ELEMENT_VALUE, Record(&element)).bits, FloatBits(0.0f));
  Deinstantiate(instance);
}

TEST_F(DispatcherTest, ParameterEventsCountWithoutAListAndTakeWithOne) {
  CFFGLPlugin* instance = Instantiate();
  // Events are set directly on the parameters, leaving parameter 1 without any, so the answers
  // must skip it.
  instance->FindParam(0)->pendingEvents = 1;
  instance->FindParam(2)->pendingEvents = 4;

  // numEvents is room on the way in and a count on the way out. Without a list, the 5 is ignored
  // and replaced by 2, the parameters with something pending; nothing is taken yet, as the next
  // call shows.
  EventListArg countOnly{5, nullptr};
  EXPECT_EQ(Send(FF_GET_PARAMETER_EVENTS, Record(&countOnly), instance).bits, 0u);
  EXPECT_EQ(countOnly.numEvents, 2u);

  EventEntry entries[2] = {};
  // With room for one, the lowest parameter number comes first and its events are cleared;
  // parameter 2 keeps its own for the next call.
  EventListArg takeOne{1, entries};
  EXPECT_EQ(Send(FF_GET_PARAMETER_EVENTS, Record(&takeOne), instance).bits, 0u);
  EXPECT_EQ(takeOne.numEvents, 1u);
  EXPECT_EQ(entries[0].parameterNumber, 0u);
  EXPECT_EQ(entries[0].eventFlags, 1u);

  // Room for two but one parameter left, so the count comes back as 1 and the entry is written at
  // the front of the list again.
  EventListArg takeRest{2, entries};
  Send(FF_GET_PARAMETER_EVENTS, Record(&takeRest), instance);
  EXPECT_EQ(takeRest.numEvents, 1u);
  EXPECT_EQ(entries[0].parameterNumber, 2u);
  EXPECT_EQ(entries[0].eventFlags, 4u);

  // The claimed room is far more than the two entries there are. As nothing is pending, the array
  // is not written to and the count becomes 0.
  EventListArg huge{0xFFFFFFFFu, entries};
  Send(FF_GET_PARAMETER_EVENTS, Record(&huge), instance);
  EXPECT_EQ(huge.numEvents, 0u);
  Deinstantiate(instance);
}

// The answer to FF_ENABLE_PLUGIN_CAP tells a host nothing about success: it is failure in both
// rounds. The instance's own state and FF_GET_PLUGIN_CAPS show the difference.
TEST_F(DispatcherTest, EnablingCapability16AnswersFailureEvenWhenItEnables) {
  for (const bool supported : {false, true}) {
    // Drops the prototype of the round before, so that both the prototype and the instance are
    // made under this round's knob.
    Send(FF_DEINITIALISE);
    Knobs().supportsCap16 = supported;
    CFFGLPlugin* instance = Instantiate();
    // Asking for another capability must not switch on capability 16 by accident.
    EXPECT_EQ(Send(FF_ENABLE_PLUGIN_CAP, Index(5), instance).bits, kFail);
    EXPECT_EQ(instance->Cap16Enabled(), 0u);
    EXPECT_EQ(Send(FF_ENABLE_PLUGIN_CAP, Index(16), instance).bits, kFail);
    EXPECT_EQ(instance->Cap16Enabled(), supported ? 1u : 0u);
    EXPECT_EQ(Send(FF_GET_PLUGIN_CAPS, Index(16)).bits, supported ? 1u : 0u);
    Deinstantiate(instance);
  }
}

TEST_F(DispatcherTest, TextCopyFillsUpToTheCapacityAndTerminatesShorterTexts) {
  CFFGLPlugin* instance = Instantiate();
  struct Case {
    FFUInt32 code;
    FFUInt32 index;
    FFUInt32 capacity;
    std::string buffer;  // all eight bytes afterwards; '.' was there before
  };
  // The group of parameter 0 is `Look`. Capacity 3 gives `Loo` and capacity 4 gives `Look`, both
  // without a terminator; from 5 on the terminator fits. Hosts must therefore not treat a filled
  // buffer as a C string. The largest capacity still writes five bytes, so the rest of the buffer
  // is not padded. An absent parameter succeeds and writes just a terminator.
  const Case cases[] = {
      {FF_GET_PARAMETER_GROUP, 0, 3, "Loo....."},
      {FF_GET_PARAMETER_GROUP, 0, 4, "Look...."},
      {FF_GET_PARAMETER_GROUP, 0, 5, std::string("Look\0...", 8)},
      {FF_GET_PARAMETER_GROUP, 0, 0xFFFFFFFFu, std::string("Look\0...", 8)},
      {FF_GET_PARAMETER_GROUP, 1, 8, std::string("\0.......", 8)},
      {FF_GET_PARAMETER_GROUP, 99, 8, std::string("\0.......", 8)},
      {FF_GET_PARAMETER_DISPLAY_NAME, 0, 8, std::string("\0.......", 8)},
      {FF_GET_PARAMETER_DISPLAY_NAME, 99, 1, std::string("\0.......", 8)},
  };
  for (const Case& c : cases) {
    char buffer[8];
    // The dots mark bytes that were not written, which makes both an overrun and padding visible.
    std::memset(buffer, '.', sizeof buffer);
    TextBufferArg arg{c.index, buffer, c.capacity};
    EXPECT_EQ(Send(c.code, Record(&arg), instance).bits, 0u);
    // Built with an explicit length because the bytes may contain a terminator or have none.
    EXPECT_EQ(std::string(buffer, sizeof buffer), c.buffer)
        << "code " << c.code << " capacity " << c.capacity;
  }
  for (FFUInt32 code : {FF_GET_PARAMETER_GROUP, FF_GET_PARAMETER_DISPLAY_NAME}) {
    // The capacity is 8, so here the null pointer alone causes the failure.
    TextBufferArg noBuffer{0, nullptr, 8};
    EXPECT_EQ(Send(code, Record(&noBuffer), instance).bits, FF_FAIL) << "code " << code;
  }
  Deinstantiate(instance);
}

// Uses values unlike the fixture's viewport and unlike each other, so each fact has to arrive in
// its own place.
TEST_F(DispatcherTest, HostFactsReachTheInstance) {
  CFFGLPlugin* instance = Instantiate();
  const BeatArg beat{98.0f, 0.75f};
  const double time = 12.25;
  const FFGLViewportStruct resized{0, 0, 320, 240};
  const HostInfoArg host{"Host", "2.0"};
  const HostInfoArg nullHost{nullptr, nullptr};

  Send(FF_SET_BEAT_INFO, Record(&beat), instance);
  Send(FF_SET_TIME, Record(&time), instance);
  Send(FF_RESIZE, Record(&resized), instance);
  // The input is an unsigned number, but the instance keeps the rate as a signed one: all bits set
  // are read back as -1.
  Send(FF_SET_SAMPLE_RATE, Index(0xFFFFFFFFu), instance);
  Send(FF_SET_HOST_INFO, Record(&host), instance);
  EXPECT_EQ(instance->Tempo(), 98.0f);
  EXPECT_EQ(instance->BarPhase(), 0.75f);
  EXPECT_EQ(instance->Time(), 12.25);
  EXPECT_EQ(instance->Viewport().width, 320u);
  EXPECT_EQ(instance->SampleRate(), -1);
  EXPECT_EQ(instance->HostName(), "Host");
  EXPECT_EQ(instance->HostVersion(), "2.0");

  // A host may send null for both names; the call still succeeds.
  EXPECT_EQ(Send(FF_SET_HOST_INFO, Record(&nullHost), instance).bits, 0u);
  EXPECT_EQ(instance->HostName(), "");
  Deinstantiate(instance);
}

TEST_F(DispatcherTest, RangeAndThumbnailWriteTheirRecords) {
  // Starts at 7.0 so that the written values show. An absent parameter is no failure here: it gets
  // the range 0.0 to 1.0.
  RangeArg absent{99, 7.0f, 7.0f};
  EXPECT_EQ(Send(FF_GET_RANGE, Record(&absent)).bits, 0u);
  EXPECT_EQ(absent.min, 0.0f);
  EXPECT_EQ(absent.max, 1.0f);

  // Even on failure the record is written: 640 and 480 become 0, so a host that overlooks the
  // answer finds no picture size to use.
  ThumbnailArg thumbnail{640, 480, nullptr};
  EXPECT_EQ(Send(FF_GET_THUMBNAIL, Record(&thumbnail)).bits, kFail);
  EXPECT_EQ(thumbnail.width, 0u);
  EXPECT_EQ(thumbnail.height, 0u);
}

// The next two run in a process of their own (gtest's threadsafe death-test style re-runs the
// binary), so that nothing is registered and GLEW has never been started there. The checks
// report on standard error and exit non-zero on the first miss.
void Check(bool ok, const char* what) {
  // Used in place of gtest's checks because the parent process sees only the child's exit status
  // and standard error.
  if (ok) return;
  std::fprintf(stderr, "failed: %s\n", what);
  // Leaves at once, without static destructors or exit handlers that might change the status.
  std::_Exit(1);
}

// Checks the answers before a plugin is registered. A refused registration must leave no trace,
// and afterwards each code gives the same fallback as without a prototype: failure, null for a
// name, 0 for the separator count.
[[noreturn]] void WithoutRegistration() {
  Check(Registration() == nullptr, "nothing registered yet");
  Check(!RegisterPlugin(nullptr, "XX01", "Refused", 2, 1, 1, 0, FF_EFFECT, nullptr, "About", 0, nullptr,
                        nullptr, nullptr),
        "null description refused");
  Check(Registration() == nullptr, "refused registration stays unset");
  const FFUInt32 failing[] = {FF_GET_INFO,          FF_DEINITIALISE,    FF_GET_NUM_PARAMETERS,
                              FF_GET_EXTENDED_INFO, FF_GET_PLUGIN_CAPS, FF_INITIALISE_V2};
  for (const FFUInt32 code : failing) Check(Send(code).bits == kFail, "failure answer");
  const FFGLViewportStruct viewport{0, 0, 8, 8};
  Check(Send(FF_INSTANTIATE_GL, Record(&viewport)).bits == kFail, "instantiate fails");
  Check(Send(FF_GET_PARAMETER_NAME, Index(0)).bits == 0, "name is null");
  Check(Send(FF_GET_NUM_ELEMENT_SEPARATORS, Index(0)).bits == 0, "marker count is 0");
  std::_Exit(0);
}

// The order is the point: the plugin is registered and instantiated while no context exists, and a
// context is made only later. The loader's first failure has to hold for the rest of the process,
// which is why this cannot share one with the other tests.
[[noreturn]] void LoaderWithoutContext() {
  vmtest::RegisterRecordingPlugin();
  const FFGLViewportStruct viewport{0, 0, 8, 8};
  // No context is current, so GLEW cannot load anything.
  Check(Send(FF_INSTANTIATE_GL, Record(&viewport)).bits == kFail, "instantiate without a context fails");
  // The first construction is the prototype, the second the instance, and just the instance is
  // destroyed. There is no `InitGL` or `DeInitGL`, since the loader is started before either.
  Check(CallLog() == Log{"construct", "construct", "destroy"}, "instance destroyed before InitGL");
  Check(vmtest::EnsureGlContext(), "context made");
  // A usable context now exists, so the failure can only come from the remembered first attempt.
  Check(Send(FF_INSTANTIATE_GL, Record(&viewport)).bits == kFail, "loader is not started again");
  std::_Exit(0);
}

TEST(DispatcherFreshProcessDeathTest, WithoutRegistrationCodesAnswerFailure) {
  // Each of the two tests sets this itself, because googletest restores its flags after every
  // test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WithoutRegistration(), ::testing::ExitedWithCode(0), "");
}

TEST(DispatcherFreshProcessDeathTest, GlLoaderFailureIsFinal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit status 0 is reached only at the end of the function, after its checks have passed; a
  // failed one exits with 1.
  EXPECT_EXIT(LoaderWithoutContext(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
