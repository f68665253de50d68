// How fxhost check drives a plugin as a host does: instances at a size, values away from the
// defaults, frames with as many inputs as the plugin takes, pictures read back, and framebuffers
// of the host's own in any colour format.
#pragma once

#include <string>
#include <vector>

#include "fxhost/check/check_row.h"
#include "fxhost/check/parameter_rules.h"
#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/ffgl/param_setting.h"
#include "fxhost/ffgl/plugin_library.h"
#include "fxhost/pictures/picture.h"
#include "gl/gl.h"

namespace fxhost {

struct FrameSize {
  int width;
  int height;
};

// The size of the frames that do not test sizes themselves.
constexpr FrameSize kFrameSize = {64, 48};
// The host time of every frame that does not test time itself.
constexpr double kFrameTime = 1.0;

// "64 x 48".
std::string SizeText(FrameSize size);
FrameSize SizeOf(const FFGLViewportStruct& viewport);

// How many inputs a frame of this plugin carries: none for a source, its minimum for the rest
// (at least 1, at most kMostInputs).
int FrameInputs(const PluginLibrary& plugin);

// Every parameter moved away from its default, inside its range: numbers to a quarter from an
// end, booleans flipped, options to the next option (its value, code 36). Events and text
// parameters are left alone.
std::vector<ParamSetting> MovedValues(const ParamsSeen& params);
// The values the GL and frame rows draw with: the defaults, and every parameter moved.
struct ValueSet {
  std::string words;  // "at the defaults", "with every parameter moved"
  std::vector<ParamSetting> settings;
};
std::vector<ValueSet> DefaultsAndMoved(const ParamsSeen& params);
void SendValues(const PluginLibrary& plugin, FFInstanceID instance, const std::vector<ParamSetting>& values);

// Code 18 for a viewport of the size at (0, 0); null when it answered the failure value.
FFInstanceID MakeInstance(const PluginLibrary& plugin, FrameSize size);
// "code 18 answered the failure value for a 64 x 48 viewport ...".
std::string InstanceRefused(FrameSize size);

// The host's input, the test picture at its size in a texture of at least the texture's size
// (the padding magenta), and an output of its own size. False, with a finding, when GL cannot
// make them.
bool MakeRunner(FrameSize picture, FrameSize texture, FrameSize output, FrameRunner* runner,
                Findings* findings);

// GL's error flags emptied, so that the next glGetError tells of what came after.
void ClearGlErrors();

// Sends code 17 with `inputs` copies of the input record, naming the framebuffer, with whatever
// the host has bound.
FFUInt32 SendFrame(const PluginLibrary& plugin, FFInstanceID instance, const FFGLTextureStruct& input,
                   int inputs, GLuint framebuffer);
// As a host draws a frame: the time (code 20), the framebuffer and viewport bound, code 17;
// framebuffer 0 bound afterwards.
FFUInt32 DrawFrame(const PluginLibrary& plugin, FFInstanceID instance, const FFGLTextureStruct& input,
                   int inputs, GLuint framebuffer, const FFGLViewportStruct& viewport,
                   double time = kFrameTime);
// Into the runner's output, at its size.
FFUInt32 DrawFrame(const PluginLibrary& plugin, FFInstanceID instance, FrameRunner& runner, int inputs,
                   double time = kFrameTime);

// A frame's answer and the picture it left in the runner's output.
struct Drawn {
  FFUInt32 answer = FF_FAIL;
  Picture picture;
};

Drawn Draw(const PluginLibrary& plugin, FFInstanceID instance, FrameRunner& runner, int inputs);

// What a fresh instance draws into the runner's output at its size: two frames, the second its
// own repeat. False, with a finding, when it cannot.
bool FreshFrames(const PluginLibrary& plugin, FrameRunner& runner, int inputs, Drawn* first, Drawn* repeat,
                 Findings* findings);

// A framebuffer of the host's own in any colour format. Release is explicit.
class HostTarget {
 public:
  HostTarget() = default;
  HostTarget(const HostTarget&) = delete;
  HostTarget& operator=(const HostTarget&) = delete;

  bool Create(FrameSize size, GLint internalFormat, std::string* error);
  void Release();
  void Clear(float red, float green, float blue, float alpha) const;

  GLuint Framebuffer() const { return framebuffer_; }
  FFGLViewportStruct Viewport() const;
  // Every channel of every pixel as floats, row 0 at the bottom.
  std::vector<float> ReadFloats() const;

 private:
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
  FrameSize size_{0, 0};
};

}  // namespace fxhost
