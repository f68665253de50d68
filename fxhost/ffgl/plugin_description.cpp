#include "fxhost/ffgl/plugin_description.h"

#include <cstring>

namespace fxhost {
namespace {

constexpr FFUInt32 kSourceType = 1;
constexpr FFUInt32 kMixerType = 2;

std::string FixedText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

void DescribeIdentity(const PluginInfoStruct& info, const PluginExtendedInfoStruct* extended,
                      PluginDescription* description) {
  description->id = FixedText(info.PluginUniqueID, sizeof info.PluginUniqueID);
  description->name = FixedText(info.PluginName, sizeof info.PluginName);
  description->apiMajor = info.APIMajorVersion;
  description->apiMinor = info.APIMinorVersion;
  description->type = info.PluginType;
  if (extended == nullptr) return;
  description->pluginMajor = extended->PluginMajorVersion;
  description->pluginMinor = extended->PluginMinorVersion;
  description->description = TextOrEmpty(extended->Description);
  description->about = TextOrEmpty(extended->About);
}

Capabilities DescribeCapabilities(const PluginLibrary& plugin) {
  Capabilities capabilities;
  capabilities.processOpenGl = plugin.Capability(FF_CAP_PROCESS_OPENGL) == 1;
  capabilities.minimumInputs = plugin.Capability(FF_CAP_MINIMUM_INPUT_FRAMES);
  capabilities.maximumInputs = plugin.Capability(FF_CAP_MAXIMUM_INPUT_FRAMES);
  capabilities.topLeftTextureOrientation = plugin.Capability(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION) == 1;
  return capabilities;
}

ParamDescription DescribeParam(const PluginLibrary& plugin, FFUInt32 index) {
  ParamDescription param;
  param.index = index;
  param.name = TextOrEmpty(plugin.ParamName(index));
  param.type = plugin.ParamType(index);
  param.group = plugin.ParamGroup(index);
  if (IsTextType(param.type)) {
    param.defaultText = TextOrEmpty(plugin.ParamDefaultText(index));
  } else {
    param.defaultValue = plugin.ParamDefault(index);
  }
  const RangeArg range = plugin.ParamRange(index);
  param.minimum = range.min;
  param.maximum = range.max;
  if (param.type == FF_TYPE_OPTION) {
    FFUInt32 count = plugin.ElementCount(index);
    if (count == FF_FAIL) count = 0;
    for (FFUInt32 element = 0; element < count; ++element) {
      param.options.push_back(TextOrEmpty(plugin.ElementName(index, element)));
    }
  }
  return param;
}

}  // namespace

bool DescribePlugin(const PluginLibrary& plugin, PluginDescription* description, std::string* error) {
  const PluginInfoStruct* info = plugin.Info();
  if (info == nullptr) {
    *error = "the plugin answers no plugin information";
    return false;
  }
  DescribeIdentity(*info, plugin.ExtendedInfo(), description);
  if (plugin.Initialise() != FF_SUCCESS) {
    *error = "the plugin failed to initialise";
    return false;
  }
  description->capabilities = DescribeCapabilities(plugin);
  const FFUInt32 count = plugin.ParamCount();
  if (count == FF_FAIL) {
    *error = "the plugin answers no parameter count";
    return false;
  }
  description->params.clear();
  for (FFUInt32 index = 0; index < count; ++index)
    description->params.push_back(DescribeParam(plugin, index));
  return true;
}

std::string ParamKindName(FFUInt32 type) {
  switch (type) {
    case FF_TYPE_BOOLEAN:
      return "boolean";
    case FF_TYPE_EVENT:
      return "event";
    case FF_TYPE_STANDARD:
      return "standard";
    case FF_TYPE_OPTION:
      return "option";
    case FF_TYPE_RANGED:
      return "ranged";
    case FF_TYPE_FILE:
      return "file";
    case FF_TYPE_TEXT:
      return "text";
    case FF_TYPE_HUE:
      return "hue";
    case FF_TYPE_SATURATION:
      return "saturation";
    case FF_TYPE_BRIGHTNESS:
      return "brightness";
    case FF_TYPE_ALPHA:
      return "alpha";
    default:
      return "type " + std::to_string(type);
  }
}

std::string PluginTypeName(FFUInt32 type) {
  switch (type) {
    case FF_EFFECT:
      return "effect";
    case kSourceType:
      return "source";
    case kMixerType:
      return "mixer";
    default:
      return "type " + std::to_string(type);
  }
}

}  // namespace fxhost
