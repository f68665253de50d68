/*
 * Sorts a plugin's parameters into the controls of the preview page and describes the chain as
 * JSON. ControlGroups gathers the controls by group, and PageDescriptionJson writes them beside
 * the full list of parameters. Controls refer to parameters by position in that list, so its order
 * must not change between the two.
 */
#include "fxhost/preview/page_layout.h"

#include <algorithm>

#include "fxhost/ffgl/param_assignment.h"
#include "fxhost/preview/preview_json.h"

namespace fxhost {
namespace {

using Json = PreviewJson;

constexpr const char* kNoGroup = "(no group)";
constexpr size_t kColorGroupSize = 4;

ControlKind KindOf(FFUInt32 type) {
  switch (type) {
    case FF_TYPE_OPTION:
      return ControlKind::kOption;
    case FF_TYPE_BOOLEAN:
      return ControlKind::kBoolean;
    case FF_TYPE_TEXT:
    case FF_TYPE_FILE:
      return ControlKind::kText;
    // A hue alone is a number too; only ControlGroups, which sees the neighbouring parameters,
    // makes a colour of it.
    default:
      return ControlKind::kNumber;
  }
}

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kOption:
      return "option";
    case ControlKind::kBoolean:
      return "boolean";
    case ControlKind::kColor:
      return "color";
    case ControlKind::kText:
      return "text";
    default:
      return "number";
  }
}

// Finds the group or adds it at the end, which keeps groups in the order of their first parameter.
// The reference holds only until the next group is added, since the vector may then move.
ControlGroup& GroupNamed(const std::string& name, std::vector<ControlGroup>* groups) {
  const std::string shown = name.empty() ? kNoGroup : name;
  const auto found = std::find_if(groups->begin(), groups->end(),
                                  [&](const ControlGroup& group) { return group.name == shown; });
  if (found != groups->end()) return *found;
  groups->push_back(ControlGroup{shown, {}});
  return groups->back();
}

// Describes a parameter by itself, so the hue of a colour group has the kind "number" here and
// "color" in its control.
Json ParamJson(const ParamDescription& param) {
  Json json = {{"name", param.name},
               {"kind", KindName(KindOf(param.type))},
               {"type", ParamKindName(param.type)},
               {"minimum", FloatJson(param.minimum)},
               {"maximum", FloatJson(param.maximum)}};
  if (IsTextType(param.type)) {
    json["default"] = param.defaultText;
  } else {
    json["default"] = FloatJson(param.defaultValue);
  }
  // Left out when there are none, so the page must not count on this key.
  if (!param.options.empty()) json["options"] = param.options;
  return json;
}

}  // namespace

std::vector<ControlGroup> ControlGroups(const std::vector<ParamDescription>& params) {
  std::vector<ControlGroup> groups;
  for (size_t position = 0; position < params.size(); ++position) {
    ParamControl control{KindOf(params[position].type), {position}};
    // The whole group goes where its hue belongs; the group names of the other three are not
    // looked at.
    if (IsColorGroup(params, position)) {
      control.kind = ControlKind::kColor;
      for (size_t i = 1; i < kColorGroupSize; ++i) control.positions.push_back(position + i);
    }
    GroupNamed(params[position].group, &groups).controls.push_back(control);
    // Continues after the last parameter used: a colour at 3 holds 3, 4, 5 and 6, so the loop goes
    // on at 7. Other controls hold one position and move on by one.
    position = control.positions.back();
  }
  return groups;
}

std::string PageDescriptionJson(const std::vector<const PluginDescription*>& chain, const PageFacts& facts) {
  Json plugins = Json::array();
  for (const PluginDescription* description : chain) {
    Json params = Json::array();
    for (const ParamDescription& param : description->params) params.push_back(ParamJson(param));
    Json groups = Json::array();
    for (const ControlGroup& group : ControlGroups(description->params)) {
      Json controls = Json::array();
      for (const ParamControl& control : group.controls)
        controls.push_back({{"kind", KindName(control.kind)}, {"params", control.positions}});
      groups.push_back({{"name", group.name}, {"controls", controls}});
    }
    plugins.push_back(
        {{"id", description->id}, {"name", description->name}, {"params", params}, {"groups", groups}});
  }
  const Json json = {
      {"chain", plugins},
      {"input", {{"width", facts.inputWidth}, {"height", facts.inputHeight}, {"clip", facts.clip}}},
      {"output", {{"width", facts.outputWidth}, {"height", facts.outputHeight}}}};
  return DumpJson(json);
}

}  // namespace fxhost
