/*
 * Tests what a plugin draws when the host changes the frame's size, time, viewport or input
 * texture. Each check makes its runner and instances, draws through a helper, adds a sentence to
 * the findings for what breaks the promise, and releases everything before it returns. Apart from
 * the time check, which looks for values that are not finite, the checks compare pictures: a
 * candidate frame against a first and a repeated frame drawn under plain conditions. The runner
 * must already have loaded the plugin and made a GL context current.
 */
#include "fxhost/check/frame_rows.h"

#include "fxhost/check/check_frames.h"
#include "fxhost/check/check_session.h"
#include "fxhost/check/frame_rules.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

// Tiny, odd, wide and tall, each a change from the one before.
constexpr FrameSize kOddSizes[] = {{1, 1}, {7, 5}, {33, 21}, {2, 3}, {301, 167}, {64, 48}};
// Host times that go back, stand still and jump.
constexpr double kTimes[] = {2.0, 1.0, 1.0, 0.0, 3600.0, 0.5};
// Viewports the host moves the frame into, inside a larger framebuffer (GL's y up).
constexpr FFGLViewportStruct kViewports[] = {{13, 7, 50, 38}, {5, 3, 80, 60}};
// Leaves a margin around both viewports, where stray drawing can show: the larger one ends at 5 +
// 80 = 85 of 96 across and at 3 + 60 = 63 of 72 up.
constexpr FrameSize kViewportFramebuffer = {96, 72};
// The picture's texture, larger than the picture, as hosts allocate them.
constexpr FrameSize kPaddedTexture = {80, 64};

// The viewport's rectangle in a picture read back with row 0 at the top.
FFGLViewportStruct FromTop(const FFGLViewportStruct& viewport, int framebufferHeight) {
  // GL counts y from the bottom and the picture's rows from the top. The viewport at y 7 with
  // height 38 in a framebuffer 72 high starts at row 72 - 7 - 38 = 27.
  return {viewport.x, static_cast<FFUInt32>(framebufferHeight) - viewport.y - viewport.height, viewport.width,
          viewport.height};
}

void OddSizeFrames(CheckSession& session, FrameRunner& runner, FFInstanceID defaults, FFInstanceID moved,
                   Findings* findings) {
  // Both instances live through all the sizes, so each frame follows a real change of size. Only
  // the one at its defaults is compared with fresh instances; the one with moved parameters just
  // has to answer success.
  const PluginLibrary& plugin = session.Plugin();
  const int inputs = FrameInputs(plugin);
  for (const FrameSize size : kOddSizes) {
    const std::string at = "a frame at " + SizeText(size);
    session.Step(at);
    std::string error;
    if (!runner.ResizeOutput(size.width, size.height, &error)) {
      findings->push_back("fxhost could not make an output of " + SizeText(size) + ": " + error);
      return;
    }
    // Comes after the output has its new size, so that the viewport told to the plugin is the one
    // it then draws into.
    plugin.Resize(defaults, runner.Viewport());
    const Drawn resized = Draw(plugin, defaults, runner, inputs);
    plugin.Resize(moved, runner.Viewport());
    if (const FFUInt32 answer = DrawFrame(plugin, moved, runner, inputs); answer != FF_SUCCESS) {
      findings->push_back(at + " with every parameter moved answered " + AnswerText(answer));
    }
    if (resized.answer != FF_SUCCESS) {
      findings->push_back(at + " after a resize (code 23) answered " + AnswerText(resized.answer));
      // A refused frame has no picture worth comparing, but the next size is still tried.
      continue;
    }
    Drawn first;
    Drawn repeat;
    // Two frames from fresh instances, so that the comparison has a repeat beside the first and
    // not a single picture to go by.
    if (!FreshFrames(plugin, runner, inputs, &first, &repeat, findings)) continue;
    if (const std::string mismatch = PictureMismatch(first.picture, repeat.picture, resized.picture);
        !mismatch.empty()) {
      findings->push_back(
          at + " after a resize (code 23) differs from a fresh instance's frame at that size: " + mismatch);
    }
  }
}

// Frames at the times, one instance per value set, into a float framebuffer.
void FramesAtTimes(CheckSession& session, FrameRunner& runner, const HostTarget& target, Findings* findings) {
  const PluginLibrary& plugin = session.Plugin();
  for (const ValueSet& values : DefaultsAndMoved(session.Params())) {
    const FFInstanceID instance = MakeInstance(plugin, kFrameSize);
    if (instance == nullptr) {
      findings->push_back(InstanceRefused(kFrameSize));
      return;
    }
    SendValues(plugin, instance, values.settings);
    std::string times;
    for (const double time : kTimes) {
      // The list grows with each frame: the third one is told as being at the times 2, 1 and 1. An
      // instance may carry something over from earlier frames, so a finding names all the times
      // that led up to it.
      times += (times.empty() ? "" : ", ") + NumberText(time);
      const std::string frame = "a frame " + values.words + " at the times " + times + " (code 20)";
      session.Step(frame);
      // Without this, NaN left by one frame could be counted again in the next one if that drew
      // nothing over it.
      target.Clear(0.0f, 0.0f, 0.0f, 0.0f);
      const FFUInt32 answer = DrawFrame(plugin, instance, runner.InputRecord(), FrameInputs(plugin),
                                        target.Framebuffer(), target.Viewport(), time);
      const size_t nonFinite = NonFiniteCount(target.ReadFloats());
      // The answer goes first, so a frame that was refused gives one finding and its colours are
      // not judged.
      if (answer != FF_SUCCESS) {
        findings->push_back(frame + " answered " + AnswerText(answer));
      } else if (nonFinite > 0) {
        findings->push_back(frame + " left " + std::to_string(nonFinite) +
                            " colour values NaN or infinite in a float framebuffer: keep what a frame works "
                            "out from the time finite when the time goes back or stands still");
      }
    }
    plugin.Deinstantiate(instance);
  }
}

// One frame into a viewport the host moved (code 23 first): nothing outside it changes, and
// inside it lies what a fresh instance draws at the viewport's size.
void ViewportFrame(CheckSession& session, FrameRunner& runner, FFInstanceID instance,
                   const FFGLViewportStruct& viewport, Findings* findings) {
  const PluginLibrary& plugin = session.Plugin();
  const int inputs = FrameInputs(plugin);
  const std::string frame = "a frame into the viewport " + SizeText(SizeOf(viewport)) + " at (" +
                            std::to_string(viewport.x) + ", " + std::to_string(viewport.y) + ") of a " +
                            SizeText(kViewportFramebuffer) + " framebuffer";
  session.Step(frame);
  runner.ClearOutput(0.1f, 0.3f, 0.5f, 0.6f);
  // Read back instead of worked out from the clear colour, as the framebuffer may round what it
  // stores; pixels outside are compared with what it really held.
  const Picture before = runner.ReadOutput();
  plugin.Resize(instance, viewport);
  const FFUInt32 answer =
      DrawFrame(plugin, instance, runner.InputRecord(), inputs, runner.OutputFramebuffer(), viewport);
  if (answer != FF_SUCCESS) {
    findings->push_back(frame + " answered " + AnswerText(answer));
    return;
  }
  const Picture after = runner.ReadOutput();
  // Both pictures have row 0 at the top, so the rectangle is turned over once and serves the
  // outside test and the cut alike.
  const FFGLViewportStruct inside = FromTop(viewport, kViewportFramebuffer.height);
  if (const size_t changed = ChangedOutside(before, after, inside); changed > 0) {
    findings->push_back(frame + " changed " + std::to_string(changed) +
                        " pixels outside the viewport: draw inside the viewport the host set, and clear with "
                        "the scissor box set to it");
  }
  // A second runner whose whole output is the viewport's size, 50 x 38 for the first one, so that
  // the fresh picture and the cut have the same measures.
  FrameRunner fresh;
  Drawn first;
  Drawn repeat;
  if (MakeRunner(kFrameSize, kFrameSize, SizeOf(viewport), &fresh, findings) &&
      FreshFrames(plugin, fresh, inputs, &first, &repeat, findings)) {
    if (const std::string mismatch = PictureMismatch(first.picture, repeat.picture, Cut(after, inside));
        !mismatch.empty()) {
      findings->push_back(frame + " draws inside it other than a fresh instance draws at " +
                          SizeText(SizeOf(viewport)) + ": " + mismatch +
                          "; draw at the viewport's origin and size, as glViewport holds them");
    }
  }
  // Reached when MakeRunner failed as well, so Release has to cope with a runner that was only
  // partly made.
  fresh.Release();
}

// Frames from the picture in a texture of its size and in a larger one, one instance per value
// set: the same picture.
void PaddedFrames(CheckSession& session, FrameRunner& plain, FrameRunner& padded, Findings* findings) {
  const PluginLibrary& plugin = session.Plugin();
  const int inputs = FrameInputs(plugin);
  for (const ValueSet& values : DefaultsAndMoved(session.Params())) {
    session.Step("frames " + values.words + " from a plain and a padded texture");
    const FFInstanceID instance = MakeInstance(plugin, kFrameSize);
    if (instance == nullptr) {
      findings->push_back(InstanceRefused(kFrameSize));
      return;
    }
    SendValues(plugin, instance, values.settings);
    // The padded frame lies between two plain ones from the same instance. Whatever changes from
    // frame to frame by itself then shows between first and repeat too, and PictureMismatch is
    // given both.
    const Drawn first = Draw(plugin, instance, plain, inputs);
    const Drawn candidate = Draw(plugin, instance, padded, inputs);
    const Drawn repeat = Draw(plugin, instance, plain, inputs);
    // The pictures are held in the Drawn values by now, so the instance can go before they are
    // judged.
    plugin.Deinstantiate(instance);
    const std::string frame = "a frame " + values.words + " from the " + SizeText(kFrameSize) +
                              " picture in a " + SizeText(kPaddedTexture) + " texture (the padding magenta)";
    if (first.answer != FF_SUCCESS || candidate.answer != FF_SUCCESS) {
      findings->push_back(frame + " answered " + AnswerText(candidate.answer) +
                          ", from a texture of its size " + AnswerText(first.answer));
    } else if (const std::string mismatch = PictureMismatch(first.picture, repeat.picture, candidate.picture);
               !mismatch.empty()) {
      findings->push_back(frame +
                          " differs from the frame from a texture of the picture's size: " + mismatch +
                          "; read the picture only, its size over the texture's (hardware width and height)");
    }
  }
}

}  // namespace

Findings CheckOddSizes(CheckSession& session) {
  const PluginLibrary& plugin = session.Plugin();
  Findings findings;
  FrameRunner runner;
  if (!MakeRunner(kFrameSize, kFrameSize, kFrameSize, &runner, &findings)) return findings;
  session.Step("making two instances (code 18)");
  const FFInstanceID defaults = MakeInstance(plugin, kFrameSize);
  const FFInstanceID moved = MakeInstance(plugin, kFrameSize);
  // One of the two may have been made although the other was refused, which is why each is tested
  // again before it is destroyed below.
  if (defaults == nullptr || moved == nullptr) {
    findings.push_back(InstanceRefused(kFrameSize));
  } else {
    // Only this instance gets values; the other stays as the plugin made it, to match the fresh
    // instances it is compared with.
    SendValues(plugin, moved, MovedValues(session.Params()));
    OddSizeFrames(session, runner, defaults, moved, &findings);
  }
  if (defaults != nullptr) plugin.Deinstantiate(defaults);
  if (moved != nullptr) plugin.Deinstantiate(moved);
  runner.Release();
  return findings;
}

Findings CheckTimeBackwards(CheckSession& session) {
  Findings findings;
  FrameRunner runner;
  HostTarget target;
  std::string error;
  if (!MakeRunner(kFrameSize, kFrameSize, kFrameSize, &runner, &findings)) return findings;
  // A float format is needed because NaN and infinity cannot be stored in a normalised one, where
  // a bad colour would pass unseen.
  if (target.Create(kFrameSize, GL_RGBA32F, &error)) {
    FramesAtTimes(session, runner, target, &findings);
  } else {
    findings.push_back("fxhost could not make a float framebuffer: " + error);
  }
  target.Release();
  runner.Release();
  return findings;
}

Findings CheckViewport(CheckSession& session) {
  const PluginLibrary& plugin = session.Plugin();
  Findings findings;
  FrameRunner runner;
  if (!MakeRunner(kFrameSize, kFrameSize, kViewportFramebuffer, &runner, &findings)) return findings;
  session.Step("making an instance (code 18)");
  const FFInstanceID instance = MakeInstance(plugin, kFrameSize);
  if (instance == nullptr) {
    findings.push_back(InstanceRefused(kFrameSize));
  } else {
    // The same instance serves both viewports, so the second frame also tests a change from 50 x
    // 38 to 80 x 60.
    for (const FFGLViewportStruct& viewport : kViewports)
      ViewportFrame(session, runner, instance, viewport, &findings);
    plugin.Deinstantiate(instance);
  }
  runner.Release();
  return findings;
}

Findings CheckPaddedInput(CheckSession& session) {
  // A source reads no input, so there is nothing to pad.
  if (FrameInputs(session.Plugin()) == 0) return {};
  Findings findings;
  FrameRunner plain;
  FrameRunner padded;
  // The runners differ only in the texture's size; picture and output are the same, so a
  // difference between the frames points at how the texture is read. If the first cannot be made,
  // the second is not tried.
  if (MakeRunner(kFrameSize, kFrameSize, kFrameSize, &plain, &findings) &&
      MakeRunner(kFrameSize, kPaddedTexture, kFrameSize, &padded, &findings)) {
    PaddedFrames(session, plain, padded, &findings);
  }
  padded.Release();
  plain.Release();
  return findings;
}

}  // namespace fxhost
