// A loaded FFGL plugin file: the library, the two exported entry points, and one typed call per
// plugMain function code over the byte-exact records of host/ffgl_records.h. Calls answer
// exactly what the plugin answers; nothing here interprets or retries.
#pragma once

#include <string>

#include "fxhost/platform/shared_library.h"
#include "host/ffgl_records.h"

namespace fxhost {

using PlugMainFunction = FFMixed (*)(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instance);
using SetLogCallbackFunction = void (*)(FFLogCallback callback);

class PluginLibrary {
 public:
  PluginLibrary() = default;
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Loads the file and resolves plugMain and SetLogCallback. On failure nothing stays loaded
  // and *error says what is missing.
  bool Open(const std::string& path, std::string* error);
  // Unloads the file; safe to repeat. Pointers the plugin answered are invalid afterwards.
  void Close();
  bool IsOpen() const { return library_.IsOpen(); }

  // Any code with any input, for callers that need the plain answer.
  FFMixed Call(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instance = nullptr) const;
  void SetLogCallback(FFLogCallback callback) const;

  // Identity and process-wide codes.
  const PluginInfoStruct* Info() const;                  // 0
  FFUInt32 Deinitialise() const;                         // 2
  FFUInt32 Capability(FFUInt32 capability) const;        // 10
  const PluginExtendedInfoStruct* ExtendedInfo() const;  // 13
  FFUInt32 Initialise() const;                           // 34
  FFUInt32 Thumbnail(ThumbnailArg* thumbnail) const;     // 42

  // Parameter descriptions. Queries that may name an instance ask the prototype when it is null.
  FFUInt32 ParamCount() const;                                                   // 4
  const char* ParamName(FFUInt32 index) const;                                   // 5
  float ParamDefault(FFUInt32 index) const;                                      // 6, float types
  const char* ParamDefaultText(FFUInt32 index) const;                            // 6, text types
  FFUInt32 ParamType(FFUInt32 index) const;                                      // 15
  FFUInt32 ElementCount(FFUInt32 index, FFInstanceID instance = nullptr) const;  // 31
  FFUInt32 ParamUsage(FFUInt32 index) const;                                     // 32
  const char* ShortName() const;                                                 // 33
  const char* ElementName(FFUInt32 index, FFUInt32 element, FFInstanceID instance = nullptr) const;  // 35
  // The element value; a failure answer reads as NaN.
  float ElementValue(FFUInt32 index, FFUInt32 element, FFInstanceID instance = nullptr) const;  // 36
  RangeArg ParamRange(FFUInt32 index) const;                                                    // 41
  FFUInt32 ExtensionCount(FFUInt32 index) const;                                                // 43
  const char* Extension(FFUInt32 index, FFUInt32 extension) const;                              // 44
  FFUInt32 ParamVisible(FFUInt32 index, FFInstanceID instance = nullptr) const;                 // 45
  FFUInt32 MarkerCount(FFUInt32 index) const;                                                   // 47
  FFUInt32 Marker(FFUInt32 index, FFUInt32 marker) const;                                       // 48
  std::string ParamGroup(FFUInt32 index) const;                                                 // 50

  // Instances. Instantiate answers null on failure.
  FFInstanceID Instantiate(const FFGLViewportStruct& viewport) const;                                    // 18
  FFUInt32 Deinstantiate(FFInstanceID instance) const;                                                   // 19
  const char* ParamDisplay(FFInstanceID instance, FFUInt32 index) const;                                 // 7
  FFUInt32 SetFloatParam(FFInstanceID instance, FFUInt32 index, float value) const;                      // 8
  FFUInt32 SetTextParam(FFInstanceID instance, FFUInt32 index, const char* text) const;                  // 8
  float GetFloatParam(FFInstanceID instance, FFUInt32 index) const;                                      // 9
  const char* GetTextParam(FFInstanceID instance, FFUInt32 index) const;                                 // 9
  FFUInt32 InputStatus(FFInstanceID instance, FFUInt32 input) const;                                     // 16
  FFUInt32 ProcessFrame(FFInstanceID instance, const ProcessOpenGLStruct* frame) const;                  // 17
  FFUInt32 SetTime(FFInstanceID instance, double time) const;                                            // 20
  FFUInt32 Connect(FFInstanceID instance) const;                                                         // 21
  FFUInt32 Disconnect(FFInstanceID instance) const;                                                      // 22
  FFUInt32 Resize(FFInstanceID instance, const FFGLViewportStruct& viewport) const;                      // 23
  FFUInt32 SetElementValue(FFInstanceID instance, FFUInt32 index, FFUInt32 element, float value) const;  // 37
  FFUInt32 SetBeatInfo(FFInstanceID instance, float bpm, float barPhase) const;                          // 38
  FFUInt32 SetHostInfo(FFInstanceID instance, const char* name, const char* version) const;              // 39
  FFUInt32 SetSampleRate(FFInstanceID instance, FFUInt32 rate) const;                                    // 40
  FFUInt32 ParamEvents(FFInstanceID instance, EventListArg* events) const;                               // 46
  FFUInt32 EnableCapability(FFInstanceID instance, FFUInt32 capability) const;                           // 49
  std::string ParamDisplayName(FFInstanceID instance, FFUInt32 index) const;                             // 51

 private:
  FFUInt32 CallForUInt(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instance = nullptr) const;
  const char* CallForText(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instance = nullptr) const;
  std::string CopyText(FFUInt32 functionCode, FFUInt32 index, FFInstanceID instance) const;

  SharedLibrary library_;
  PlugMainFunction plugMain_ = nullptr;
  SetLogCallbackFunction setLogCallback_ = nullptr;
};

}  // namespace fxhost
