// What a host's user reads about a plugin before using it: identity, capabilities and the
// parameter descriptions, gathered from a loaded plugin into plain values.
#pragma once

#include <string>
#include <vector>

#include "fxhost/ffgl/plugin_library.h"

namespace fxhost {

struct ParamDescription {
  FFUInt32 index = 0;
  std::string name;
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
// set, when the plugin answers no identity or cannot initialise.
bool DescribePlugin(const PluginLibrary& plugin, PluginDescription* description, std::string* error);

// The kind a user knows a parameter type by: "boolean", "standard", "option", "hue" ...
std::string ParamKindName(FFUInt32 type);
// "effect", "source", "mixer".
std::string PluginTypeName(FFUInt32 type);

}  // namespace fxhost
