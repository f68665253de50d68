// What a host's user reads about a plugin before using it: identity, capabilities and the
// parameter descriptions, gathered from a loaded plugin into plain values that every command can
// show and write: texts in UTF-8 (ill-formed bytes replaced), counts within bounds, and every
// parameter with a name of its own.
#pragma once

#include <string>
#include <vector>

#include "fxhost/ffgl/plugin_library.h"

namespace fxhost {

// What fxhost takes from a plugin: far more than plugins describe, far less than would take all
// memory or time. A plugin that reports more is refused, with the bound named.
constexpr FFUInt32 kMaxParams = 1000;
constexpr FFUInt32 kMaxOptions = 1000;
constexpr FFUInt32 kMaxInputs = 16;
constexpr size_t kMaxPluginTextBytes = 64 * 1024;

struct ParamDescription {
  FFUInt32 index = 0;
  // The name --set, --vary and presets take: the plugin's own, or, when it is empty or another
  // parameter has it too, "NAME #INDEX" ("#INDEX" without a name).
  std::string name;
  std::string pluginName;  // as the plugin gives it
  FFUInt32 type = 0;
  std::string group;
  float defaultValue = 0.0f;  // float-valued types
  std::string defaultText;    // text-valued types
  float minimum = 0.0f;
  float maximum = 1.0f;
  std::vector<std::string> options;  // option names in order, for option parameters
};

struct Capabilities {
  bool processOpenGl = false;
  FFUInt32 minimumInputs = 0;
  FFUInt32 maximumInputs = 0;
  bool topLeftTextureOrientation = false;
};

struct PluginDescription {
  std::string id;
  std::string name;
  FFUInt32 apiMajor = 0;
  FFUInt32 apiMinor = 0;
  FFUInt32 pluginMajor = 0;
  FFUInt32 pluginMinor = 0;
  FFUInt32 type = 0;
  std::string description;
  std::string about;
  Capabilities capabilities;
  std::vector<ParamDescription> params;
};

// Reads everything from the plugin's prototype (made by code 34 first). False, with *error
// set, when the plugin answers no identity, cannot initialise, or reports more parameters,
// options, inputs or text than the bounds above.
bool DescribePlugin(const PluginLibrary& plugin, PluginDescription* description, std::string* error);

// The kind a user knows a parameter type by: "boolean", "standard", "option", "hue" ...
std::string ParamKindName(FFUInt32 type);
// "effect", "source", "mixer".
std::string PluginTypeName(FFUInt32 type);

}  // namespace fxhost
