// The plugin's registration: identity records the host reads in place, the description and
// about texts they point at, and the factory that makes every instance.
#pragma once

#include <cstddef>
#include <string>

#include "host/ffgl_records.h"

class CFFGLPlugin;

// Stores a new instance in *slot and answers 0; FF_FAIL or a slot left null is a failure.
using PluginFactory = FFUInt32 (*)(CFFGLPlugin** slot);
// Optional hooks run when the prototype is needed and at code 2; a non-zero initialise
// answer stops the prototype from being made.
using PluginHook = FFUInt32 (*)();

struct PluginRegistration {
  PluginRegistration() = default;
  // The extended info points into the record's own texts, so a copy would point into another.
  PluginRegistration(const PluginRegistration&) = delete;
  PluginRegistration& operator=(const PluginRegistration&) = delete;

  PluginInfoStruct info{};
  PluginExtendedInfoStruct extendedInfo{};
  std::string about;
  std::string description;
  PluginFactory factory = nullptr;
  PluginHook initialise = nullptr;
  PluginHook deinitialise = nullptr;
};

// Fills the library's registration record and makes it the registration. Answers false and
// leaves the registration unset when the description or about text is null or memory runs out.
bool RegisterPlugin(PluginFactory factory, const char* uniqueId, const char* name, FFUInt32 apiMajor,
                    FFUInt32 apiMinor, FFUInt32 pluginMajor, FFUInt32 pluginMinor, FFUInt32 pluginType,
                    const char* description, const char* about, FFUInt32 freeDataSize, void* freeData,
                    PluginHook initialise, PluginHook deinitialise);

// The registration, or null while none has been made.
const PluginRegistration* Registration();

// Copies text into a fixed-width field: zero-filled, at most width characters, stopping after
// the terminating zero; a text of width characters or more leaves no terminator.
void CopyFixedWidth(char* field, std::size_t width, const char* text);
