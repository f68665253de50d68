/*
 * Loads a plugin's shared library and wraps its entry point, plugMain, in typed methods. The
 * wrappers pack their arguments into an FFMixed, either as a number or as a pointer to a struct,
 * send a function code through Call and unpack the answer as the type the code stands for. Open
 * must succeed before a plugin can be reached; until then Call answers FF_FAIL by itself. Methods
 * that take an instance expect the one Instantiate returned, and Deinstantiate is its counterpart.
 */
#include "fxhost/ffgl/plugin_library.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "fxhost/platform/abrupt_end.h"

namespace fxhost {
namespace {

// Group and display-name texts arrive without terminator in a buffer of the host's size;
// a full buffer may mean a longer text, so the buffer grows up to this size.
constexpr FFUInt32 kFirstTextCapacity = 64;
constexpr FFUInt32 kMaxTextCapacity = 64 * 1024;

// Why the path is no plugin file to load: missing, a directory or something else; empty for a
// regular file (or a link to one).
std::string NotAFile(const std::string& path) {
  // With an error code, status() does not throw; a path it cannot examine comes back as a file
  // type and is worded below like the others.
  std::error_code code;
  const std::filesystem::file_type type = std::filesystem::status(path, code).type();
  if (type == std::filesystem::file_type::regular) return "";
  if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none)
    return "plugin file not found: " + path;
  return "'" + path + "' is " +
         (type == std::filesystem::file_type::directory ? "a directory" : "not a regular file") +
         ", not a plugin file (a .so on Linux, a .dll on Windows)";
}

}  // namespace

bool PluginLibrary::Open(const std::string& path, std::string* error) {
  // The plugin loaded before is given up first, so a failed Open leaves nothing loaded, not the
  // earlier plugin.
  Close();
  *error = NotAFile(path);
  // An empty text means a regular file, so *error is also empty when Open succeeds.
  if (!error->empty()) return false;
  std::string reason;
  if (!library_.Open(path, &reason)) {
    *error = "cannot load plugin: " + reason;
    return false;
  }
  plugMain_ = library_.Find<PlugMainFunction>("plugMain");
  setLogCallback_ = library_.Find<SetLogCallbackFunction>("SetLogCallback");
  // Both exports are required. When both are missing, only plugMain is named.
  const char* missing = plugMain_ == nullptr         ? "plugMain"
                        : setLogCallback_ == nullptr ? "SetLogCallback"
                                                     : nullptr;
  if (missing != nullptr) {
    *error = path + " is not an FFGL plugin: it does not export " + missing;
    // The library did load, so it has to be closed again; otherwise a plugMain found without its
    // partner would stay callable.
    Close();
    return false;
  }
  return true;
}

// The function pointers lead into the library's code and must not outlast it. Set to null, they
// make Call and SetLogCallback skip the plugin.
void PluginLibrary::Close() {
  library_.Close();
  plugMain_ = nullptr;
  setLogCallback_ = nullptr;
}

// Every function code goes to the plugin through here, so the null check and the InsidePlugin
// marker hold for all wrappers that use it.
FFMixed PluginLibrary::Call(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instance) const {
  if (plugMain_ == nullptr) return MixedFromUInt(FF_FAIL);
  // Needs a name: a temporary would be destroyed at the semicolon, before plugMain runs, while
  // this one lives until the call has returned.
  const InsidePlugin inside(functionCode);
  return plugMain_(functionCode, inputValue, instance);
}

// A separate export, called directly and not through Call, so no function code and no InsidePlugin
// marker is involved.
void PluginLibrary::SetLogCallback(FFLogCallback callback) const {
  if (setLogCallback_ != nullptr) setLogCallback_(callback);
}

FFUInt32 PluginLibrary::CallForUInt(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instance) const {
  return MixedToUInt(Call(functionCode, inputValue, instance));
}

// Hands on the pointer just as the plugin answered it, without a copy or a length check. Callers
// must be ready for null and for overlong text, as ReadText in plugin_description.cpp is.
const char* PluginLibrary::CallForText(FFUInt32 functionCode, FFMixed inputValue,
                                       FFInstanceID instance) const {
  return static_cast<const char*>(MixedToPointer(Call(functionCode, inputValue, instance)));
}

std::string PluginLibrary::CopyText(FFUInt32 functionCode, FFUInt32 index, FFInstanceID instance) const {
  // Doubling from 64 meets the limit exactly, 64 * 1024 = 65536, so the last pass always returns.
  // A limit that doubling does not hit would let a long text end in the empty result after the
  // loop.
  for (FFUInt32 capacity = kFirstTextCapacity; capacity <= kMaxTextCapacity; capacity *= 2) {
    // Filled with zeros, so a text written without a terminator still ends where the plugin
    // stopped writing.
    std::vector<char> buffer(capacity, '\0');
    TextBufferArg argument{};
    argument.parameterNumber = index;
    argument.address = buffer.data();
    argument.maxToWrite = capacity;
    // A plugin that does not answer the code gives an empty text, which callers cannot tell from a
    // text that is empty.
    if (CallForUInt(functionCode, MixedFromPointer(&argument), instance) != FF_SUCCESS) return {};
    // A zero in the last byte shows that the text fitted. One of exactly 64 bytes fills the first
    // buffer and is asked for again with 128. At the largest size the text is taken as it is,
    // possibly cut.
    if (buffer.back() == '\0' || capacity == kMaxTextCapacity) {
      // The buffer may be full to its last byte, so the length search is bounded by its size.
      return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
    }
  }
  return {};
}

const PluginInfoStruct* PluginLibrary::Info() const {
  return static_cast<const PluginInfoStruct*>(MixedToPointer(Call(FF_GET_INFO, MixedFromUInt(0))));
}

FFUInt32 PluginLibrary::Deinitialise() const { return CallForUInt(FF_DEINITIALISE, MixedFromUInt(0)); }

FFUInt32 PluginLibrary::Capability(FFUInt32 capability) const {
  return CallForUInt(FF_GET_PLUGIN_CAPS, MixedFromUInt(capability));
}

const PluginExtendedInfoStruct* PluginLibrary::ExtendedInfo() const {
  return static_cast<const PluginExtendedInfoStruct*>(
      MixedToPointer(Call(FF_GET_EXTENDED_INFO, MixedFromUInt(0))));
}

FFUInt32 PluginLibrary::Initialise() const { return CallForUInt(FF_INITIALISE_V2, MixedFromUInt(0)); }

FFUInt32 PluginLibrary::Thumbnail(ThumbnailArg* thumbnail) const {
  return CallForUInt(FF_GET_THUMBNAIL, MixedFromPointer(thumbnail));
}

FFUInt32 PluginLibrary::ParamCount() const { return CallForUInt(FF_GET_NUM_PARAMETERS, MixedFromUInt(0)); }

const char* PluginLibrary::ParamName(FFUInt32 index) const {
  return CallForText(FF_GET_PARAMETER_NAME, MixedFromUInt(index));
}

float PluginLibrary::ParamDefault(FFUInt32 index) const {
  return MixedToFloat(Call(FF_GET_PARAMETER_DEFAULT, MixedFromUInt(index)));
}

// Sends the same code as ParamDefault and differs only in how the answer is read, so ask ParamType
// first, as DescribeParam does.
const char* PluginLibrary::ParamDefaultText(FFUInt32 index) const {
  return CallForText(FF_GET_PARAMETER_DEFAULT, MixedFromUInt(index));
}

FFUInt32 PluginLibrary::ParamType(FFUInt32 index) const {
  return CallForUInt(FF_GET_PARAMETER_TYPE, MixedFromUInt(index));
}

FFUInt32 PluginLibrary::ElementCount(FFUInt32 index, FFInstanceID instance) const {
  return CallForUInt(FF_GET_NUM_ELEMENTS, MixedFromUInt(index), instance);
}

FFUInt32 PluginLibrary::ParamUsage(FFUInt32 index) const {
  return CallForUInt(FF_GET_PARAM_USAGE, MixedFromUInt(index));
}

const char* PluginLibrary::ShortName() const { return CallForText(FF_GET_SHORT_NAME, MixedFromUInt(0)); }

const char* PluginLibrary::ElementName(FFUInt32 index, FFUInt32 element, FFInstanceID instance) const {
  // Lives on the stack until this call returns, like the argument structs of the other wrappers;
  // the plugin can read it only during the call.
  ElementArg argument{index, element};
  return CallForText(FF_GET_ELEMENT_NAME, MixedFromPointer(&argument), instance);
}

float PluginLibrary::ElementValue(FFUInt32 index, FFUInt32 element, FFInstanceID instance) const {
  ElementArg argument{index, element};
  return MixedToFloat(Call(FF_GET_ELEMENT_VALUE, MixedFromPointer(&argument), instance));
}

// The plugin writes into the struct and its status is ignored: if it writes nothing, the range
// comes back as 0 to 0.
RangeArg PluginLibrary::ParamRange(FFUInt32 index) const {
  RangeArg range{index, 0.0f, 0.0f};
  Call(FF_GET_RANGE, MixedFromPointer(&range));
  return range;
}

FFUInt32 PluginLibrary::ExtensionCount(FFUInt32 index) const {
  return CallForUInt(FF_GET_NUM_FILE_EXTENSIONS, MixedFromUInt(index));
}

const char* PluginLibrary::Extension(FFUInt32 index, FFUInt32 extension) const {
  ElementArg argument{index, extension};
  return CallForText(FF_GET_FILE_EXTENSION, MixedFromPointer(&argument));
}

FFUInt32 PluginLibrary::ParamVisible(FFUInt32 index, FFInstanceID instance) const {
  return CallForUInt(FF_GET_PARAMETER_VISIBILITY, MixedFromUInt(index), instance);
}

FFUInt32 PluginLibrary::MarkerCount(FFUInt32 index) const {
  return CallForUInt(FF_GET_NUM_ELEMENT_SEPARATORS, MixedFromUInt(index));
}

FFUInt32 PluginLibrary::Marker(FFUInt32 index, FFUInt32 marker) const {
  ElementArg argument{index, marker};
  return CallForUInt(FF_GET_ELEMENT_SEPARATOR, MixedFromPointer(&argument));
}

// Groups are asked without an instance, unlike ParamDisplayName, which takes one.
std::string PluginLibrary::ParamGroup(FFUInt32 index) const {
  return CopyText(FF_GET_PARAMETER_GROUP, index, nullptr);
}

FFInstanceID PluginLibrary::Instantiate(const FFGLViewportStruct& viewport) const {
  const FFMixed answer = Call(FF_INSTANTIATE_GL, MixedFromPointer(&viewport));
  // The failure code is tested on the raw bits before they are read as a pointer; otherwise it
  // would pass for an instance. Callers only have to check for null.
  if (answer.bits == FF_FAIL) return nullptr;
  return MixedToPointer(answer);
}

FFUInt32 PluginLibrary::Deinstantiate(FFInstanceID instance) const {
  return CallForUInt(FF_DEINSTANTIATE_GL, MixedFromUInt(0), instance);
}

const char* PluginLibrary::ParamDisplay(FFInstanceID instance, FFUInt32 index) const {
  return CallForText(FF_GET_PARAMETER_DISPLAY, MixedFromUInt(index), instance);
}

FFUInt32 PluginLibrary::SetFloatParam(FFInstanceID instance, FFUInt32 index, float value) const {
  // The value field is itself an FFMixed, which lets one function code carry a float here and a
  // text pointer in SetTextParam. The receiver has to go by the parameter's type.
  ParamValueArg argument{index, MixedFromFloat(value)};
  return CallForUInt(FF_SET_PARAMETER, MixedFromPointer(&argument), instance);
}

// Only the pointer is handed over, so the text must stay valid at least until the call returns.
FFUInt32 PluginLibrary::SetTextParam(FFInstanceID instance, FFUInt32 index, const char* text) const {
  ParamValueArg argument{index, MixedFromPointer(text)};
  return CallForUInt(FF_SET_PARAMETER, MixedFromPointer(&argument), instance);
}

float PluginLibrary::GetFloatParam(FFInstanceID instance, FFUInt32 index) const {
  return MixedToFloat(Call(FF_GET_PARAMETER, MixedFromUInt(index), instance));
}

// Shares its code with GetFloatParam; calling it for a float-valued parameter would read the
// number's bits as an address.
const char* PluginLibrary::GetTextParam(FFInstanceID instance, FFUInt32 index) const {
  return CallForText(FF_GET_PARAMETER, MixedFromUInt(index), instance);
}

FFUInt32 PluginLibrary::InputStatus(FFInstanceID instance, FFUInt32 input) const {
  return CallForUInt(FF_GET_INPUT_STATUS, MixedFromUInt(input), instance);
}

FFUInt32 PluginLibrary::ProcessFrame(FFInstanceID instance, const ProcessOpenGLStruct* frame) const {
  return CallForUInt(FF_PROCESS_OPENGL, MixedFromPointer(frame), instance);
}

FFUInt32 PluginLibrary::SetTime(FFInstanceID instance, double time) const {
  // The time goes as the address of this function's own copy, which is valid for the length of the
  // call.
  return CallForUInt(FF_SET_TIME, MixedFromPointer(&time), instance);
}

FFUInt32 PluginLibrary::Connect(FFInstanceID instance) const {
  return CallForUInt(FF_CONNECT, MixedFromUInt(0), instance);
}

FFUInt32 PluginLibrary::Disconnect(FFInstanceID instance) const {
  return CallForUInt(FF_DISCONNECT, MixedFromUInt(0), instance);
}

FFUInt32 PluginLibrary::Resize(FFInstanceID instance, const FFGLViewportStruct& viewport) const {
  return CallForUInt(FF_RESIZE, MixedFromPointer(&viewport), instance);
}

FFUInt32 PluginLibrary::SetElementValue(FFInstanceID instance, FFUInt32 index, FFUInt32 element,
                                        float value) const {
  ElementValueArg argument{index, element, value};
  return CallForUInt(FF_SET_ELEMENT_VALUE, MixedFromPointer(&argument), instance);
}

FFUInt32 PluginLibrary::SetBeatInfo(FFInstanceID instance, float bpm, float barPhase) const {
  BeatArg argument{bpm, barPhase};
  return CallForUInt(FF_SET_BEAT_INFO, MixedFromPointer(&argument), instance);
}

FFUInt32 PluginLibrary::SetHostInfo(FFInstanceID instance, const char* name, const char* version) const {
  // Holds the two pointers as given, not copies of the texts.
  HostInfoArg argument{name, version};
  return CallForUInt(FF_SET_HOST_INFO, MixedFromPointer(&argument), instance);
}

FFUInt32 PluginLibrary::SetSampleRate(FFInstanceID instance, FFUInt32 rate) const {
  return CallForUInt(FF_SET_SAMPLE_RATE, MixedFromUInt(rate), instance);
}

FFUInt32 PluginLibrary::ParamEvents(FFInstanceID instance, EventListArg* events) const {
  return CallForUInt(FF_GET_PARAMETER_EVENTS, MixedFromPointer(events), instance);
}

FFUInt32 PluginLibrary::EnableCapability(FFInstanceID instance, FFUInt32 capability) const {
  return CallForUInt(FF_ENABLE_PLUGIN_CAP, MixedFromUInt(capability), instance);
}

// Returns a copy the caller owns, unlike ParamDisplay, which hands on the plugin's pointer. It is
// empty when the plugin answers anything but success.
std::string PluginLibrary::ParamDisplayName(FFInstanceID instance, FFUInt32 index) const {
  return CopyText(FF_GET_PARAMETER_DISPLAY_NAME, index, instance);
}

}  // namespace fxhost
