/*
 * Plays the host's part around a plugin: it picks parameter values, makes instances, sends frames
 * and reads back what they drew. The DrawFrame overloads end in SendFrame, which builds the input
 * records, and Draw adds the picture from the runner's output. Functions that take a findings list
 * add a line when they fail, while SendFrame, DrawFrame and Draw hand back the plugin's answer for
 * the caller to judge. The drawing and framebuffer functions need the GL context current.
 */
#include "fxhost/check/check_frames.h"

#include <algorithm>
#include <cmath>

#include "fxhost/check/frame_rules.h"
#include "fxhost/check/identity_rules.h"
#include "fxhost/pictures/test_picture.h"

namespace fxhost {
namespace {

constexpr FFUInt32 kSourceType = 1;
// Where a moved number lies: this far from the end nearer the default.
constexpr float kMovedFraction = 0.75f;

// Picks whichever quarter point lies farther from the default. In a range of 0 to 1, a default of
// 0.8 is 0.05 from 0.75 and 0.55 from 0.25, so it moves to 0.25; a default of 0.5 is a tie and
// goes to 0.75.
float MovedNumber(const ParamSeen& param) {
  const float span = param.maximum - param.minimum;
  const float high = param.minimum + kMovedFraction * span;
  const float low = param.minimum + (1.0f - kMovedFraction) * span;
  return std::fabs(param.defaultValue - high) >= std::fabs(param.defaultValue - low) ? high : low;
}

}  // namespace

std::string SizeText(FrameSize size) {
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

FrameSize SizeOf(const FFGLViewportStruct& viewport) {
  return {static_cast<int>(viewport.width), static_cast<int>(viewport.height)};
}

int FrameInputs(const PluginLibrary& plugin) {
  const PluginInfoStruct* info = plugin.Info();
  if (info != nullptr && info->PluginType == kSourceType) return 0;
  const FFUInt32 minimum = plugin.Capability(FF_CAP_MINIMUM_INPUT_FRAMES);
  // A plugin that answers a minimum of 0 but is no source still gets one input.
  return static_cast<int>(std::clamp<FFUInt32>(minimum, 1, kMostInputs));
}

std::vector<ParamSetting> MovedValues(const ParamsSeen& params) {
  std::vector<ParamSetting> values;
  for (const ParamSeen& param : params.params) {
    if (param.type == FF_TYPE_BOOLEAN) {
      // The default counts as on above 0.5, so a default of exactly 0.5 moves to 1.
      values.push_back({param.index, param.defaultValue > 0.5f ? 0.0f : 1.0f});
    } else if (param.type == FF_TYPE_OPTION && param.optionValues.size() > 1) {
      // A default that matches no option comes back negative and is treated as the first. The
      // remainder wraps the last option to the first: with 3 options, index 2 moves to 0. A single
      // option has nowhere to move and is left out.
      const int current = std::max(DefaultOption(param), 0);
      values.push_back(
          {param.index, param.optionValues[(static_cast<size_t>(current) + 1) % param.optionValues.size()]});
    } else if (IsRangedType(param.type) && std::isfinite(param.minimum) && std::isfinite(param.maximum)) {
      // An endless range has no quarter point, so only finite ends get here.
      values.push_back({param.index, MovedNumber(param)});
    }
  }
  return values;
}

std::vector<ValueSet> DefaultsAndMoved(const ParamsSeen& params) {
  // The empty list sends nothing, so the first set means the defaults only on an instance whose
  // values have not been changed.
  return {{"at the defaults", {}}, {"with every parameter moved", MovedValues(params)}};
}

void SendValues(const PluginLibrary& plugin, FFInstanceID instance, const std::vector<ParamSetting>& values) {
  for (const ParamSetting& setting : values) plugin.SetFloatParam(instance, setting.index, setting.value);
}

FFInstanceID MakeInstance(const PluginLibrary& plugin, FrameSize size) {
  return plugin.Instantiate(
      FFGLViewportStruct{0, 0, static_cast<FFUInt32>(size.width), static_cast<FFUInt32>(size.height)});
}

std::string InstanceRefused(FrameSize size) {
  return "code 18 answered the failure value for a " + SizeText(size) +
         " viewport: hosts make instances as the check does, with the context current";
}

bool MakeRunner(FrameSize picture, FrameSize texture, FrameSize output, FrameRunner* runner,
                Findings* findings) {
  std::string error;
  if (runner->Create(MakeTestPicture(picture.width, picture.height), texture.width, texture.height,
                     output.width, output.height, &error)) {
    return true;
  }
  findings->push_back("fxhost could not make its input and output: " + error);
  return false;
}

void ClearGlErrors() {
  // GL can hold several error flags and each call clears one, so it is asked until none is left.
  while (glGetError() != GL_NO_ERROR) {
  }
}

FFUInt32 SendFrame(const PluginLibrary& plugin, FFInstanceID instance, const FFGLTextureStruct& input,
                   int inputs, GLuint framebuffer) {
  std::vector<FFGLTextureStruct> textures(static_cast<size_t>(inputs), input);
  // The pointers are taken once the records are all in place, so no growth of that vector can move
  // them. Each input gets its own copy of the record, and all of them live only until this call
  // returns.
  std::vector<FFGLTextureStruct*> pointers;
  for (FFGLTextureStruct& texture : textures) pointers.push_back(&texture);
  // A source has no inputs, so its frame carries a null array.
  const ProcessOpenGLStruct frame{static_cast<FFUInt32>(inputs), pointers.empty() ? nullptr : pointers.data(),
                                  framebuffer};
  return plugin.ProcessFrame(instance, &frame);
}

FFUInt32 DrawFrame(const PluginLibrary& plugin, FFInstanceID instance, const FFGLTextureStruct& input,
                   int inputs, GLuint framebuffer, const FFGLViewportStruct& viewport, double time) {
  plugin.SetTime(instance, time);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
             static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
  const FFUInt32 answer = SendFrame(plugin, instance, input, inputs, framebuffer);
  // Only the framebuffer binding is put back; the viewport stays as this frame set it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return answer;
}

FFUInt32 DrawFrame(const PluginLibrary& plugin, FFInstanceID instance, FrameRunner& runner, int inputs,
                   double time) {
  return DrawFrame(plugin, instance, runner.InputRecord(), inputs, runner.OutputFramebuffer(),
                   runner.Viewport(), time);
}

Drawn Draw(const PluginLibrary& plugin, FFInstanceID instance, FrameRunner& runner, int inputs) {
  Drawn drawn;
  drawn.answer = DrawFrame(plugin, instance, runner, inputs);
  drawn.picture = runner.ReadOutput();
  return drawn;
}

bool FreshFrames(const PluginLibrary& plugin, FrameRunner& runner, int inputs, Drawn* first, Drawn* repeat,
                 Findings* findings) {
  const FrameSize size = SizeOf(runner.Viewport());
  const FFInstanceID fresh = MakeInstance(plugin, size);
  if (fresh == nullptr) {
    findings->push_back(InstanceRefused(size));
    return false;
  }
  *first = Draw(plugin, fresh, runner, inputs);
  *repeat = Draw(plugin, fresh, runner, inputs);
  // The instance is given back before the answer is judged, so both outcomes release it. Only the
  // first frame's answer decides the result; the repeat's is left to the caller.
  plugin.Deinstantiate(fresh);
  if (first->answer == FF_SUCCESS) return true;
  findings->push_back("a fresh instance's frame at " + SizeText(size) + " answered " +
                      AnswerText(first->answer));
  return false;
}

// Call on an object that holds no GL objects, since the names are overwritten. Earlier errors are
// cleared first so that the check at the end speaks only of this texture and framebuffer; a colour
// format GL cannot render to fails there, and what was made is released.
bool HostTarget::Create(FrameSize size, GLint internalFormat, std::string* error) {
  ClearGlErrors();
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (complete && glGetError() == GL_NO_ERROR) return true;
  *error = "cannot make a host framebuffer of " + SizeText(size);
  Release();
  return false;
}

void HostTarget::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  framebuffer_ = 0;
  texture_ = 0;
}

// The caller's scissor and colour mask still apply, and the clear colour stays set afterwards.
void HostTarget::Clear(float red, float green, float blue, float alpha) const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glClearColor(red, green, blue, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

FFGLViewportStruct HostTarget::Viewport() const {
  return FFGLViewportStruct{0, 0, static_cast<FFUInt32>(size_.width), static_cast<FFUInt32>(size_.height)};
}

std::vector<float> HostTarget::ReadFloats() const {
  // Four floats a pixel: 64 x 48 gives 12288 values. A row is then a multiple of 16 bytes, so the
  // pack alignment of 4 adds no padding between rows.
  std::vector<float> values(static_cast<size_t>(size_.width) * static_cast<size_t>(size_.height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, size_.width, size_.height, GL_RGBA, GL_FLOAT, values.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return values;
}

}  // namespace fxhost
