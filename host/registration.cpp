/*
 * Holds the library's one registration record and the pointer through which the rest of the
 * program reads it. RegisterPlugin copies the texts, fills the record in place and sets the
 * pointer last, so Registration answers null until a first registration has succeeded. The record
 * lives in static storage because its extended info points into its own strings.
 */
#include "host/registration.h"

#include <cstring>

namespace {

// Constant-initialised, so a registration made by another file's static initialiser finds it
// ready whatever the order of initialisation.
const PluginRegistration* g_registration = nullptr;

// Built on first use for the same reason.
PluginRegistration& RecordStorage() {
  static PluginRegistration record;
  return record;
}

}  // namespace

// With a width of 4, "AB" becomes A, B and two zeros, while "ABCD" fills the field with no
// terminator. Null text leaves all zeros.
void CopyFixedWidth(char* field, std::size_t width, const char* text) {
  std::memset(field, 0, width);
  if (text == nullptr) return;
  for (std::size_t i = 0; i < width && text[i] != '\0'; ++i) field[i] = text[i];
}

bool RegisterPlugin(PluginFactory factory, const char* uniqueId, const char* name, FFUInt32 apiMajor,
                    FFUInt32 apiMinor, FFUInt32 pluginMajor, FFUInt32 pluginMinor, FFUInt32 pluginType,
                    const char* description, const char* about, FFUInt32 freeDataSize, void* freeData,
                    PluginHook initialise, PluginHook deinitialise) {
  // Runs during the library's static initialisation, where an exception would end the host.
  if (description == nullptr || about == nullptr) return false;
  // The copies that may run out of memory are made into locals first, so a failure leaves the
  // record untouched.
  std::string aboutText;
  std::string descriptionText;
  try {
    aboutText = about;
    descriptionText = description;
  } catch (...) {
    return false;
  }
  PluginRegistration& record = RecordStorage();
  record.about.swap(aboutText);
  record.description.swap(descriptionText);
  record.factory = factory;
  record.initialise = initialise;
  record.deinitialise = deinitialise;

  record.info.APIMajorVersion = apiMajor;
  record.info.APIMinorVersion = apiMinor;
  CopyFixedWidth(record.info.PluginName, sizeof record.info.PluginName, name);
  CopyFixedWidth(record.info.PluginUniqueID, sizeof record.info.PluginUniqueID, uniqueId);
  record.info.PluginType = pluginType;

  record.extendedInfo.PluginMajorVersion = pluginMajor;
  record.extendedInfo.PluginMinorVersion = pluginMinor;
  // Taken after the swaps, since swapping can change where a string's characters are stored.
  record.extendedInfo.Description = record.description.c_str();
  record.extendedInfo.About = record.about.c_str();
  record.extendedInfo.FreeDataSize = freeDataSize;
  // Only the pointer is kept, so the data must outlive the registration.
  record.extendedInfo.FreeData = freeData;

  g_registration = &record;
  return true;
}

const PluginRegistration* Registration() { return g_registration; }
