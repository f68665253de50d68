/*
 * Uploads pictures as input textures, has a plugin draw into an output framebuffer and reads the
 * pixels back. Two sizes run through the code: the visible one, used for the viewport and
 * read-back, and the allocated one, which may be larger; the plugin is told both for its inputs. A
 * Create call must come before Process, and a failed one releases what the runner held. Rows are
 * flipped on upload and again on read-back, so pictures stay top-down while GL works bottom-up.
 */
#include "fxhost/ffgl/frame_runner.h"

#include <algorithm>

namespace fxhost {
namespace {

constexpr size_t kChannels = 4;
// What hosts leave in a texture's padding is undefined; a loud colour shows any read of it.
constexpr std::uint8_t kPadding[kChannels] = {255, 0, 255, 255};

// GL keeps row 0 at the bottom; pictures keep it at the top.
std::vector<std::uint8_t> FlipRows(const std::vector<std::uint8_t>& rgba, int width, int height) {
  const size_t rowBytes = static_cast<size_t>(width) * kChannels;
  std::vector<std::uint8_t> flipped(rgba.size());
  for (int y = 0; y < height; ++y) {
    // With a height of 3, row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
    std::copy_n(
        rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes), rowBytes,
        flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * rowBytes));
  }
  return flipped;
}

// The new texture is left bound, and AddInput relies on that for its first upload.
GLuint MakeTexture(int width, int height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // GL's default minifying filter needs mipmaps, and without them the texture would be incomplete;
  // linear works with the single level made here.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace

// 540 gives 1024, 1024 stays as it is, and 0 or 1 gives 1. The side must not pass 2^30, or the
// doubling overflows int.
int PaddedSide(int side) {
  int padded = 1;
  while (padded < side) padded *= 2;
  return padded;
}

bool FrameRunner::Create(const Picture& input, int allocatedWidth, int allocatedHeight, int outputWidth,
                         int outputHeight, std::string* error) {
  // Clears errors left by earlier GL calls, so that the check in AddInput does not blame this
  // texture for them.
  while (glGetError() != GL_NO_ERROR) {
  }
  return AddInput(input, allocatedWidth, allocatedHeight, error) &&
         ResizeOutput(outputWidth, outputHeight, error);
}

bool FrameRunner::Create(const std::vector<Picture>& inputs, int outputWidth, int outputHeight,
                         std::string* error) {
  while (glGetError() != GL_NO_ERROR) {
  }
  for (const Picture& input : inputs) {
    if (!AddInput(input, PaddedSide(input.width), PaddedSide(input.height), error)) return false;
  }
  return ResizeOutput(outputWidth, outputHeight, error);
}

bool FrameRunner::CreateAfter(const FrameRunner& previous, int outputWidth, int outputHeight,
                              std::string* error) {
  // The texture name and sizes are copied as they are now. Resizing or padding `previous` later
  // deletes that texture and leaves this record stale. The name stays out of inputTextures_, so
  // Release does not delete what the other runner owns.
  inputRecords_.push_back(FFGLTextureStruct{
      static_cast<FFUInt32>(previous.outputWidth_), static_cast<FFUInt32>(previous.outputHeight_),
      static_cast<FFUInt32>(previous.outputAllocatedWidth_),
      static_cast<FFUInt32>(previous.outputAllocatedHeight_), previous.outputTexture_});
  return ResizeOutput(outputWidth, outputHeight, error);
}

bool FrameRunner::AddInput(const Picture& input, int allocatedWidth, int allocatedHeight,
                           std::string* error) {
  // The allocation is never smaller than the picture, so passing 0 for a side means no padding on
  // it.
  const int width = std::max(allocatedWidth, input.width);
  const int height = std::max(allocatedHeight, input.height);
  const GLuint texture = MakeTexture(width, height);
  inputTextures_.push_back(texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The whole allocation is filled with the padding colour and the picture is then laid over its
  // lower left corner. A 960 x 540 picture in 1024 x 1024 keeps 64 columns of padding on the right
  // and 484 rows above.
  std::vector<std::uint8_t> padding(static_cast<size_t>(width) * static_cast<size_t>(height) * kChannels);
  for (size_t i = 0; i < padding.size(); ++i) padding[i] = kPadding[i % kChannels];
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, padding.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  inputRecords_.push_back(FFGLTextureStruct{static_cast<FFUInt32>(input.width),
                                            static_cast<FFUInt32>(input.height), static_cast<FFUInt32>(width),
                                            static_cast<FFUInt32>(height), texture});
  ReplaceInput(input, inputTextures_.size() - 1);
  // One check covers the allocation, the padding and the picture's upload. On failure Release also
  // drops inputs added before this one.
  if (glGetError() == GL_NO_ERROR) return true;
  *error = "cannot make an input texture of " + std::to_string(width) + " x " + std::to_string(height);
  Release();
  return false;
}

// Needs an index below the number of the runner's own textures, so it is not for a runner made by
// CreateAfter. The size is not checked: a smaller picture would leave the old one's edges showing.
void FrameRunner::ReplaceInput(const Picture& input, size_t index) const {
  const std::vector<std::uint8_t> rows = FlipRows(input.rgba, input.width, input.height);
  glBindTexture(GL_TEXTURE_2D, inputTextures_[index]);
  // Rows are packed without gaps. With an alignment of 8, a 3-pixel row of 12 bytes would be read
  // as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, input.width, input.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

bool FrameRunner::ResizeOutput(int outputWidth, int outputHeight, std::string* error) {
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  // A framebuffer with a zero-sized attachment is incomplete, so at least 1 x 1 is allocated,
  // while the members keep the size asked for.
  return MakeOutput(std::max(outputWidth, 1), std::max(outputHeight, 1), error);
}

bool FrameRunner::PadOutput(std::string* error) {
  if (!MakeOutput(PaddedSide(outputWidth_), PaddedSide(outputHeight_), error)) return false;
  // The new texture's contents are undefined until cleared. The clear ignores the viewport and so
  // colours the whole allocation; frames are then drawn inside the visible part.
  ClearOutput(kPadding[0] / 255.0f, kPadding[1] / 255.0f, kPadding[2] / 255.0f, kPadding[3] / 255.0f);
  return true;
}

bool FrameRunner::MakeOutput(int allocatedWidth, int allocatedHeight, std::string* error) {
  // The old output goes first, so calling this again for a resize or for padding does not leak it.
  if (outputFramebuffer_ != 0) glDeleteFramebuffers(1, &outputFramebuffer_);
  if (outputTexture_ != 0) glDeleteTextures(1, &outputTexture_);
  outputAllocatedWidth_ = allocatedWidth;
  outputAllocatedHeight_ = allocatedHeight;
  outputTexture_ = MakeTexture(allocatedWidth, allocatedHeight);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &outputFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, outputTexture_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    *error =
        "cannot make an output of " + std::to_string(outputWidth_) + " x " + std::to_string(outputHeight_);
    // This releases the inputs as well, so after a failed resize the runner has to be created
    // anew.
    Release();
    return false;
  }
  return true;
}

void FrameRunner::Release() {
  if (outputFramebuffer_ != 0) glDeleteFramebuffers(1, &outputFramebuffer_);
  if (outputTexture_ != 0) glDeleteTextures(1, &outputTexture_);
  if (!inputTextures_.empty())
    glDeleteTextures(static_cast<GLsizei>(inputTextures_.size()), inputTextures_.data());
  inputTextures_.clear();
  inputRecords_.clear();
  // Zeroed names make a second Release harmless and tell MakeOutput that there is nothing to
  // delete.
  outputFramebuffer_ = 0;
  outputTexture_ = 0;
}

FFGLViewportStruct FrameRunner::Viewport() const {
  return FFGLViewportStruct{0, 0, static_cast<FFUInt32>(outputWidth_), static_cast<FFUInt32>(outputHeight_)};
}

FFUInt32 FrameRunner::Process(const PluginLibrary& plugin, FFInstanceID instance) const {
  // The plugin gets pointers it could write through, so it is handed copies and the runner's
  // records stay the same from frame to frame. The copy is complete before addresses are taken, so
  // they stay valid during the call.
  std::vector<FFGLTextureStruct> records = inputRecords_;
  std::vector<FFGLTextureStruct*> inputs;
  for (FFGLTextureStruct& record : records) inputs.push_back(&record);
  const ProcessOpenGLStruct frame{static_cast<FFUInt32>(inputs.size()),
                                  inputs.empty() ? nullptr : inputs.data(), outputFramebuffer_};
  glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer_);
  // The viewport has the visible size, not the allocated one, which keeps drawing out of the
  // padding.
  glViewport(0, 0, outputWidth_, outputHeight_);
  const FFUInt32 result = plugin.ProcessFrame(instance, &frame);
  // Unbinds whatever framebuffer the plugin left bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return result;
}

void FrameRunner::WaitForFrames() const { glFinish(); }

void FrameRunner::ClearOutput(float red, float green, float blue, float alpha) const {
  glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer_);
  glClearColor(red, green, blue, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Picture FrameRunner::ReadOutput() const {
  Picture picture{outputWidth_, outputHeight_,
                  std::vector<std::uint8_t>(static_cast<size_t>(outputWidth_ * outputHeight_) * kChannels)};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, outputFramebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reads from the lower left corner at the visible size, so padding never reaches the picture.
  // The call waits for the drawing to finish.
  glReadPixels(0, 0, outputWidth_, outputHeight_, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  picture.rgba = FlipRows(picture.rgba, outputWidth_, outputHeight_);
  return picture;
}

}  // namespace fxhost
