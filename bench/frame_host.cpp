#include "bench/frame_host.h"

#include <cstdint>
#include <vector>

#include "fxhost/gl_entry_points.h"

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
      const bool light = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 == 0;
      pixel[0] = light ? 220 : 30;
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

bool FrameHost::Start(const std::string& pluginPath, int width, int height, std::string* error) {
  width_ = width;
  height_ = height;
  if (!context_.Create(kGlMajor, kGlMinor, error) || !fxhost::LoadGlEntryPoints(error)) return false;
  if (!plugin_.Open(pluginPath, error)) {
    *error = "cannot load " + pluginPath + ": " + *error;
    return false;
  }
  // No padding around the picture, so the copy can read the whole texture.
  if (!runner_.Create(MakeInputPicture(width, height), width, height, width, height, error)) return false;
  if (!copy_.Create(error)) return false;
  instance_ = plugin_.Instantiate(runner_.Viewport());
  if (instance_ == nullptr) {
    *error = "the plugin made no instance";
    return false;
  }
  return true;
}

void FrameHost::Stop() {
  if (instance_ != nullptr) plugin_.Deinstantiate(instance_);
  instance_ = nullptr;
  if (context_.IsCreated()) {
    copy_.Release();
    runner_.Release();
  }
  if (plugin_.IsOpen()) plugin_.Deinitialise();
  plugin_.Close();
  context_.Release();
}

bool FrameHost::SetParameter(FFUInt32 index, float value) const {
  return plugin_.SetFloatParam(instance_, index, value) == FF_SUCCESS;
}

std::vector<std::string> FrameHost::OptionNames(FFUInt32 index) const {
  std::vector<std::string> names;
  const FFUInt32 count = plugin_.ElementCount(index, instance_);
  for (FFUInt32 element = 0; element < count; ++element) {
    const char* name = plugin_.ElementName(index, element, instance_);
    names.emplace_back(name == nullptr ? "" : name);
  }
  return names;
}

bool FrameHost::ProcessFrame() const {
  const bool drawn = runner_.Process(plugin_, instance_) == FF_SUCCESS;
  glFinish();
  return drawn;
}

void FrameHost::CopyFrame() const {
  copy_.Draw(runner_.InputTexture(), runner_.OutputFramebuffer(), width_, height_);
  glFinish();
}

std::string FrameHost::Renderer() const { return GlText(GL_RENDERER) + " / " + GlText(GL_VERSION); }

}  // namespace vmbench
