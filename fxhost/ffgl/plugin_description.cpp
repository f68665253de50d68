/*
 * Reads a loaded plugin's answers into plain values and refuses those beyond fixed bounds.
 * DescribePlugin asks for the identity first, then initialises the plugin and goes on to its
 * capabilities, the parameter count and each parameter in turn. A refused answer sets *error and
 * ends the reading, which leaves the description partly filled. Names are made distinct last,
 * because a clash only shows against the full list. The two functions at the end turn type codes
 * into words and need no plugin.
 */
#include "fxhost/ffgl/plugin_description.h"

#include <cstring>
#include <map>

#include "fxhost/text/utf8_text.h"

namespace fxhost {
namespace {

constexpr FFUInt32 kSourceType = 1;
constexpr FFUInt32 kMixerType = 2;
// Names made unique by their index are unique after one round; a plugin whose own names look
// like those may need another.
constexpr int kNamingRounds = 4;

// A text that fills its field has no terminator, so the search for one stops at the field's width.
std::string FixedText(const char* field, size_t width) {
  return ValidUtf8(std::string_view(field, strnlen(field, width)));
}

// A text the plugin answers by pointer, in UTF-8; a null pointer reads as empty. False, with
// *error naming `what`, for a text longer than kMaxPluginTextBytes.
bool ReadText(const char* text, const std::string& what, std::string* read, std::string* error) {
  // Looking one byte past the bound is enough to tell "too long" from "just fits": 65536 bytes
  // pass, and a result of 65537 means refusal without walking the rest of the text.
  const size_t length = text != nullptr ? strnlen(text, kMaxPluginTextBytes + 1) : 0;
  if (length > kMaxPluginTextBytes) {
    *error = "the plugin's " + what + " is longer than " + std::to_string(kMaxPluginTextBytes) +
             " bytes, the most fxhost takes";
    return false;
  }
  *read = ValidUtf8(std::string_view(text != nullptr ? text : "", length));
  return true;
}

bool DescribeIdentity(const PluginInfoStruct& info, const PluginExtendedInfoStruct* extended,
                      PluginDescription* description, std::string* error) {
  description->id = FixedText(info.PluginUniqueID, sizeof info.PluginUniqueID);
  description->name = FixedText(info.PluginName, sizeof info.PluginName);
  description->apiMajor = info.APIMajorVersion;
  description->apiMinor = info.APIMinorVersion;
  description->type = info.PluginType;
  // Without extended information the version, description and about text keep the values they had,
  // and that is no error.
  if (extended == nullptr) return true;
  description->pluginMajor = extended->PluginMajorVersion;
  description->pluginMinor = extended->PluginMinorVersion;
  return ReadText(extended->Description, "description", &description->description, error) &&
         ReadText(extended->About, "about text", &description->about, error);
}

bool DescribeCapabilities(const PluginLibrary& plugin, Capabilities* capabilities, std::string* error) {
  // Any answer other than 1 reads as no, a failure code included.
  capabilities->processOpenGl = plugin.Capability(FF_CAP_PROCESS_OPENGL) == 1;
  capabilities->minimumInputs = plugin.Capability(FF_CAP_MINIMUM_INPUT_FRAMES);
  capabilities->maximumInputs = plugin.Capability(FF_CAP_MAXIMUM_INPUT_FRAMES);
  capabilities->topLeftTextureOrientation = plugin.Capability(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION) == 1;
  // Only the minimum can rule a plugin out; the maximum is stored as answered, even above
  // kMaxInputs.
  if (capabilities->minimumInputs <= kMaxInputs) return true;
  *error = "the plugin needs " + std::to_string(capabilities->minimumInputs) +
           " inputs; fxhost gives at most " + std::to_string(kMaxInputs);
  return false;
}

bool DescribeParam(const PluginLibrary& plugin, FFUInt32 index, ParamDescription* param, std::string* error) {
  const std::string which = "parameter " + std::to_string(index);
  param->index = index;
  if (!ReadText(plugin.ParamName(index), "name of " + which, &param->pluginName, error)) return false;
  // Errors before this point can only give the index; later ones add the name, now that it has
  // been read.
  const std::string named = which + " ('" + param->pluginName + "')";
  param->type = plugin.ParamType(index);
  param->group = ValidUtf8(plugin.ParamGroup(index));
  // Text and number defaults are asked with the same function code, so the type has to be known
  // first: a float's bits must not be taken for a pointer.
  if (IsTextType(param->type)) {
    if (!ReadText(plugin.ParamDefaultText(index), "default text of " + named, &param->defaultText, error))
      return false;
  } else {
    param->defaultValue = plugin.ParamDefault(index);
  }
  // ParamRange starts from 0 and 0, so a plugin that writes no range leaves both at 0, which
  // InsideRange in param_assignment.cpp takes as no range.
  const RangeArg range = plugin.ParamRange(index);
  param->minimum = range.min;
  param->maximum = range.max;
  if (param->type != FF_TYPE_OPTION) return true;
  FFUInt32 count = plugin.ElementCount(index);
  // This comes before the bound check, which would otherwise refuse the plugin over the failure
  // code. The parameter then has no options, and ParseOption reports that when someone sets it.
  if (count == FF_FAIL) count = 0;
  if (count > kMaxOptions) {
    *error = "the plugin reports " + std::to_string(count) + " options for " + named +
             "; fxhost takes at most " + std::to_string(kMaxOptions) + " options a parameter";
    return false;
  }
  for (FFUInt32 element = 0; element < count; ++element) {
    std::string option;
    if (!ReadText(plugin.ElementName(index, element), "option " + std::to_string(element) + " of " + named,
                  &option, error))
      return false;
    param->options.push_back(option);
  }
  return true;
}

// "Amount #3", or "#3" without a name.
std::string IndexedName(const std::string& name, FFUInt32 index) {
  return name + (name.empty() ? "#" : " #") + std::to_string(index);
}

// Each parameter's name its own: those the plugin leaves empty or gives more than one parameter
// are named by their index too.
void NameUniquely(std::vector<ParamDescription>* params) {
  for (ParamDescription& param : *params) param.name = param.pluginName;
  for (int round = 0; round < kNamingRounds; ++round) {
    // Counted afresh each round, because a name made in the last round may equal one the plugin
    // chose itself.
    std::map<std::string, int> uses;
    for (const ParamDescription& param : *params) ++uses[param.name];
    bool renamed = false;
    for (ParamDescription& param : *params) {
      // Parameters 0 and 3, both "Amount", become "Amount #0" and "Amount #3". If parameter 5
      // already was "Amount #3", the next round makes "Amount #3 #3" and "Amount #3 #5". The
      // counts stay as they were while names change, so every holder of a shared name is renamed,
      // not all but one.
      if (uses[param.name] == 1 && !param.name.empty()) continue;
      param.name = IndexedName(param.name, param.index);
      renamed = true;
    }
    if (!renamed) return;
  }
}

}  // namespace

bool DescribePlugin(const PluginLibrary& plugin, PluginDescription* description, std::string* error) {
  const PluginInfoStruct* info = plugin.Info();
  if (info == nullptr) {
    *error = "the plugin answers no plugin information";
    return false;
  }
  if (!DescribeIdentity(*info, plugin.ExtendedInfo(), description, error)) return false;
  if (plugin.Initialise() != FF_SUCCESS) {
    *error = "the plugin failed to initialise";
    return false;
  }
  if (!DescribeCapabilities(plugin, &description->capabilities, error)) return false;
  const FFUInt32 count = plugin.ParamCount();
  if (count == FF_FAIL) {
    *error = "the plugin answers no parameter count";
    return false;
  }
  // Checked before the assignment below, so the plugin's count cannot decide how much memory is
  // taken.
  if (count > kMaxParams) {
    *error = "the plugin reports " + std::to_string(count) + " parameters; fxhost takes plugins of up to " +
             std::to_string(kMaxParams);
    return false;
  }
  // Each description's position equals its parameter index from here on; ParseColor relies on that
  // when it checks neighbours by position and sends to index + 1 and up.
  description->params.assign(count, ParamDescription{});
  for (FFUInt32 index = 0; index < count; ++index) {
    if (!DescribeParam(plugin, index, &description->params[index], error)) return false;
  }
  NameUniquely(&description->params);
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
      // An unlisted code still tells the user something: 12345 gives "type 12345".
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
