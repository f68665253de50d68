// A plugin's parameter descriptions read as they are, for fxhost check to judge: texts byte for
// byte, counts as answered, every read bounded (kMostParams, kMostOptions, kMostTextBytes), and
// the group texts read through buffers with guard bytes behind them, so that a write past the
// host's capacity shows.
#pragma once

#include <optional>
#include <string>

#include "fxhost/check/parameter_rules.h"
#include "fxhost/ffgl/plugin_library.h"

namespace fxhost {

// Texts longer than this are read no further.
constexpr size_t kMostTextBytes = 64 * 1024;

// The zero-terminated text at the pointer, at most kMostTextBytes of it; nullopt for null.
std::optional<std::string> TextAt(const char* text);

ParamsSeen ReadParams(const PluginLibrary& plugin);

}  // namespace fxhost
