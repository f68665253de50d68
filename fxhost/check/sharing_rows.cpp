/*
 * Looks for state that leaks between a plugin's instances, first on one context and then across
 * two threads. Both checks draw an instance undisturbed twice, let another instance work, and
 * compare later frames with those two pictures. CheckTwoInstances does this in a fixed sequence on
 * the calling thread. CheckTwoThreads gives each thread its own instance and size, takes the
 * undisturbed pictures under a mutex, and then lets both draw at once from a shared gate.
 */
#include "fxhost/check/sharing_rows.h"

#include <mutex>
#include <sstream>
#include <utility>

#include "fxhost/check/check_frames.h"
#include "fxhost/check/check_session.h"
#include "fxhost/check/frame_rules.h"
#include "fxhost/check/render_threads.h"

namespace fxhost {
namespace {

// The second instance's size, and the second thread's.
constexpr FrameSize kOtherSize = {80, 60};
constexpr int kThreadFrames = 10;

// An instance's frames before, beside and after another instance's on the same context.
void InstancesSideBySide(CheckSession& session, FrameRunner& runner, FrameRunner& other, Findings* findings) {
  const PluginLibrary& plugin = session.Plugin();
  const int inputs = FrameInputs(plugin);
  const std::vector<ParamSetting> moved = MovedValues(session.Params());
  session.Step("frames of one instance");
  const FFInstanceID first = MakeInstance(plugin, kFrameSize);
  if (first == nullptr) {
    findings->push_back(InstanceRefused(kFrameSize));
    return;
  }
  // Two undisturbed frames, both handed to PictureMismatch as the reference. They have to be drawn
  // before the second instance exists.
  const Drawn alone = Draw(plugin, first, runner, inputs);
  const Drawn repeat = Draw(plugin, first, runner, inputs);
  session.Step("frames of a second instance beside it");
  const FFInstanceID second = MakeInstance(plugin, kOtherSize);
  if (second == nullptr) {
    findings->push_back(InstanceRefused(kOtherSize));
  } else {
    // Another size and moved values set the second instance apart from the first, so that state
    // the two hold in common can alter the first one's next frame.
    SendValues(plugin, second, moved);
    Draw(plugin, second, other, inputs);
    Draw(plugin, second, other, inputs);
  }
  session.Step("a frame of the first instance after the second drew");
  const Drawn beside = Draw(plugin, first, runner, inputs);
  session.Step("destroying the second instance (code 19)");
  if (second != nullptr) plugin.Deinstantiate(second);
  session.Step("a frame of the first instance after the second was destroyed");
  const Drawn after = Draw(plugin, first, runner, inputs);
  plugin.Deinstantiate(first);
  const std::pair<std::string, const Drawn*> moments[] = {
      {"after a second instance drew at " + SizeText(kOtherSize) + " with every parameter moved", &beside},
      {"after the second instance was destroyed (code 19)", &after}};
  for (const auto& [when, drawn] : moments) {
    // Answers are judged before pictures. When the frame drawn alone failed, both moments are
    // reported, whatever they answered themselves.
    if (alone.answer != FF_SUCCESS || drawn->answer != FF_SUCCESS) {
      findings->push_back("an instance's frame " + when + " answered " + AnswerText(drawn->answer) +
                          ", alone " + AnswerText(alone.answer));
    } else if (const std::string mismatch = PictureMismatch(alone.picture, repeat.picture, drawn->picture);
               !mismatch.empty()) {
      findings->push_back("an instance's frame " + when + " differs from its frame before: " + mismatch +
                          "; keep every value, object and piece of state in the instance");
    }
  }
}

// One thread's instance: its picture drawn alone, then frames while the other thread draws.
void DrawOnThread(const PluginLibrary& plugin, int thread, FrameSize size, std::mutex& alone,
                  StartGate& together, Failures& failures) {
  const std::string who =
      "the instance of thread " + std::to_string(thread + 1) + " (" + SizeText(size) + ")";
  const int inputs = FrameInputs(plugin);
  FrameRunner runner;
  Findings made;
  FFInstanceID instance = nullptr;
  // Trouble in the setup collects in made and leaves the instance null, which skips the drawing
  // below but not the gate.
  if (MakeRunner(size, size, size, &runner, &made)) {
    instance = MakeInstance(plugin, size);
    if (instance == nullptr) made.push_back(InstanceRefused(size));
  }
  for (const std::string& text : made) failures.Add(who + ": " + text);
  Drawn first;
  Drawn repeat;
  if (instance != nullptr) {
    // Keeps the other thread from drawing while the reference pictures are taken. The lock must
    // end with this block: held into the gate, it would leave the other thread waiting for the
    // mutex and this one spinning for an arrival that cannot come.
    const std::lock_guard<std::mutex> lock(alone);
    first = Draw(plugin, instance, runner, inputs);
    repeat = Draw(plugin, instance, runner, inputs);
  }
  // Passed without an instance too, because the other thread spins here until both have arrived.
  together.Pass();
  for (int frame = 1; frame <= kThreadFrames && instance != nullptr; ++frame) {
    const Drawn drawn = Draw(plugin, instance, runner, inputs);
    const std::string mismatch = PictureMismatch(first.picture, repeat.picture, drawn.picture);
    if (drawn.answer == FF_SUCCESS && mismatch.empty()) continue;
    failures.Add(who + ", frame " + std::to_string(frame) + " while the other thread drew: " +
                 (drawn.answer != FF_SUCCESS ? "answered " + AnswerText(drawn.answer)
                                             : "differs from what it drew alone: " + mismatch));
    // The first bad frame ends the loop, so a thread reports one at most instead of the same
    // trouble ten times.
    break;
  }
  if (instance != nullptr) plugin.Deinstantiate(instance);
  runner.Release();
}

}  // namespace

Findings CheckTwoInstances(CheckSession& session) {
  Findings findings;
  FrameRunner runner;
  FrameRunner other;
  // The second runner is made only if the first one was, and both are released either way.
  if (MakeRunner(kFrameSize, kFrameSize, kFrameSize, &runner, &findings) &&
      MakeRunner(kOtherSize, kOtherSize, kOtherSize, &other, &findings)) {
    InstancesSideBySide(session, runner, other, &findings);
  }
  other.Release();
  runner.Release();
  return findings;
}

Findings CheckTwoThreads(CheckSession& session) {
  const FrameSize sizes[] = {kFrameSize, kOtherSize};
  std::mutex alone;  // one thread draws at a time until both have their pictures
  StartGate together(2);
  Failures failures;
  session.Step("two threads drawing at once, each with a context of its own");
  RunOnRenderThreads(2, failures, [&](int thread) {
    DrawOnThread(session.Plugin(), thread, sizes[thread], alone, together, failures);
  });
  Findings findings;
  // Failures returns one text with a line for each failure, and splitting it gives one finding a
  // line. A failure text with a line break of its own would become several findings.
  std::istringstream lines(failures.Text());
  for (std::string line; std::getline(lines, line);) findings.push_back(line);
  if (!findings.empty()) {
    // The advice is added once, to the last finding, and not at all when nothing failed.
    findings.back() += "; keep no GL object or frame state in globals that instances on other threads share";
  }
  return findings;
}

}  // namespace fxhost
