#include "fxhost/check/frame_rows.h"

#include <mutex>

#include "fxhost/check/check_frames.h"
#include "fxhost/check/check_session.h"
#include "fxhost/check/frame_rules.h"
#include "fxhost/check/render_threads.h"
#include "fxhost/pictures/test_picture.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

struct Size {
  int width;
  int height;
};

// Tiny, odd, wide and tall, each a change from the one before.
constexpr Size kOddSizes[] = {{1, 1}, {7, 5}, {33, 21}, {2, 3}, {301, 167}, {64, 48}};
// Host times that go back, stand still and jump.
constexpr double kTimes[] = {2.0, 1.0, 1.0, 0.0, 3600.0, 0.5};
// Viewports the host moves the frame into, inside a larger framebuffer (GL's y up).
constexpr FFGLViewportStruct kViewports[] = {{13, 7, 50, 38}, {5, 3, 80, 60}};
constexpr Size kViewportFramebuffer = {96, 72};
// The picture's texture, larger than the picture, as hosts allocate them.
constexpr Size kPaddedTexture = {80, 64};
constexpr Size kOtherSize = {80, 60};
constexpr int kThreadFrames = 10;

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }
std::string SizeText(const FFGLViewportStruct& viewport) {
  return SizeText(static_cast<int>(viewport.width), static_cast<int>(viewport.height));
}

struct Drawn {
  FFUInt32 answer = FF_FAIL;
  Picture picture;
};

Drawn Draw(const PluginLibrary& plugin, FFInstanceID instance, FrameRunner& runner, int inputs) {
  Drawn drawn;
  drawn.answer = DrawFrame(plugin, instance, runner, inputs);
  drawn.picture = runner.ReadOutput();
  return drawn;
}

// What a fresh instance draws into the runner's output at its size: two frames, the second its
// own repeat. Answers false, with a finding, when it cannot.
bool FreshFrames(const PluginLibrary& plugin, FrameRunner& runner, int inputs, Drawn* first, Drawn* repeat,
                 Findings* findings) {
  const FFGLViewportStruct viewport = runner.Viewport();
  const FFInstanceID fresh = MakeInstance(plugin, static_cast<int>(viewport.width), static_cast<int>(viewport.height));
  if (fresh == nullptr) {
    findings->push_back(InstanceRefused(static_cast<int>(viewport.width), static_cast<int>(viewport.height)));
    return false;
  }
  *first = Draw(plugin, fresh, runner, inputs);
  *repeat = Draw(plugin, fresh, runner, inputs);
  plugin.Deinstantiate(fresh);
  if (first->answer == FF_SUCCESS) return true;
  findings->push_back("a fresh instance's frame at " + SizeText(viewport) + " answered " + AnswerText(first->answer));
  return false;
}

bool MakeRunner(const Picture& input, Size texture, Size output, FrameRunner* runner, Findings* findings) {
  std::string error;
  if (runner->Create(input, texture.width, texture.height, output.width, output.height, &error)) return true;
  findings->push_back("fxhost could not make its input and output: " + error);
  return false;
}

// The viewport's rectangle in a picture read back with row 0 at the top.
FFGLViewportStruct FromTop(const FFGLViewportStruct& viewport, int framebufferHeight) {
  return {viewport.x, static_cast<FFUInt32>(framebufferHeight) - viewport.y - viewport.height, viewport.width,
          viewport.height};
}

std::string ViewportText(const FFGLViewportStruct& viewport) {
  return "the viewport " + SizeText(viewport) + " at (" + std::to_string(viewport.x) + ", " +
         std::to_string(viewport.y) + ")";
}

void OddSizeFrames(CheckSession& session, FrameRunner& runner, FFInstanceID defaults, FFInstanceID moved,
                   Findings* findings) {
  const PluginLibrary& plugin = session.Plugin();
  const int inputs = FrameInputs(plugin);
  for (const Size size : kOddSizes) {
    const std::string at = SizeText(size.width, size.height);
    session.Step("a frame at " + at);
    std::string error;
    if (!runner.ResizeOutput(size.width, size.height, &error)) {
      findings->push_back("fxhost could not make an output of " + at + ": " + error);
      return;
    }
    const FFGLViewportStruct viewport = runner.Viewport();
    plugin.Resize(defaults, viewport);
    const Drawn resized = Draw(plugin, defaults, runner, inputs);
    plugin.Resize(moved, viewport);
    const FFUInt32 movedAnswer = DrawFrame(plugin, moved, runner, inputs);
    if (movedAnswer != FF_SUCCESS) {
      findings->push_back("a frame at " + at + " with every parameter moved answered " + AnswerText(movedAnswer));
    }
    if (resized.answer != FF_SUCCESS) {
      findings->push_back("a frame at " + at + " after a resize (code 23) answered " + AnswerText(resized.answer));
      continue;
    }
    Drawn first;
    Drawn repeat;
    if (!FreshFrames(plugin, runner, inputs, &first, &repeat, findings)) continue;
    const std::string mismatch = PictureMismatch(first.picture, repeat.picture, resized.picture);
    if (!mismatch.empty()) {
      findings->push_back("a frame at " + at + " after a resize (code 23) differs from a fresh instance's frame at " +
                          "that size: " + mismatch);
    }
  }
}

// One frame into a viewport the host moved (code 23 first): nothing outside it changes, and
// inside it lies what a fresh instance draws at the viewport's size.
void ViewportFrame(CheckSession& session, FrameRunner& runner, FFInstanceID instance,
                   const FFGLViewportStruct& viewport, Findings* findings) {
  const PluginLibrary& plugin = session.Plugin();
  const int inputs = FrameInputs(plugin);
  const std::string frame = "a frame into " + ViewportText(viewport) + " of a " +
                            SizeText(kViewportFramebuffer.width, kViewportFramebuffer.height) + " framebuffer";
  session.Step(frame);
  runner.ClearOutput(0.1f, 0.3f, 0.5f, 0.6f);
  const Picture before = runner.ReadOutput();
  plugin.Resize(instance, viewport);
  const FFUInt32 answer =
      DrawFrame(plugin, instance, runner.InputRecord(), inputs, runner.OutputFramebuffer(), viewport);
  if (answer != FF_SUCCESS) {
    findings->push_back(frame + " answered " + AnswerText(answer));
    return;
  }
  const Picture after = runner.ReadOutput();
  const FFGLViewportStruct inside = FromTop(viewport, kViewportFramebuffer.height);
  if (const size_t changed = ChangedOutside(before, after, inside); changed > 0) {
    findings->push_back(frame + " changed " + std::to_string(changed) +
                        " pixels outside the viewport: draw inside the viewport the host set, and clear with "
                        "the scissor box set to it");
  }
  FrameRunner fresh;
  std::string error;
  if (!fresh.Create(MakeTestPicture(kFrameWidth, kFrameHeight), kFrameWidth, kFrameHeight,
                    static_cast<int>(viewport.width), static_cast<int>(viewport.height), &error)) {
    findings->push_back("fxhost could not make an output of " + SizeText(viewport) + ": " + error);
    return;
  }
  Drawn first;
  Drawn repeat;
  if (FreshFrames(plugin, fresh, inputs, &first, &repeat, findings)) {
    const std::string mismatch = PictureMismatch(first.picture, repeat.picture, Cut(after, inside));
    if (!mismatch.empty()) {
      findings->push_back(frame + " draws inside it other than a fresh instance draws at " + SizeText(viewport) +
                          ": " + mismatch + "; draw at the viewport's origin and size, as glViewport holds them");
    }
  }
  fresh.Release();
}

// An instance's frames before, beside and after another instance's on the same context.
void InstancesSideBySide(CheckSession& session, FrameRunner& runner, FrameRunner& other, int inputs,
                         Findings* findings) {
  const PluginLibrary& plugin = session.Plugin();
  session.Step("frames of one instance");
  const FFInstanceID first = MakeInstance(plugin, kFrameWidth, kFrameHeight);
  if (first == nullptr) {
    findings->push_back(InstanceRefused(kFrameWidth, kFrameHeight));
    return;
  }
  const Drawn alone = Draw(plugin, first, runner, inputs);
  const Drawn repeat = Draw(plugin, first, runner, inputs);
  session.Step("frames of a second instance beside it");
  const FFInstanceID second = MakeInstance(plugin, kOtherSize.width, kOtherSize.height);
  if (second == nullptr) {
    findings->push_back(InstanceRefused(kOtherSize.width, kOtherSize.height));
  } else {
    SendValues(plugin, second, MovedValues(session.Params()));
    Draw(plugin, second, other, inputs);
    Draw(plugin, second, other, inputs);
  }
  const Drawn beside = Draw(plugin, first, runner, inputs);
  session.Step("destroying the second instance (code 19)");
  if (second != nullptr) plugin.Deinstantiate(second);
  const Drawn after = Draw(plugin, first, runner, inputs);
  plugin.Deinstantiate(first);
  const std::pair<std::string, const Drawn*> moments[] = {
      {"after a second instance drew at " + SizeText(kOtherSize.width, kOtherSize.height) +
           " with every parameter moved",
       &beside},
      {"after the second instance was destroyed (code 19)", &after}};
  for (const auto& [when, drawn] : moments) {
    if (alone.answer != FF_SUCCESS || drawn->answer != FF_SUCCESS) {
      findings->push_back("an instance's frame " + when + " answered " + AnswerText(drawn->answer) + ", alone " +
                          AnswerText(alone.answer));
    } else if (const std::string mismatch = PictureMismatch(alone.picture, repeat.picture, drawn->picture);
               !mismatch.empty()) {
      findings->push_back("an instance's frame " + when + " differs from its frame before: " + mismatch +
                          "; keep every value, object and piece of state in the instance");
    }
  }
}

}  // namespace

Findings CheckOddSizes(CheckSession& session) {
  const PluginLibrary& plugin = session.Plugin();
  Findings findings;
  FrameRunner runner;
  if (!MakeRunner(MakeTestPicture(kFrameWidth, kFrameHeight), {kFrameWidth, kFrameHeight},
                  {kFrameWidth, kFrameHeight}, &runner, &findings)) {
    return findings;
  }
  session.Step("making two instances (code 18)");
  const FFInstanceID defaults = MakeInstance(plugin, kFrameWidth, kFrameHeight);
  const FFInstanceID moved = MakeInstance(plugin, kFrameWidth, kFrameHeight);
  if (defaults == nullptr || moved == nullptr) {
    findings.push_back(InstanceRefused(kFrameWidth, kFrameHeight));
  } else {
    SendValues(plugin, moved, MovedValues(session.Params()));
    OddSizeFrames(session, runner, defaults, moved, &findings);
  }
  if (defaults != nullptr) plugin.Deinstantiate(defaults);
  if (moved != nullptr) plugin.Deinstantiate(moved);
  runner.Release();
  return findings;
}

Findings CheckTimeBackwards(CheckSession& session) {
  const PluginLibrary& plugin = session.Plugin();
  const int inputs = FrameInputs(plugin);
  Findings findings;
  FrameRunner runner;
  HostTarget target;
  std::string error;
  if (!MakeRunner(MakeTestPicture(kFrameWidth, kFrameHeight), {kFrameWidth, kFrameHeight},
                  {kFrameWidth, kFrameHeight}, &runner, &findings)) {
    return findings;
  }
  if (!target.Create(kFrameWidth, kFrameHeight, GL_RGBA32F, &error)) {
    runner.Release();
    return {"fxhost could not make a float framebuffer: " + error};
  }
  const std::vector<std::pair<std::string, std::vector<ParamSetting>>> valueSets = {
      {"at the defaults", {}}, {"with every parameter moved", MovedValues(session.Params())}};
  for (const auto& [values, settings] : valueSets) {
    const FFInstanceID instance = MakeInstance(plugin, kFrameWidth, kFrameHeight);
    if (instance == nullptr) {
      findings.push_back(InstanceRefused(kFrameWidth, kFrameHeight));
      break;
    }
    SendValues(plugin, instance, settings);
    std::string times;
    for (const double time : kTimes) {
      times += (times.empty() ? "" : ", ") + NumberText(time);
      const std::string frame = "a frame " + values + " at the times " + times + " (code 20)";
      session.Step(frame);
      target.Clear(0.0f, 0.0f, 0.0f, 0.0f);
      const FFUInt32 answer =
          DrawFrame(plugin, instance, runner.InputRecord(), inputs, target.Framebuffer(), target.Viewport(), time);
      const size_t nonFinite = NonFiniteCount(target.ReadFloats());
      if (answer != FF_SUCCESS) {
        findings.push_back(frame + " answered " + AnswerText(answer));
      } else if (nonFinite > 0) {
        findings.push_back(frame + " left " + std::to_string(nonFinite) +
                           " colour values NaN or infinite in a float framebuffer: keep the time a "
                           "frame works with finite when it goes backwards or stands still");
      }
    }
    plugin.Deinstantiate(instance);
  }
  target.Release();
  runner.Release();
  return findings;
}

Findings CheckViewport(CheckSession& session) {
  const PluginLibrary& plugin = session.Plugin();
  Findings findings;
  FrameRunner runner;
  if (!MakeRunner(MakeTestPicture(kFrameWidth, kFrameHeight), {kFrameWidth, kFrameHeight}, kViewportFramebuffer,
                  &runner, &findings)) {
    return findings;
  }
  session.Step("making an instance (code 18)");
  const FFInstanceID instance = MakeInstance(plugin, kFrameWidth, kFrameHeight);
  if (instance == nullptr) {
    findings.push_back(InstanceRefused(kFrameWidth, kFrameHeight));
  } else {
    for (const FFGLViewportStruct& viewport : kViewports) ViewportFrame(session, runner, instance, viewport, &findings);
    plugin.Deinstantiate(instance);
  }
  runner.Release();
  return findings;
}

Findings CheckPaddedInput(CheckSession& session) {
  const PluginLibrary& plugin = session.Plugin();
  const int inputs = FrameInputs(plugin);
  // A source reads no input, so there is nothing to pad.
  if (inputs == 0) return {};
  Findings findings;
  const Picture input = MakeTestPicture(kFrameWidth, kFrameHeight);
  FrameRunner plain;
  FrameRunner padded;
  if (MakeRunner(input, {kFrameWidth, kFrameHeight}, {kFrameWidth, kFrameHeight}, &plain, &findings) &&
      MakeRunner(input, kPaddedTexture, {kFrameWidth, kFrameHeight}, &padded, &findings)) {
    const std::vector<std::pair<std::string, std::vector<ParamSetting>>> valueSets = {
        {"at the defaults", {}}, {"with every parameter moved", MovedValues(session.Params())}};
    for (const auto& [values, settings] : valueSets) {
      session.Step("frames " + values + " from a plain and a padded texture");
      const FFInstanceID instance = MakeInstance(plugin, kFrameWidth, kFrameHeight);
      if (instance == nullptr) {
        findings.push_back(InstanceRefused(kFrameWidth, kFrameHeight));
        break;
      }
      SendValues(plugin, instance, settings);
      const Drawn first = Draw(plugin, instance, plain, inputs);
      const Drawn candidate = Draw(plugin, instance, padded, inputs);
      const Drawn repeat = Draw(plugin, instance, plain, inputs);
      plugin.Deinstantiate(instance);
      const std::string frame = "a frame " + values + " from the " + SizeText(kFrameWidth, kFrameHeight) +
                                " picture in a " + SizeText(kPaddedTexture.width, kPaddedTexture.height) +
                                " texture (the padding magenta)";
      if (first.answer != FF_SUCCESS || candidate.answer != FF_SUCCESS) {
        findings.push_back(frame + " answered " + AnswerText(candidate.answer) + ", from a texture of its size " +
                           AnswerText(first.answer));
      } else if (const std::string mismatch = PictureMismatch(first.picture, repeat.picture, candidate.picture);
                 !mismatch.empty()) {
        findings.push_back(frame + " differs from the frame from a texture of the picture's size: " + mismatch +
                           "; read the picture only, its size over the texture's (hardware width and height)");
      }
    }
  }
  padded.Release();
  plain.Release();
  return findings;
}

Findings CheckTwoInstances(CheckSession& session) {
  const PluginLibrary& plugin = session.Plugin();
  const int inputs = FrameInputs(plugin);
  Findings findings;
  FrameRunner runner;
  FrameRunner other;
  if (MakeRunner(MakeTestPicture(kFrameWidth, kFrameHeight), {kFrameWidth, kFrameHeight}, {kFrameWidth, kFrameHeight},
                 &runner, &findings) &&
      MakeRunner(MakeTestPicture(kOtherSize.width, kOtherSize.height), kOtherSize, kOtherSize, &other, &findings)) {
    InstancesSideBySide(session, runner, other, inputs, &findings);
  }
  other.Release();
  runner.Release();
  return findings;
}

Findings CheckTwoThreads(CheckSession& session) {
  const PluginLibrary& plugin = session.Plugin();
  const int inputs = FrameInputs(plugin);
  const Size sizes[] = {{kFrameWidth, kFrameHeight}, kOtherSize};
  std::mutex alone;  // one thread draws at a time until both have their pictures
  StartGate together(2);
  Failures failures;
  session.Step("two threads drawing at once, each with a context of its own");
  RunOnRenderThreads(2, failures, [&](int thread) {
    const std::string who = "the instance of thread " + std::to_string(thread + 1) + " (" +
                            SizeText(sizes[thread].width, sizes[thread].height) + ")";
    FrameRunner runner;
    Findings made;
    const bool ready = MakeRunner(MakeTestPicture(sizes[thread].width, sizes[thread].height), sizes[thread],
                                  sizes[thread], &runner, &made);
    FFInstanceID instance = ready ? MakeInstance(plugin, sizes[thread].width, sizes[thread].height) : nullptr;
    if (ready && instance == nullptr) made.push_back(InstanceRefused(sizes[thread].width, sizes[thread].height));
    Drawn first;
    Drawn repeat;
    if (instance != nullptr) {
      const std::lock_guard<std::mutex> lock(alone);
      first = Draw(plugin, instance, runner, inputs);
      repeat = Draw(plugin, instance, runner, inputs);
    }
    for (const std::string& text : made) failures.Add(text);
    together.Pass();
    for (int frame = 1; frame <= kThreadFrames && instance != nullptr; ++frame) {
      const Drawn drawn = Draw(plugin, instance, runner, inputs);
      const std::string mismatch = PictureMismatch(first.picture, repeat.picture, drawn.picture);
      if (drawn.answer == FF_SUCCESS && mismatch.empty()) continue;
      failures.Add(who + ", frame " + std::to_string(frame) + " while the other thread drew: " +
                   (drawn.answer != FF_SUCCESS ? "answered " + AnswerText(drawn.answer)
                                               : "differs from what it drew alone: " + mismatch));
      break;
    }
    if (instance != nullptr) plugin.Deinstantiate(instance);
    runner.Release();
  });
  if (failures.Empty()) return {};
  Findings findings;
  const std::string text = failures.Text();
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    findings.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  findings.back() += "; keep no GL object or frame state in globals that instances on other threads share";
  return findings;
}

}  // namespace fxhost
