/*
 * Calls the plugin's instance codes with an instance it never created, once null and once pointing
 * at a block of this program's own memory, and passes the answers to JudgeInstanceAnswers. A table
 * lists the codes with a function that picks each one's argument from a set of valid records.
 * CallEveryCode walks that table in order, and both checks share it. The foreign check also fills
 * its block with a known byte beforehand and counts the changed bytes afterwards.
 */
#include "fxhost/check/instance_rows.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fxhost/check/answer_rules.h"
#include "fxhost/check/check_frames.h"
#include "fxhost/check/check_session.h"

namespace fxhost {
namespace {

// Valid records for every code that needs an instance, so that only the instance is wrong.
struct CallRecords {
  // Several members point at others in the same object: frame at textures, textures at texture,
  // eventList at events and textBuffer at text. Pass the struct by reference, since the pointers
  // in a copy would still lead into the original.
  ParamValueArg value{0, MixedFromFloat(0.5f)};
  FFGLTextureStruct texture{};
  FFGLTextureStruct* textures[1] = {&texture};
  ProcessOpenGLStruct frame{1, textures, 0};
  FFGLViewportStruct viewport{0, 0, static_cast<FFUInt32>(kFrameSize.width),
                              static_cast<FFUInt32>(kFrameSize.height)};
  double time = kFrameTime;
  ElementArg element{0, 0};
  ElementValueArg elementValue{0, 0, 0.5f};
  BeatArg beat{120.0f, 0.0f};
  HostInfoArg host{"fxhost", "check"};
  std::array<EventEntry, 4> events{};
  EventListArg eventList{static_cast<FFUInt32>(events.size()), events.data()};
  std::array<char, 64> text{};
  TextBufferArg textBuffer{0, text.data(), static_cast<FFUInt32>(text.size())};
};

struct InstanceCode {
  FFUInt32 code;
  const char* label;
  bool answersText;
  bool foreignOnly;  // with a null instance the prototype answers it, rightly
  FFMixed (*input)(CallRecords& records);
};

// Index and Nothing both pass 0. The table uses Index where the 0 selects a parameter or an input,
// and Nothing where the code takes no argument.
FFMixed Index(CallRecords&) { return MixedFromUInt(0); }
FFMixed Nothing(CallRecords&) { return MixedFromUInt(0); }

// Display name is not marked as answering text, although it yields one: the plugin writes it into
// the buffer passed in. Of the 21 entries, four are for a foreign instance only, so the null check
// makes 17 calls.
const InstanceCode kInstanceCodes[] = {
    {FF_GET_PARAMETER_DISPLAY, "parameter display text", true, false, Index},
    {FF_SET_PARAMETER, "set parameter", false, false,
     [](CallRecords& r) { return MixedFromPointer(&r.value); }},
    {FF_GET_PARAMETER, "get parameter", false, false, Index},
    {FF_GET_INPUT_STATUS, "input status", false, false, Index},
    {FF_PROCESS_OPENGL, "process frame", false, false,
     [](CallRecords& r) { return MixedFromPointer(&r.frame); }},
    {FF_SET_TIME, "set time", false, false, [](CallRecords& r) { return MixedFromPointer(&r.time); }},
    {FF_CONNECT, "connect", false, false, Nothing},
    {FF_DISCONNECT, "disconnect", false, false, Nothing},
    {FF_RESIZE, "resize", false, false, [](CallRecords& r) { return MixedFromPointer(&r.viewport); }},
    {FF_GET_NUM_ELEMENTS, "element count", false, true, Index},
    {FF_GET_ELEMENT_NAME, "element name", true, true,
     [](CallRecords& r) { return MixedFromPointer(&r.element); }},
    {FF_GET_ELEMENT_VALUE, "element value", false, true,
     [](CallRecords& r) { return MixedFromPointer(&r.element); }},
    {FF_SET_ELEMENT_VALUE, "set element value", false, false,
     [](CallRecords& r) { return MixedFromPointer(&r.elementValue); }},
    {FF_SET_BEAT_INFO, "beat information", false, false,
     [](CallRecords& r) { return MixedFromPointer(&r.beat); }},
    {FF_SET_HOST_INFO, "host information", false, false,
     [](CallRecords& r) { return MixedFromPointer(&r.host); }},
    {FF_SET_SAMPLE_RATE, "sample rate", false, false, [](CallRecords&) { return MixedFromUInt(48000); }},
    {FF_GET_PARAMETER_VISIBILITY, "parameter visibility", false, true, Index},
    {FF_GET_PARAMETER_EVENTS, "parameter events", false, false,
     [](CallRecords& r) { return MixedFromPointer(&r.eventList); }},
    {FF_ENABLE_PLUGIN_CAP, "enable capability", false, false,
     [](CallRecords&) { return MixedFromUInt(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION); }},
    {FF_GET_PARAMETER_DISPLAY_NAME, "parameter display name", false, false,
     [](CallRecords& r) { return MixedFromPointer(&r.textBuffer); }},
    // Last: a plugin that takes the instance for its own frees it.
    {FF_DEINSTANTIATE_GL, "de-instantiate", false, false, Nothing},
};

// Memory that no plugin handed out, outside the heap, so that a plugin that frees it fails at
// once rather than later.
alignas(64) unsigned char g_foreign[4096];
// A write shows only where it leaves a value other than this one, so a fill of zeros would hide
// the common case of a plugin clearing a field.
constexpr unsigned char kForeignByte = 0xA5;

std::vector<AnswerSeen> CallEveryCode(CheckSession& session, FrameRunner& runner, FFInstanceID instance,
                                      bool foreign, const std::string& instanceWords) {
  // One set of records serves the whole run and outlives each call that points into it. Whatever a
  // plugin writes into a record is still there for the codes that follow.
  CallRecords records;
  records.texture = runner.InputRecord();
  records.frame.HostFBO = runner.OutputFramebuffer();
  std::vector<AnswerSeen> answers;
  for (const InstanceCode& entry : kInstanceCodes) {
    if (entry.foreignOnly && !foreign) continue;
    // The step is named before the call, so that it already tells which code was running if the
    // call does not return.
    session.Step("code " + std::to_string(entry.code) + " (" + entry.label + ") with " + instanceWords);
    answers.push_back({entry.code, entry.label, entry.answersText,
                       session.Plugin().Call(entry.code, entry.input(records), instance)});
  }
  return answers;
}

}  // namespace

Findings CheckNullInstance(CheckSession& session) {
  const std::string words = "a null instance";
  Findings findings;
  FrameRunner runner;
  if (MakeRunner(kFrameSize, kFrameSize, kFrameSize, &runner, &findings)) {
    // The judge's findings replace the list only when the runner was made. Otherwise the list
    // keeps what MakeRunner put there.
    findings = JudgeInstanceAnswers(CallEveryCode(session, runner, nullptr, false, words), words);
  }
  runner.Release();
  return findings;
}

Findings CheckForeignInstance(CheckSession& session) {
  const std::string words = "a foreign instance (memory the plugin never handed out)";
  Findings findings;
  FrameRunner runner;
  if (!MakeRunner(kFrameSize, kFrameSize, kFrameSize, &runner, &findings)) return findings;
  // The block is static and keeps its contents between runs, so it is filled again each time.
  // Otherwise bytes changed by an earlier run would be counted again.
  std::memset(g_foreign, kForeignByte, sizeof g_foreign);
  findings = JudgeInstanceAnswers(CallEveryCode(session, runner, g_foreign, true, words), words);
  runner.Release();
  // Counting comes after all the calls, so it gives a total for the run and not the code that
  // wrote. A plugin that stores a four-byte zero in the block adds 4.
  const size_t written = static_cast<size_t>(std::count_if(
      std::begin(g_foreign), std::end(g_foreign), [](unsigned char byte) { return byte != kForeignByte; }));
  if (written > 0) {
    findings.push_back("the plugin wrote " + std::to_string(written) + " bytes of " + words +
                       ": check that an instance is one of yours before you use it");
  }
  return findings;
}

}  // namespace fxhost
