/*
 * Builds the wording in layers: InChain adds a colon to PluginNamed, which adds the path to
 * ChainPlace; a length of 0 or 1 drops place and path alike.
 */
#include "fxhost/ffgl/chain_place.h"

namespace fxhost {

std::string ChainPlace(size_t place) { return "plugin " + std::to_string(place + 1) + " of the chain"; }

std::string PluginNamed(size_t place, size_t length, const std::string& path) {
  if (length <= 1) return "the plugin";
  return ChainPlace(place) + (path.empty() ? "" : " ('" + path + "')");
}

std::string InChain(size_t place, size_t length, const std::string& path) {
  return length > 1 ? PluginNamed(place, length, path) + ": " : "";
}

}  // namespace fxhost
