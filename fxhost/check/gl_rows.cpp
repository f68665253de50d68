/*
 * Drives a plugin's instances through frames and turns what GL shows afterwards into findings.
 * CheckGlObjects and CheckGlErrors share CycleInstances: the first takes a census on either side
 * of the whole run, the second asks for errors through the callback after each call.
 * CheckHostGlState instead sets up one row of host state at a time, draws a frame and compares the
 * state read before and after it. Each check makes its runner before anything else and releases it
 * last, since the frames use its input record and output framebuffer.
 */
#include "fxhost/check/gl_rows.h"

#include <functional>

#include "fxhost/check/check_frames.h"
#include "fxhost/check/check_session.h"
#include "fxhost/check/frame_rules.h"
#include "fxhost/check/gl_name_census.h"
#include "fxhost/check/gl_rules.h"
#include "fxhost/check/host_gl_settings.h"

namespace fxhost {
namespace {

// Also the most errors that CheckGlErrors keeps.
constexpr int kCycles = 10;
// The viewport code 23 gives an instance halfway through its life.
constexpr FFGLViewportStruct kResized{0, 0, 40, 30};

// Instances made, drawn at the defaults and with every parameter moved, resized (code 23) and
// drawn again, and destroyed, kCycles times, as hosts do when a user tries effects; afterCall
// runs after each call with what it was. Findings: the calls refused.
Findings CycleInstances(CheckSession& session, FrameRunner& runner,
                        const std::function<void(const std::string&)>& afterCall) {
  const PluginLibrary& plugin = session.Plugin();
  const int inputs = FrameInputs(plugin);
  const std::vector<ParamSetting> moved = MovedValues(session.Params());
  Findings findings;
  // The callback runs before the answer is judged, so whatever it polls belongs to this frame
  // alone.
  const auto frame = [&](FFInstanceID instance, const FFGLViewportStruct& viewport, const std::string& what) {
    const FFUInt32 answer =
        DrawFrame(plugin, instance, runner.InputRecord(), inputs, runner.OutputFramebuffer(), viewport);
    afterCall("a frame " + what + " (codes 20 and 17)");
    if (answer != FF_SUCCESS) findings.push_back("a frame " + what + " answered " + AnswerText(answer));
  };
  // A refused frame ends the run after its own cycle, which still goes on to destroy the instance;
  // a fault that repeats is therefore not reported ten times over.
  for (int cycle = 1; cycle <= kCycles && findings.empty(); ++cycle) {
    const std::string which = "instance " + std::to_string(cycle) + " of " + std::to_string(kCycles);
    session.Step("making " + which + " (code 18)");
    const FFInstanceID instance = MakeInstance(plugin, kFrameSize);
    afterCall("making an instance (code 18)");
    // Findings are still empty here, because the loop goes on only while they are, so returning
    // the refusal alone loses nothing.
    if (instance == nullptr) return {InstanceRefused(kFrameSize)};
    session.Step("the frames of " + which + " (codes 20, 8, 23 and 17)");
    frame(instance, runner.Viewport(), "at the defaults");
    SendValues(plugin, instance, moved);
    afterCall("setting every parameter (code 8)");
    frame(instance, runner.Viewport(), "with every parameter moved");
    plugin.Resize(instance, kResized);
    afterCall("a resize (code 23)");
    // The frame gets the same viewport that the resize just announced.
    frame(instance, kResized, "after a resize to " + SizeText(SizeOf(kResized)));
    session.Step("destroying " + which + " (code 19)");
    plugin.Deinstantiate(instance);
    afterCall("destroying an instance (code 19)");
  }
  return findings;
}

// One frame under a row of the host-state table; the difference the host finds afterwards.
std::string FrameUnderHostState(CheckSession& session, const HostStateRow& row, const HostObjects& host,
                                FrameRunner& runner, FFInstanceID instance, const HostTarget& target) {
  // The reset has to precede the clear: a scissor box or colour mask left from an earlier row
  // would limit what the clear writes.
  ResetHostState(kFrameSize.width, kFrameSize.height);
  target.Clear(0.1f, 0.3f, 0.5f, 0.6f);
  SetHostBindings(host, runner.OutputFramebuffer());
  // SetHostBindings binds only the read framebuffer, so the target is bound for drawing here,
  // after it.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.Framebuffer());
  glViewport(0, 0, kFrameSize.width, kFrameSize.height);
  // The row's own settings come last, over the common bindings and the viewport, so that they are
  // the ones in force when the frame starts.
  row.beforeFrame(host);
  row.finalDraw();
  // Read only once the whole setup is done; from here until the second reading only the plugin's
  // calls run, SetTime included, so a change made by any of them is found.
  const HostGlState before = ReadHostGlState();
  session.Plugin().SetTime(instance, kFrameTime);
  const FFUInt32 answer =
      SendFrame(session.Plugin(), instance, runner.InputRecord(), FrameInputs(session.Plugin()),
                row.recordNamesAnotherFramebuffer ? runner.OutputFramebuffer() : target.Framebuffer());
  // The comparison must come before the reset below, which would wipe out what the plugin left.
  const std::string difference = FrameStateDifference(before, ReadHostGlState());
  // Resetting before the answer is judged means that a refused frame also leaves clean state for
  // the next row.
  ResetHostState(kFrameSize.width, kFrameSize.height);
  // A refused frame is reported by its answer alone; a difference in state found along with it is
  // dropped.
  if (answer != FF_SUCCESS) return "the frame answered " + AnswerText(answer);
  return difference;
}

// Frames at the defaults and with every parameter moved, one under each row of the host-state
// table, into a framebuffer of the row's format.
Findings FramesUnderHostStates(CheckSession& session, const HostObjects& host, FrameRunner& runner,
                               const HostTarget& plain, const HostTarget& srgb) {
  const PluginLibrary& plugin = session.Plugin();
  Findings findings;
  for (const ValueSet& values : DefaultsAndMoved(session.Params())) {
    // One instance serves all the rows of a value set, so what it keeps from one row's frame is
    // still there in the next.
    const FFInstanceID instance = MakeInstance(plugin, kFrameSize);
    if (instance == nullptr) return {InstanceRefused(kFrameSize)};
    SendValues(plugin, instance, values.settings);
    // A first frame from clean state makes whatever the plugin makes once.
    DrawFrame(plugin, instance, runner, FrameInputs(plugin));
    for (const HostStateRow& row : HostStateRows(kFrameSize.width, kFrameSize.height)) {
      const std::string frame = "a frame " + values.words + " under the host's " + row.name;
      session.Step(frame);
      // The target follows the row's format: plain for GL_RGBA8, the sRGB one for anything else.
      const std::string difference = FrameUnderHostState(session, row, host, runner, instance,
                                                         row.framebufferFormat == GL_RGBA8 ? plain : srgb);
      if (!difference.empty()) {
        findings.push_back(frame + ": " + difference +
                           "; put back every piece of GL state a frame changes before it returns");
      }
    }
    plugin.Deinstantiate(instance);
  }
  return findings;
}

}  // namespace

Findings CheckGlObjects(CheckSession& session) {
  Findings findings;
  FrameRunner runner;
  if (!MakeRunner(kFrameSize, kFrameSize, kFrameSize, &runner, &findings)) return findings;
  session.Step("counting the GL objects before the instances");
  // Taken after the runner is made and compared before it is released, so the runner's own objects
  // are in both censuses and cancel out.
  const GlNameCensus before = TakeGlNameCensus();
  findings = CycleInstances(session, runner, [](const std::string&) {});
  session.Step("counting the GL objects after the instances");
  const std::string left = TakeGlNameCensus().NewSince(before);
  if (!left.empty()) {
    findings.push_back(std::to_string(kCycles) +
                       " instances made, drawn and destroyed left GL objects behind: " + left +
                       "; delete every object an instance made when it is destroyed (code 19)");
  }
  runner.Release();
  return findings;
}

Findings CheckGlErrors(CheckSession& session) {
  Findings findings;
  FrameRunner runner;
  if (!MakeRunner(kFrameSize, kFrameSize, kFrameSize, &runner, &findings)) return findings;
  // Errors raised while the runner was made would otherwise be blamed on the plugin's first call.
  ClearGlErrors();
  std::vector<GlErrorSeen> errors;
  findings = CycleInstances(session, runner, [&](const std::string& call) {
    const GLenum error = glGetError();
    // The cap keeps a plugin that raises an error on every call from filling the report: the first
    // ten are kept, later ones only cleared.
    if (error != GL_NO_ERROR && errors.size() < kCycles) errors.push_back({call, error});
    // GL can hold several error flags and glGetError returns one at a time, so the rest are
    // dropped here rather than charged to the next call.
    ClearGlErrors();
  });
  for (std::string& finding : JudgeGlErrors(errors)) findings.push_back(finding);
  runner.Release();
  return findings;
}

Findings CheckHostGlState(CheckSession& session) {
  Findings findings;
  FrameRunner runner;
  if (!MakeRunner(kFrameSize, kFrameSize, kFrameSize, &runner, &findings)) return findings;
  HostObjects host;
  HostTarget plain;
  HostTarget srgb;
  std::string error;
  // Creation stops at the first failure, so the error text is that of the object that failed, and
  // the objects after it are never created.
  if (host.Create(&error) && plain.Create(kFrameSize, GL_RGBA8, &error) &&
      srgb.Create(kFrameSize, GL_SRGB8_ALPHA8, &error)) {
    findings = FramesUnderHostStates(session, host, runner, plain, srgb);
  } else {
    findings.push_back("fxhost could not make the host's own objects: " + error);
  }
  // Reached on both paths, so Release also runs on objects whose Create failed or was never
  // called.
  srgb.Release();
  plain.Release();
  host.Release();
  runner.Release();
  return findings;
}

}  // namespace fxhost
