/*
 * Turns each numbered host call into a call on a C++ plugin object. Dispatch looks the code up in
 * kCodes, and Answer uses the row it finds to check the input record and the instance and to
 * choose the object that answers, so handlers can use both without checks of their own.
 * Instantiate makes an instance and enters it in the live list, later instance codes are checked
 * against that list, and Deinstantiate takes it out and deletes it. Questions about the plugin as
 * a whole go to a shared prototype, which also decides whether a parameter carries a text or a
 * float.
 */
#include "host/dispatcher.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "gl/gl_loader.h"
#include "host/live_instances.h"
#include "host/plugin.h"
#include "host/prototype.h"
#include "host/registration.h"

namespace {

FFMixed Fail() { return MixedFromUInt(FF_FAIL); }
FFMixed Success() { return MixedFromUInt(FF_SUCCESS); }

// Parameter types always come from the prototype; without one every index takes the float path.
FFUInt32 PrototypeParamType(FFUInt32 index) {
  const CFFGLPlugin* prototype = Prototype();
  return prototype != nullptr ? prototype->ParamType(index) : FF_FAIL;
}

// One decoded call: the input value and the instance that answers it.
struct Call {
  FFMixed input;
  // For kNone codes this is whatever the host passed, so their handlers must leave it alone. For
  // the other codes Answer has made sure that it is a live instance or the prototype.
  CFFGLPlugin* target;

  FFUInt32 Index() const { return MixedToUInt(input); }
  template <typename Record>
  Record& Arg() const {
    // Use this only in handlers whose kCodes row sets needsRecord, because that is what turns a
    // null input away beforehand. Nothing checks the record's type, so Record must be the one the
    // host sends for that code.
    return *static_cast<Record*>(MixedToPointer(input));
  }
};

// Copies the text into the host's buffer, with a terminating zero when there is room for one.
FFMixed CopyText(const std::string& text, TextBufferArg& buffer) {
  if (buffer.maxToWrite == 0 || buffer.address == nullptr) return Fail();
  const std::size_t capacity = buffer.maxToWrite;
  // With maxToWrite 8, "Gain" is copied whole and a zero follows it; with 4 the letters fill the
  // buffer and no zero follows; with 3 the host gets "Gai".
  const std::size_t copied = std::min(text.size(), capacity);
  std::memcpy(buffer.address, text.data(), copied);
  if (copied < capacity) buffer.address[copied] = '\0';
  return Success();
}

FFMixed GetInfo(const Call&) {
  const PluginRegistration* registration = Registration();
  // The host gets a pointer into the registration, not a copy, so the record must stay in place
  // for as long as the host may read it.
  return registration != nullptr ? MixedFromPointer(&registration->info) : Fail();
}

FFMixed GetExtendedInfo(const Call&) {
  const PluginRegistration* registration = Registration();
  return registration != nullptr ? MixedFromPointer(&registration->extendedInfo) : Fail();
}

FFMixed Deinitialise(const Call&) {
  const PluginRegistration* registration = Registration();
  if (registration == nullptr) return Fail();
  ReleasePrototype(*registration);
  return Success();
}

FFMixed Initialise(const Call&) { return MixedFromUInt(EnsurePrototype()); }

FFMixed Capability(const Call& call) {
  const CFFGLPlugin& prototype = *call.target;
  switch (call.Index()) {
    case FF_CAP_PROCESS_OPENGL:
      return MixedFromUInt(prototype.Cap5Flag() ? 1u : 0u);
    case FF_CAP_MINIMUM_INPUT_FRAMES:
      // A negative count has to become 0 before the cast: -1 would turn into 0xFFFFFFFF, which the
      // host reads as FF_FAIL.
      return MixedFromUInt(static_cast<FFUInt32>(std::max(prototype.MinimumInputs(), 0)));
    case FF_CAP_MAXIMUM_INPUT_FRAMES:
      return MixedFromUInt(static_cast<FFUInt32>(std::max(prototype.MaximumInputs(), 0)));
    case FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION:
      return MixedFromUInt(prototype.Cap16Supported() ? 1u : 0u);
    default:
      return MixedFromUInt(0);
  }
}

FFMixed ParamCount(const Call& call) { return MixedFromUInt(call.target->ParamCount()); }
FFMixed ParamName(const Call& call) { return MixedFromPointer(call.target->ParamName(call.Index())); }
// The default is already an FFMixed, holding a text pointer or float bits according to the
// parameter's type, so it is passed on without wrapping.
FFMixed ParamDefault(const Call& call) { return call.target->ParamDefault(call.Index()); }
FFMixed ParamType(const Call& call) { return MixedFromUInt(call.target->ParamType(call.Index())); }
FFMixed ElementCount(const Call& call) { return MixedFromUInt(call.target->ElementCount(call.Index())); }
FFMixed ParamUsage(const Call& call) { return MixedFromUInt(call.target->ParamUsage(call.Index())); }
FFMixed ParamVisible(const Call& call) { return MixedFromUInt(call.target->ParamVisible(call.Index())); }
FFMixed ShortName(const Call& call) { return MixedFromPointer(call.target->ShortName()); }
FFMixed MarkerCount(const Call& call) { return MixedFromUInt(call.target->MarkerCount(call.Index())); }

FFMixed ExtensionCount(const Call& call) { return MixedFromUInt(call.target->ExtensionCount(call.Index())); }

FFMixed ElementName(const Call& call) {
  const auto& arg = call.Arg<const ElementArg>();
  return MixedFromPointer(call.target->ElementName(arg.ParameterNumber, arg.ElementNumber));
}

FFMixed ElementValue(const Call& call) {
  const auto& arg = call.Arg<const ElementArg>();
  return MixedFromUInt(call.target->ElementValue(arg.ParameterNumber, arg.ElementNumber));
}

FFMixed SetElementValue(const Call& call) {
  const auto& arg = call.Arg<const ElementValueArg>();
  return MixedFromUInt(
      call.target->SetElementValue(arg.ParameterNumber, arg.ElementNumber, arg.NewParameterValue));
}

FFMixed Extension(const Call& call) {
  const auto& arg = call.Arg<const ElementArg>();
  return MixedFromPointer(call.target->Extension(arg.ParameterNumber, arg.ElementNumber));
}

FFMixed Marker(const Call& call) {
  const auto& arg = call.Arg<const ElementArg>();
  return MixedFromUInt(call.target->Marker(arg.ParameterNumber, arg.ElementNumber));
}

FFMixed ParamRange(const Call& call) {
  auto& arg = call.Arg<RangeArg>();
  // The range travels back in the host's own record, which is why the reference is not const; the
  // answer is FF_SUCCESS whatever the index.
  call.target->ParamRange(arg.parameterNumber, arg.min, arg.max);
  return Success();
}

FFMixed ParamGroup(const Call& call) {
  auto& arg = call.Arg<TextBufferArg>();
  return CopyText(call.target->ParamGroup(arg.parameterNumber), arg);
}

FFMixed ParamDisplayName(const Call& call) {
  auto& arg = call.Arg<TextBufferArg>();
  return CopyText(call.target->ParamDisplayName(arg.parameterNumber), arg);
}

FFMixed ParamDisplay(const Call& call) {
  return MixedFromPointer(call.target->GetParameterDisplay(call.Index()));
}

FFMixed SetParameter(const Call& call) {
  const auto& arg = call.Arg<const ParamValueArg>();
  const FFUInt32 index = arg.ParameterNumber;
  // The record does not say what kind of value it holds, so the prototype's type decides: a text
  // uses all 64 bits as a pointer, a float only the low 32, where 0x3F800000 means 1.0.
  if (IsTextType(PrototypeParamType(index))) {
    const auto* text = static_cast<const char*>(MixedToPointer(arg.NewParameterValue));
    return MixedFromUInt(call.target->SetTextParameter(index, text));
  }
  return MixedFromUInt(call.target->SetFloatParameter(index, MixedToFloat(arg.NewParameterValue)));
}

FFMixed GetParameter(const Call& call) {
  const FFUInt32 index = call.Index();
  // This has to be the same test as in SetParameter, or the host would take float bits for a text
  // pointer, or the reverse.
  if (IsTextType(PrototypeParamType(index))) return MixedFromPointer(call.target->GetTextParameter(index));
  return MixedFromFloat(call.target->GetFloatParameter(index));
}

FFMixed InputStatus(const Call& call) { return MixedFromUInt(call.target->GetInputStatus(call.Index())); }

FFMixed ProcessFrame(const Call& call) {
  CFFGLPlugin& plugin = *call.target;
  // A host may send frames without sending FF_CONNECT first, so the first frame connects. The flag
  // is set whatever Connect answers, so later frames do not call it again until a disconnect
  // clears it.
  if (!plugin.IsConnected()) {
    plugin.Connect();
    plugin.SetConnected(true);
  }
  return MixedFromUInt(plugin.ProcessOpenGL(&call.Arg<const ProcessOpenGLStruct>()));
}

// Gives a new instance every parameter's registered default; false when one is refused.
bool SetDefaults(const CFFGLPluginManager& prototype, CFFGLPlugin& plugin) {
  for (FFUInt32 index = 0; index < prototype.ParamCount(); ++index) {
    const FFMixed value = prototype.ParamDefault(index);
    // The prototype supplies both the value and its type, while the setter runs on the new
    // instance, so any work an override does on a change also happens for the defaults.
    const FFUInt32 answer =
        IsTextType(prototype.ParamType(index))
            ? plugin.SetTextParameter(index, static_cast<const char*>(MixedToPointer(value)))
            : plugin.SetFloatParameter(index, MixedToFloat(value));
    // Only FF_FAIL counts as a refusal. The setters in CFFGLPlugin answer exactly that, so a
    // plugin class that declares parameters must override the ones it needs or no instance can be
    // made.
    if (answer == FF_FAIL) return false;
  }
  return true;
}

// InitGL, releasing what it built when it fails, even by running out of memory.
FFUInt32 InitGLOrRelease(CFFGLPlugin& plugin, const FFGLViewportStruct& viewport) {
  FFUInt32 answer = FF_FAIL;
  try {
    answer = plugin.InitGL(viewport);
  } catch (...) {
    // DeInitGL can run here after InitGL has done only part of its work, so an override must cope
    // with objects that were never created. The exception then goes on to Dispatch, which turns it
    // into an answer.
    plugin.DeInitGL();
    throw;
  }
  // Here anything other than FF_SUCCESS is a failure, unlike in SetDefaults, where only FF_FAIL
  // is.
  if (answer != FF_SUCCESS) plugin.DeInitGL();
  return answer;
}

FFMixed Instantiate(const Call& call) {
  const PluginRegistration* registration = Registration();
  if (registration == nullptr) return Fail();
  const CFFGLPlugin* prototype = Prototype();
  if (prototype == nullptr) return Fail();

  CFFGLPlugin* slot = nullptr;
  const FFUInt32 made = registration->factory(&slot);
  // Ownership is taken before the factory's answer is looked at, so each early return below
  // deletes the instance, even when the factory filled the slot and still reported failure.
  std::unique_ptr<CFFGLPlugin> plugin(slot);
  if (made == FF_FAIL || plugin == nullptr) return Fail();
  plugin->SetSelfReference(plugin.get());

  // Defaults are set before InitGL, so InitGL already sees every parameter at its registered
  // value, and the setters run before this instance has any OpenGL objects.
  if (!SetDefaults(*prototype, *plugin)) return Fail();
  // This has to precede InitGL, which may call functions that the loader must fetch first.
  if (!GlLoaderReady()) return Fail();
  if (InitGLOrRelease(*plugin, call.Arg<const FFGLViewportStruct>()) != FF_SUCCESS) return Fail();
  // The instance is listed only once it is fully set up, so no other code can reach a half-built
  // one. Inserting can run out of memory, so the smart pointer lets go only afterwards.
  AddLiveInstance(plugin.get());
  return MixedFromPointer(plugin.release());
}

FFMixed Deinstantiate(const Call& call) {
  CFFGLPlugin* plugin = call.target;
  // Teardown runs in the reverse order of use: disconnect if still connected, release the OpenGL
  // objects, leave the live list, delete. The answers of Disconnect and DeInitGL are not looked
  // at, so the instance goes away in any case.
  if (plugin->IsConnected()) {
    plugin->Disconnect();
    plugin->SetConnected(false);
  }
  plugin->DeInitGL();
  // This must come before the delete: once the memory is free, a new instance on another thread
  // may get the same address, and removing it later would strike that one from the list.
  RemoveLiveInstance(plugin);
  delete plugin;
  return Success();
}

FFMixed SetTime(const Call& call) { return MixedFromUInt(call.target->SetTime(call.Arg<const double>())); }

FFMixed Connect(const Call& call) {
  const FFUInt32 answer = call.target->Connect();
  // The flag follows only a successful change. ProcessFrame reads it to decide whether to connect,
  // and Deinstantiate to decide whether to disconnect.
  if (answer == FF_SUCCESS) call.target->SetConnected(true);
  return MixedFromUInt(answer);
}

FFMixed Disconnect(const Call& call) {
  const FFUInt32 answer = call.target->Disconnect();
  if (answer == FF_SUCCESS) call.target->SetConnected(false);
  return MixedFromUInt(answer);
}

FFMixed Resize(const Call& call) {
  return MixedFromUInt(call.target->Resize(call.Arg<const FFGLViewportStruct>()));
}

FFMixed BeatInfo(const Call& call) {
  const auto& arg = call.Arg<const BeatArg>();
  call.target->SetBeatInfo(arg.bpm, arg.barPhase);
  return Success();
}

FFMixed HostInfo(const Call& call) {
  const auto& arg = call.Arg<const HostInfoArg>();
  call.target->SetHostInfo(arg.name, arg.version);
  return Success();
}

FFMixed SampleRate(const Call& call) {
  // The rate is the input value itself, not a record, so a null check would wrongly turn away a
  // rate of 0; the table row therefore has needsRecord false.
  call.target->SetSampleRate(static_cast<std::int32_t>(call.Index()));
  return Success();
}

FFMixed Thumbnail(const Call& call) {
  auto& arg = call.Arg<ThumbnailArg>();
  // No thumbnail is offered: the size is cleared so that the host does not read its own old
  // numbers as an answer, and the pixel buffer stays untouched.
  arg.width = 0;
  arg.height = 0;
  return Fail();
}

FFMixed ParamEvents(const Call& call) {
  auto& arg = call.Arg<EventListArg>();
  // A host can ask in two steps. With events null it learns how many are pending and nothing is
  // taken; with a buffer, numEvents goes in as the room available and comes back as the count that
  // TakePendingEvents answers.
  FFUInt32 count = call.target->PendingEventCount();
  if (arg.events != nullptr) count = call.target->TakePendingEvents(arg.events, arg.numEvents);
  arg.numEvents = count;
  return Success();
}

FFMixed EnableCapability(const Call& call) {
  if (call.Index() == FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION) {
    const CFFGLPlugin* prototype = Prototype();
    if (prototype != nullptr && prototype->Cap16Supported()) call.target->EnableCap16();
  }
  return Fail();
}

// Who answers a code.
enum class Target {
  kNone,                 // the instance argument is not read
  kPrototype,            // the prototype, made on demand
  kInstanceOrPrototype,  // the named instance, else the prototype
  kInstance,             // the named instance; none named answers the failure value
};

// What a code answers when its prototype cannot be made or memory runs out.
enum class Fallback { kFail, kNull, kZero };

// One row per function code. A new code needs a number in FFFunctionCode, a handler and a row
// here; needsRecord must be true when the handler calls Arg, and the target must not be kNone when
// it uses call.target.
struct CodeEntry {
  FFUInt32 code;
  Target target;
  bool needsRecord;  // the input value points at a record; null answers the failure value
  Fallback fallback;
  FFMixed (*handler)(const Call& call);
};

constexpr Target kNone = Target::kNone;
constexpr Target kProto = Target::kPrototype;
constexpr Target kEither = Target::kInstanceOrPrototype;
constexpr Target kInst = Target::kInstance;
constexpr Fallback kFail = Fallback::kFail;
constexpr Fallback kNull = Fallback::kNull;

// Codes that answer a text use kNull, because the failure bits would look like a usable address to
// the host. The separator count uses kZero, so a host that gets no prototype sees a list with
// nothing in it.
constexpr CodeEntry kCodes[] = {
    {FF_GET_INFO, kNone, false, kFail, GetInfo},
    {FF_DEINITIALISE, kNone, false, kFail, Deinitialise},
    {FF_GET_NUM_PARAMETERS, kProto, false, kFail, ParamCount},
    {FF_GET_PARAMETER_NAME, kProto, false, kNull, ParamName},
    {FF_GET_PARAMETER_DEFAULT, kProto, false, kFail, ParamDefault},
    {FF_GET_PARAMETER_DISPLAY, kInst, false, kNull, ParamDisplay},
    {FF_SET_PARAMETER, kInst, true, kFail, SetParameter},
    {FF_GET_PARAMETER, kInst, false, kFail, GetParameter},
    {FF_GET_PLUGIN_CAPS, kProto, false, kFail, Capability},
    {FF_GET_EXTENDED_INFO, kNone, false, kFail, GetExtendedInfo},
    {FF_GET_PARAMETER_TYPE, kProto, false, kFail, ParamType},
    {FF_GET_INPUT_STATUS, kInst, false, kFail, InputStatus},
    {FF_PROCESS_OPENGL, kInst, true, kFail, ProcessFrame},
    {FF_INSTANTIATE_GL, kNone, true, kFail, Instantiate},
    {FF_DEINSTANTIATE_GL, kInst, false, kFail, Deinstantiate},
    {FF_SET_TIME, kInst, true, kFail, SetTime},
    {FF_CONNECT, kInst, false, kFail, Connect},
    {FF_DISCONNECT, kInst, false, kFail, Disconnect},
    {FF_RESIZE, kInst, true, kFail, Resize},
    {FF_GET_NUM_ELEMENTS, kEither, false, kFail, ElementCount},
    {FF_GET_PARAM_USAGE, kProto, false, kFail, ParamUsage},
    {FF_GET_SHORT_NAME, kProto, false, kNull, ShortName},
    {FF_INITIALISE_V2, kNone, false, kFail, Initialise},
    {FF_GET_ELEMENT_NAME, kEither, true, kNull, ElementName},
    {FF_GET_ELEMENT_VALUE, kEither, true, kFail, ElementValue},
    {FF_SET_ELEMENT_VALUE, kInst, true, kFail, SetElementValue},
    {FF_SET_BEAT_INFO, kInst, true, kFail, BeatInfo},
    {FF_SET_HOST_INFO, kInst, true, kFail, HostInfo},
    {FF_SET_SAMPLE_RATE, kInst, false, kFail, SampleRate},
    {FF_GET_RANGE, kProto, true, kFail, ParamRange},
    {FF_GET_THUMBNAIL, kNone, true, kFail, Thumbnail},
    {FF_GET_NUM_FILE_EXTENSIONS, kProto, false, kFail, ExtensionCount},
    {FF_GET_FILE_EXTENSION, kProto, true, kNull, Extension},
    {FF_GET_PARAMETER_VISIBILITY, kEither, false, kFail, ParamVisible},
    {FF_GET_PARAMETER_EVENTS, kInst, true, kFail, ParamEvents},
    {FF_GET_NUM_ELEMENT_SEPARATORS, kProto, false, Fallback::kZero, MarkerCount},
    {FF_GET_ELEMENT_SEPARATOR, kProto, true, kFail, Marker},
    {FF_ENABLE_PLUGIN_CAP, kInst, false, kFail, EnableCapability},
    {FF_GET_PARAMETER_GROUP, kProto, true, kFail, ParamGroup},
    {FF_GET_PARAMETER_DISPLAY_NAME, kInst, true, kFail, ParamDisplayName},
};

const CodeEntry* FindCode(FFUInt32 code) {
  // The first match wins, so a second row for the same code would never be reached.
  for (const CodeEntry& entry : kCodes) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

FFMixed FallbackAnswer(Fallback fallback) {
  switch (fallback) {
    case Fallback::kNull:
      return MixedFromPointer(nullptr);
    case Fallback::kZero:
      return MixedFromUInt(0);
    case Fallback::kFail:
      break;
  }
  return Fail();
}

FFMixed Answer(const CodeEntry& entry, FFMixed input, CFFGLPlugin* instance) {
  // This check and the next ignore the fallback column: FF_GET_ELEMENT_NAME with a null record
  // gets the failure value, not null.
  if (entry.needsRecord && MixedToPointer(input) == nullptr) return Fail();
  if (entry.target == Target::kInstance && instance == nullptr) return Fail();
  // A named instance that code 18 did not hand out is never called through.
  const bool takesInstance = entry.target == Target::kInstance || entry.target == Target::kInstanceOrPrototype;
  // The lookup compares addresses only, so it can be done on a pointer that leads nowhere. Its
  // lock is released on return, so the host must not destroy an instance while another thread is
  // still calling it.
  if (takesInstance && instance != nullptr && !IsLiveInstance(instance)) return FallbackAnswer(entry.fallback);
  CFFGLPlugin* target = instance;
  // For kPrototype codes any instance the host passed is replaced here, which is why it needs no
  // lookup above.
  if (entry.target == Target::kPrototype || (entry.target == Target::kInstanceOrPrototype && !instance)) {
    target = Prototype();
    if (target == nullptr) return FallbackAnswer(entry.fallback);
  }
  return entry.handler(Call{input, target});
}

}  // namespace

FFMixed Dispatch(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID) {
  const CodeEntry* entry = FindCode(functionCode);
  // A number without a row is answered here, before the instance or the input is looked at.
  if (entry == nullptr) return Fail();
  try {
    return Answer(*entry, inputValue, static_cast<CFFGLPlugin*>(instanceID));
  } catch (...) {
    // Nothing may unwind into the host; only memory exhaustion can get here.
    return entry->fallback == Fallback::kNull ? MixedFromPointer(nullptr) : Fail();
  }
}
