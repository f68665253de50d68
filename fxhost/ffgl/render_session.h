// What every rendering command needs before its first frame: the plugin loaded and described,
// and an OpenGL context current with its entry points loaded. The context's largest texture
// bounds the pictures the session accepts. Close is explicit; the destructor calls nothing.
#pragma once

#include <string>

#include "fxhost/ffgl/plugin_description.h"
#include "fxhost/ffgl/plugin_library.h"
#include "fxhost/platform/headless_context.h"

namespace fxhost {

class RenderSession {
 public:
  RenderSession() = default;
  RenderSession(const RenderSession&) = delete;
  RenderSession& operator=(const RenderSession&) = delete;

  // False, with *error set, when the plugin or the context cannot be had; nothing stays open.
  bool Open(const std::string& pluginPath, std::string* error);
  void Close();

  const PluginLibrary& Plugin() const { return plugin_; }
  const PluginDescription& Description() const { return description_; }
  // The longest side of a picture or an output, from the context's largest texture.
  int MaxSide() const { return maxSide_; }
  // False, with *error naming what and the limit, when a side exceeds MaxSide.
  bool CheckSize(const std::string& what, int width, int height, std::string* error) const;

 private:
  bool OpenContext(std::string* error);

  PluginLibrary plugin_;
  PluginDescription description_;
  HeadlessContext context_;
  int maxSide_ = 0;
};

}  // namespace fxhost
