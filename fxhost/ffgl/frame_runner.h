// The host's side of a frame: an input texture made from a picture (optionally inside a
// larger allocation, as hosts pad textures), an output framebuffer of the viewport size, the
// process-frame call with its records, and read-back. Needs the GL context current; release
// is explicit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/ffgl/plugin_library.h"
#include "fxhost/pictures/picture.h"
#include "gl/gl.h"

namespace fxhost {

class FrameRunner {
 public:
  FrameRunner() = default;
  FrameRunner(const FrameRunner&) = delete;
  FrameRunner& operator=(const FrameRunner&) = delete;

  // Uploads the picture into a texture of at least its size (allocation padded to
  // allocatedWidth x allocatedHeight when larger) and makes an output of outputWidth x
  // outputHeight. Answers false, with *error set, when GL cannot make them.
  bool Create(const Picture& input, int allocatedWidth, int allocatedHeight, int outputWidth,
              int outputHeight, std::string* error);
  void Release();

  // Replaces the input picture with another of the same size (a clip's next frame).
  void ReplaceInput(const Picture& input) const;

  // Replaces the output with another size (the input stays).
  bool ResizeOutput(int outputWidth, int outputHeight, std::string* error);

  // The one input is given as each of `count` inputs (1 to kMaxInputs), for a plugin that needs
  // more than one (a mixer); one unless set.
  void SetInputCount(FFUInt32 count) { inputCount_ = count; }

  // Binds the output and its viewport, as a host does, and asks the instance to draw.
  FFUInt32 Process(const PluginLibrary& plugin, FFInstanceID instance) const;

  // The output pixels, row 0 at the top.
  Picture ReadOutput() const;
  // Returns once the GL has drawn every frame asked for; a frame read back is drawn already.
  void WaitForFrames() const;
  void ClearOutput(float red, float green, float blue, float alpha) const;

  FFGLViewportStruct Viewport() const;
  GLuint InputTexture() const { return inputTexture_; }
  GLuint OutputFramebuffer() const { return outputFramebuffer_; }
  // The record the next Process sends; tests change it to send unusual input.
  FFGLTextureStruct& InputRecord() { return inputRecord_; }

 private:
  GLuint inputTexture_ = 0;
  GLuint outputTexture_ = 0;
  GLuint outputFramebuffer_ = 0;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  FFGLTextureStruct inputRecord_{};
  FFUInt32 inputCount_ = 1;
};

}  // namespace fxhost
