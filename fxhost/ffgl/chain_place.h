// How fxhost's messages name a plugin by its place in a chain (places count from 0), so that
// render, preset and preview say it alike.
#pragma once

#include <cstddef>
#include <string>

namespace fxhost {

// "plugin 2 of the chain".
std::string ChainPlace(size_t place);

// "the plugin" for a plugin alone; in a chain of more, "plugin 2 of the chain", with the path
// as given when there is one: "plugin 2 of the chain ('b.so')".
std::string PluginNamed(size_t place, size_t length, const std::string& path = "");

// What a message about the plugin starts with: nothing for a plugin alone, else PluginNamed
// and ": ".
std::string InChain(size_t place, size_t length, const std::string& path = "");

}  // namespace fxhost
