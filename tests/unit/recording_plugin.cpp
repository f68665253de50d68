/*
 * Plays a plugin whose answers are set from outside and whose lifecycle calls leave a trace. A
 * test sets Knobs() before a call and reads CallLog() after it. Both live as long as the process
 * and nothing here resets them, so settings and entries carry over from one test to the next
 * unless the test clears them.
 */
#include "tests/unit/recording_plugin.h"

#include <gtest/gtest.h>

#include <new>

#include "host/registration.h"

namespace vmtest {
namespace {

FFUInt32 MakeRecordingPlugin(CFFGLPlugin** slot) {
  // Throws before the slot is touched, so the caller's pointer keeps the value it had.
  if (Knobs().factoryThrows) throw std::bad_alloc();
  // Filling the slot and the answer are separate knobs, so a test can pair success with an
  // unfilled slot, or a failure with a filled one.
  if (Knobs().factoryFillsSlot) *slot = new RecordingPlugin();
  return Knobs().factoryAnswer;
}

FFUInt32 Initialise() { return Knobs().initialiseAnswer; }

FFUInt32 Deinitialise() {
  CallLog().push_back("deinitialise hook");
  return FF_SUCCESS;
}

}  // namespace

RecordingKnobs& Knobs() {
  static RecordingKnobs knobs;
  return knobs;
}

std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}

void RegisterRecordingPlugin() {
  // The static's initialiser runs on the first call only; later calls just check its stored result
  // again.
  static const bool registered =
      RegisterPlugin(MakeRecordingPlugin, "RC01", "Recorder", 2, 1, 3, 7, FF_EFFECT, "Records calls",
                     "Test plugin", 0, nullptr, Initialise, Deinitialise);
  ASSERT_TRUE(registered);
}

// values_ starts as four zeros, not as the defaults declared below.
RecordingPlugin::RecordingPlugin() : CFFGLPlugin(Knobs().supportsCap16), values_(kParamCount, 0.0f) {
  DeclareParam(0, "Amount", FF_TYPE_STANDARD, 0.25f);
  SetGroup(0, "Look");
  DeclareOptionParam(1, "Mode", 3, 2.0f);
  DeclareBoolParam(2, "Enabled", FF_TYPE_BOOLEAN, true);
  DeclareTextParam(kTextIndex, "Label", FF_TYPE_TEXT, "abc");
  SetMinimumInputs(1);
  SetMaximumInputs(1);
  CallLog().push_back("construct");
}

RecordingPlugin::~RecordingPlugin() { CallLog().push_back("destroy"); }

// The call is logged before the throw, so a failed start shows in the log too. The viewport is
// stored only when the answer is success.
FFUInt32 RecordingPlugin::InitGL(const FFGLViewportStruct& viewport) {
  CallLog().push_back("InitGL");
  if (Knobs().initGLThrows) throw std::bad_alloc();
  if (Knobs().initGLAnswer == FF_SUCCESS) StoreViewport(viewport);
  return Knobs().initGLAnswer;
}

FFUInt32 RecordingPlugin::DeInitGL() {
  CallLog().push_back("DeInitGL");
  return FF_SUCCESS;
}

FFUInt32 RecordingPlugin::SetFloatParameter(FFUInt32 index, float value) {
  // The range check comes before the write because values_ has just kParamCount elements: index 4
  // fails here.
  if (index >= kParamCount || index == kTextIndex || index == Knobs().refusedIndex) return FF_FAIL;
  values_[index] = value;
  return FF_SUCCESS;
}

FFUInt32 RecordingPlugin::SetTextParameter(FFUInt32 index, const char* text) {
  if (index != kTextIndex) return FF_FAIL;
  // A std::string must not be assigned a null pointer, so null is stored as an empty text.
  text_ = text != nullptr ? text : "";
  return FF_SUCCESS;
}

float RecordingPlugin::GetFloatParameter(FFUInt32 index) {
  return index < kParamCount ? values_[index] : 0.0f;
}

const char* RecordingPlugin::GetTextParameter(FFUInt32 index) {
  // The pointer leads into text_, so the next SetTextParameter on the text index may invalidate
  // it.
  return index == kTextIndex ? text_.c_str() : "";
}

FFUInt32 RecordingPlugin::ProcessOpenGL(const ProcessOpenGLStruct*) {
  CallLog().push_back("ProcessOpenGL");
  return Knobs().processAnswer;
}

FFUInt32 RecordingPlugin::Connect() {
  CallLog().push_back("Connect");
  return Knobs().connectAnswer;
}

FFUInt32 RecordingPlugin::Disconnect() {
  CallLog().push_back("Disconnect");
  return Knobs().disconnectAnswer;
}

}  // namespace vmtest
