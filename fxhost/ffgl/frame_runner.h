// The host's side of a frame: input textures made from pictures (optionally inside a larger
// allocation, as hosts pad textures), none for a source, or another runner's output (the plugin
// before it in a chain); an output framebuffer of the viewport size, the process-frame call with
// its records, and read-back. Needs the GL context current; release is explicit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/ffgl/plugin_library.h"
#include "fxhost/pictures/picture.h"
#include "gl/gl.h"

namespace fxhost {

// Each side of an input texture's allocation: the next power of two, as many hosts allocate.
int PaddedSide(int side);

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
  // One input texture per picture, each padded (PaddedSide); none makes the runner of a source.
  bool Create(const std::vector<Picture>& inputs, int outputWidth, int outputHeight, std::string* error);
  // The one input is what `previous` draws, read from its output texture as a host's effect stack
  // passes a frame on; `previous` must outlive the runner's frames.
  bool CreateAfter(const FrameRunner& previous, int outputWidth, int outputHeight, std::string* error);
  void Release();

  // Replaces input `index`'s picture with another of the same size (a clip's next frame).
  void ReplaceInput(const Picture& input, size_t index = 0) const;

  // Replaces the output with another size (the inputs stay).
  bool ResizeOutput(int outputWidth, int outputHeight, std::string* error);
  // Allocates the output as input pictures are, padded with the padding's colour around it, for a
  // runner whose output the next plugin of a chain reads.
  bool PadOutput(std::string* error);

  size_t InputCount() const { return inputRecords_.size(); }

  // Binds the output and its viewport, as a host does, and asks the instance to draw.
  FFUInt32 Process(const PluginLibrary& plugin, FFInstanceID instance) const;

  // The output pixels, row 0 at the top.
  Picture ReadOutput() const;
  // Returns once the GL has drawn every frame asked for; a frame read back is drawn already.
  void WaitForFrames() const;
  void ClearOutput(float red, float green, float blue, float alpha) const;

  FFGLViewportStruct Viewport() const;
  GLuint InputTexture() const { return inputTextures_.empty() ? 0 : inputTextures_.front(); }
  GLuint OutputFramebuffer() const { return outputFramebuffer_; }
  // The record of the first input the next Process sends; tests change it to send unusual input.
  FFGLTextureStruct& InputRecord() { return inputRecords_.front(); }

 private:
  bool AddInput(const Picture& input, int allocatedWidth, int allocatedHeight, std::string* error);
  bool MakeOutput(int allocatedWidth, int allocatedHeight, std::string* error);

  std::vector<GLuint> inputTextures_;  // the runner's own; none when it reads another's output
  GLuint outputTexture_ = 0;
  GLuint outputFramebuffer_ = 0;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  int outputAllocatedWidth_ = 0;
  int outputAllocatedHeight_ = 0;
  std::vector<FFGLTextureStruct> inputRecords_;
};

}  // namespace fxhost
