#include "fxhost/ffgl/render_session.h"

#include <iostream>

#include "fxhost/platform/gl_entry_points.h"
#include "gl/gl.h"

namespace fxhost {
namespace {

constexpr int kGlMajor = 4;
constexpr int kGlMinor = 1;

void WritePluginLog(const char* message) {
  std::cerr << "plugin: " << (message != nullptr ? message : "") << "\n";
}

}  // namespace

bool RenderSession::Open(const std::string& pluginPath, std::string* error) {
  if (!plugin_.Open(pluginPath, error)) return false;
  if (DescribePlugin(plugin_, &description_, error) && OpenContext(error)) {
    plugin_.SetLogCallback(WritePluginLog);
    return true;
  }
  Close();
  return false;
}

bool RenderSession::OpenContext(std::string* error) {
  if (!context_.Create(kGlMajor, kGlMinor, error)) return false;
  if (!LoadGlEntryPoints(error)) return false;
  GLint maxTextureSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  maxSide_ = maxTextureSize;
  return true;
}

void RenderSession::Close() {
  if (plugin_.IsOpen()) plugin_.Deinitialise();
  plugin_.Close();
  context_.Release();
  maxSide_ = 0;
}

bool RenderSession::CheckSize(const std::string& what, int width, int height, std::string* error) const {
  if (width <= maxSide_ && height <= maxSide_) return true;
  *error = what + " of " + std::to_string(width) + " x " + std::to_string(height) +
           " is larger than the OpenGL context takes (sides up to " + std::to_string(maxSide_) + ")";
  return false;
}

}  // namespace fxhost
