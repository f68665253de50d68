// What every rendering command needs before its first frame: the plugins of the chain loaded and
// described (one plugin alone is a chain of one; a file named twice, by any path, is loaded
// once), and an OpenGL context current with its entry points loaded. The context's largest
// texture bounds the pictures the session accepts. Close is explicit; the destructor calls nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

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
  bool Open(const std::vector<std::string>& pluginPaths, std::string* error);
  bool Open(const std::string& pluginPath, std::string* error) {
    return Open(std::vector<std::string>{pluginPath}, error);
  }
  void Close();

  // The plugins in the chain's order.
  size_t ChainLength() const { return chain_.size(); }
  const PluginLibrary& Plugin(size_t place = 0) const { return *chain_[place].plugin; }
  const PluginDescription& Description(size_t place = 0) const { return *chain_[place].description; }
  // The longest side of a picture or an output, from the context's largest texture.
  int MaxSide() const { return maxSide_; }
  // False, with *error naming what and the limit, when a side exceeds MaxSide.
  bool CheckSize(const std::string& what, int width, int height, std::string* error) const;

 private:
  bool OpenPlugin(const std::string& path, std::string* error);
  bool OpenContext(std::string* error);

  struct Loaded {
    std::string path;
    PluginLibrary plugin;
    PluginDescription description;
  };
  struct Place {
    const PluginLibrary* plugin;
    const PluginDescription* description;
  };
  std::vector<std::unique_ptr<Loaded>> loaded_;  // each file once, in the order first named
  std::vector<Place> chain_;
  HeadlessContext context_;
  int maxSide_ = 0;
};

}  // namespace fxhost
