/*
 * Turns a plugin description into indented JSON text. Each parameter becomes an object whose
 * default has the JSON type that suits its kind, and these objects are gathered in an array before
 * the whole is put together. The ordered JSON type keeps keys as they are inserted, so the order
 * written here is the order a reader sees.
 */
#include "fxhost/ffgl/description_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kIndent = 2;

// A float as the number it was written as: 0.3, not 0.30000001192092896; null when not finite.
Json Number(float value) {
  double number = 0.0;
  // The float goes through its shortest text and back as a double. Widening it directly would
  // carry the float's rounding error into the output.
  if (!std::isfinite(value) || !ParseNumberText(ShortestNumberText(value), &number)) return Json();
  return number;
}

std::string Version(FFUInt32 major, FFUInt32 minor) {
  return std::to_string(major) + "." + std::to_string(minor);
}

Json DefaultValue(const ParamDescription& param) {
  if (IsTextType(param.type)) return param.defaultText;
  if (param.type == FF_TYPE_BOOLEAN) return param.defaultValue > 0.5f;
  // An option's default is a position in its list held as a float, so it is rounded first: 1.6
  // picks options[2].
  const double position = std::round(static_cast<double>(param.defaultValue));
  // The range is tested before the cast, since converting a negative or NaN value to size_t is
  // undefined. A position outside the list falls through and is written as a number, or null if
  // not finite.
  if (param.type == FF_TYPE_OPTION && position >= 0.0 && position < static_cast<double>(param.options.size()))
    return param.options[static_cast<size_t>(position)];
  return Number(param.defaultValue);
}

Json ParamJson(const ParamDescription& param) {
  Json json = {{"index", param.index},    {"name", param.name},
               {"group", param.group},    {"type", ParamKindName(param.type)},
               {"type_code", param.type}, {"default", DefaultValue(param)}};
  // Written only when the two names differ, so a reader takes its absence to mean that they are
  // the same.
  if (param.name != param.pluginName) json["plugin_name"] = param.pluginName;
  if (param.type == FF_TYPE_OPTION) {
    json["options"] = param.options;
  } else if (param.type != FF_TYPE_BOOLEAN && !IsTextType(param.type)) {
    json["minimum"] = Number(param.minimum);
    json["maximum"] = Number(param.maximum);
  }
  return json;
}

}  // namespace

std::string DescriptionJson(const PluginDescription& description) {
  const Capabilities& capabilities = description.capabilities;
  // An explicit array, so that a plugin without parameters gives [] and not null.
  Json parameters = Json::array();
  for (const ParamDescription& param : description.params) parameters.push_back(ParamJson(param));
  const Json json = {{"plugin",
                      {{"id", description.id},
                       {"name", description.name},
                       {"api_version", Version(description.apiMajor, description.apiMinor)},
                       {"version", Version(description.pluginMajor, description.pluginMinor)},
                       {"type", PluginTypeName(description.type)},
                       {"description", description.description},
                       {"about", description.about}}},
                     {"capabilities",
                      {{"opengl_frames", capabilities.processOpenGl},
                       {"minimum_inputs", capabilities.minimumInputs},
                       {"maximum_inputs", capabilities.maximumInputs},
                       {"top_left_texture_orientation", capabilities.topLeftTextureOrientation}}},
                     {"parameters", parameters}};
  // The false leaves non-ASCII characters as UTF-8 instead of escaping them. Without the replace
  // handler, dump throws on text that is not valid UTF-8.
  return json.dump(kIndent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace fxhost
