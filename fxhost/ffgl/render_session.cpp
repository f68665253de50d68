/*
 * Builds up and takes down what a render stands on. Open loads and describes the plugins first and
 * makes the context after them; a failure at either step runs Close, which undoes whatever part
 * was reached. Files are owned by loaded_, while chain_ only points into them, so a plugin named
 * twice has two places and one library.
 */
#include "fxhost/ffgl/render_session.h"

#include <filesystem>
#include <iostream>
#include <system_error>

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

bool RenderSession::Open(const std::vector<std::string>& pluginPaths, std::string* error) {
  for (const std::string& path : pluginPaths) {
    if (!OpenPlugin(path, error)) {
      Close();
      return false;
    }
  }
  if (!OpenContext(error)) {
    Close();
    return false;
  }
  // Goes through the files, not the places, so a plugin used twice in the chain is given the
  // callback once.
  for (const std::unique_ptr<Loaded>& loaded : loaded_) loaded->plugin.SetLogCallback(WritePluginLog);
  return true;
}

bool RenderSession::OpenPlugin(const std::string& path, std::string* error) {
  for (const std::unique_ptr<Loaded>& loaded : loaded_) {
    // One file under two names ("./a.so", "a.so") is one library: the system loads it once too.
    std::error_code unknown;
    // Equal text settles it without touching the disk. With the error code passed, equivalent
    // answers false for a path it cannot look up, and loading then reports the problem.
    if (loaded->path == path || std::filesystem::equivalent(loaded->path, path, unknown)) {
      chain_.push_back(Place{&loaded->plugin, &loaded->description});
      return true;
    }
  }
  // Each entry has its own allocation, so the pointers kept in chain_ stay valid when this vector
  // grows.
  loaded_.push_back(std::make_unique<Loaded>());
  Loaded& loaded = *loaded_.back();
  loaded.path = path;
  if (!loaded.plugin.Open(path, error) || !DescribePlugin(loaded.plugin, &loaded.description, error))
    return false;
  chain_.push_back(Place{&loaded.plugin, &loaded.description});
  return true;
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
  for (const std::unique_ptr<Loaded>& loaded : loaded_) {
    // A file that failed to load still has its entry here, and its library must not be called.
    if (loaded->plugin.IsOpen()) loaded->plugin.Deinitialise();
    loaded->plugin.Close();
  }
  loaded_.clear();
  chain_.clear();
  context_.Release();
  maxSide_ = 0;
}

bool RenderSession::CheckSize(const std::string& what, int width, int height, std::string* error) const {
  // Until a context is open the limit is 0, so any picture with a positive side is refused.
  if (width <= maxSide_ && height <= maxSide_) return true;
  *error = what + " of " + std::to_string(width) + " x " + std::to_string(height) +
           " is larger than the OpenGL context takes (sides up to " + std::to_string(maxSide_) + ")";
  return false;
}

}  // namespace fxhost
