/*
 * Builds the fixtures of a frame timing and draws on them. Start makes them in order of
 * dependence, from the context through the plugin to the stages and the copy, and has to succeed
 * before anything else but Stop is called. A case then flows through Apply, which turns names into
 * parameter indexes and option positions, and ProcessFrame, which draws with those values.
 * CopyFrame shares the first stage's input and framebuffer with the plugin's frames there, so each
 * overwrites the other's result.
 */
#include "bench/frame_host.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "fxhost/platform/gl_entry_points.h"

namespace vmbench {
namespace {

constexpr int kGlMajor = 4;
constexpr int kGlMinor = 1;
constexpr int kCheckerCell = 24;

// Gradients under a fine checker: detail everywhere, as in a real picture, so that no
// treatment meets a flat input.
fxhost::Picture MakeInputPicture(int width, int height) {
  fxhost::Picture picture{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width * height) * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = &picture.rgba[static_cast<size_t>((y * width + x) * 4)];
      // Cells alternate in both directions: x = 30, y = 10 gives 1 + 0, which is odd and so dark.
      const bool light = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 == 0;
      pixel[0] = light ? 220 : 30;
      // Dividing by width - 1 lets the last column reach exactly 255 (1919 * 255 / 1919), so both
      // sides must be larger than one pixel.
      pixel[1] = static_cast<std::uint8_t>(x * 255 / (width - 1));
      pixel[2] = static_cast<std::uint8_t>(y * 255 / (height - 1));
      pixel[3] = 255;
    }
  }
  return picture;
}

std::string GlText(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text == nullptr ? std::string("?") : std::string(reinterpret_cast<const char*>(text));
}

}  // namespace

bool FrameHost::Start(const std::string& pluginPath, const std::vector<std::pair<int, int>>& sizes,
                      std::string* error) {
  // The entry points are loaded after the context, since looking up GL functions relies on a
  // current one.
  if (!context_.Create(kGlMajor, kGlMinor, error) || !fxhost::LoadGlEntryPoints(error)) return false;
  if (!plugin_.Open(pluginPath, error)) {
    *error = "cannot load " + pluginPath + ": " + *error;
    return false;
  }
  // Stored in parameter order, so that defaults_[i] belongs to parameter i; Apply depends on that.
  for (FFUInt32 index = 0; index < plugin_.ParamCount(); ++index)
    defaults_.push_back(plugin_.ParamDefault(index));
  for (const auto& [width, height] : sizes) {
    // The stage joins the list before it is filled, so that Stop also finds one whose creation
    // failed halfway; its instance is still null then.
    stages_.push_back(std::make_unique<Stage>());
    Stage& stage = *stages_.back();
    // No padding around the picture, so the copy can read the whole texture.
    if (!stage.runner.Create(MakeInputPicture(width, height), width, height, width, height, error))
      return false;
    stage.instance = plugin_.Instantiate(stage.runner.Viewport());
    if (stage.instance == nullptr) {
      *error = "the plugin made no instance";
      return false;
    }
  }
  // The sizes must not be empty, and their first entry fixes the size of every baseline copy.
  copyWidth_ = sizes.front().first;
  copyHeight_ = sizes.front().second;
  return copy_.Create(error);
}

void FrameHost::Stop() {
  // Instances go before the plugin is deinitialised and closed, because their release runs the
  // plugin's own code. The context goes last, as releasing GL objects needs it. After a failed
  // Start some of these steps have nothing to release, hence the checks.
  for (const std::unique_ptr<Stage>& stage : stages_) {
    if (stage->instance != nullptr) plugin_.Deinstantiate(stage->instance);
    stage->runner.Release();
  }
  stages_.clear();
  if (context_.IsCreated()) copy_.Release();
  if (plugin_.IsOpen()) plugin_.Deinitialise();
  plugin_.Close();
  context_.Release();
}

bool FrameHost::Apply(size_t stage, const Settings& settings) const {
  return Apply(stages_[stage]->instance, settings);
}

bool FrameHost::Apply(FFInstanceID instance, const Settings& settings) const {
  // Defaults go first so that nothing set for an earlier case carries over into this one. A
  // refusal midway leaves the instance with a mixture of values, so after false its state matches
  // no case.
  for (FFUInt32 index = 0; index < defaults_.size(); ++index) {
    if (plugin_.SetFloatParam(instance, index, defaults_[index]) != FF_SUCCESS) return false;
  }
  // Settings are sent in list order, so the later of two entries for the same parameter wins. An
  // unknown parameter or option name ends the call with false.
  for (const Setting& setting : settings) {
    FFUInt32 index = 0;
    float value = 0.0f;
    if (!ParamIndex(setting.name, &index) || !Value(setting, index, &value)) return false;
    if (plugin_.SetFloatParam(instance, index, value) != FF_SUCCESS) return false;
  }
  return true;
}

std::vector<std::string> FrameHost::OptionNames(const std::string& parameter) const {
  std::vector<std::string> names;
  FFUInt32 index = 0;
  if (!ParamIndex(parameter, &index)) return names;
  const FFUInt32 count = plugin_.ElementCount(index);
  for (FFUInt32 element = 0; element < count; ++element) {
    const char* name = plugin_.ElementName(index, element);
    // A missing name keeps its place as an empty string, so that a position in the list stays
    // equal to the element's index.
    names.emplace_back(name == nullptr ? "" : name);
  }
  return names;
}

bool FrameHost::ProcessFrame(size_t stage) const { return ProcessFrame(stage, stages_[stage]->instance); }

bool FrameHost::ProcessFrame(size_t stage, FFInstanceID instance) const {
  // A second instance draws through the same runner as the stage's own, with the same input and
  // framebuffer. The finish runs after a refused frame too, so that its pending work does not
  // spill into the next timing.
  const bool drawn = stages_[stage]->runner.Process(plugin_, instance) == FF_SUCCESS;
  glFinish();
  return drawn;
}

void FrameHost::CopyFrame() const {
  const fxhost::FrameRunner& runner = stages_.front()->runner;
  copy_.Draw(runner.InputTexture(), runner.OutputFramebuffer(), copyWidth_, copyHeight_);
  glFinish();
}

FFInstanceID FrameHost::Instantiate(size_t stage) const {
  return plugin_.Instantiate(stages_[stage]->runner.Viewport());
}

void FrameHost::Deinstantiate(FFInstanceID instance) const { plugin_.Deinstantiate(instance); }

std::string FrameHost::Renderer() const { return GlText(GL_RENDERER) + " / " + GlText(GL_VERSION); }

bool FrameHost::ParamIndex(const std::string& name, FFUInt32* index) const {
  for (FFUInt32 i = 0; i < plugin_.ParamCount(); ++i) {
    const char* paramName = plugin_.ParamName(i);
    if (paramName != nullptr && name == paramName) {
      *index = i;
      return true;
    }
  }
  return false;
}

// An option is sent as its position: the third option's text gives 2.0. The text has to match
// exactly, and the first match is taken.
bool FrameHost::Value(const Setting& setting, FFUInt32 index, float* value) const {
  if (setting.option.empty()) {
    *value = setting.number;
    return true;
  }
  const FFUInt32 count = plugin_.ElementCount(index);
  for (FFUInt32 element = 0; element < count; ++element) {
    const char* name = plugin_.ElementName(index, element);
    if (name != nullptr && setting.option == name) {
      *value = static_cast<float>(element);
      return true;
    }
  }
  return false;
}

}  // namespace vmbench
