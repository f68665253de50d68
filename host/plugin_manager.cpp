/*
 * Keeps a list of parameter records and answers questions about them by parameter index. The
 * Declare methods append records, the Set methods change them afterwards, and the query methods
 * read them back, so a parameter has to be declared before anything else can reach it. Calls that
 * take an index go through FindParam, a linear search, and each has its own answer for an index
 * that was not declared. Pending events are the one piece of state a read-out consumes:
 * TakePendingEvents clears what it reports.
 */
#include "host/plugin_manager.h"

#include <utility>

namespace {

// The record every declaration starts from: usage 0, visible, range 0 to 1, empty lists.
ParamRecord NewRecord(FFUInt32 index, const char* name, FFUInt32 type) {
  // Members not assigned here keep the initialisers of ParamRecord. The name is copied into a
  // std::string, so it must not be null, but the caller's buffer may go away afterwards.
  ParamRecord record;
  record.index = index;
  record.name = name;
  record.type = type;
  return record;
}

}  // namespace

CFFGLPluginManager::CFFGLPluginManager(bool supportsCap16) : cap16Supported_(supportsCap16) {}

CFFGLPluginManager::~CFFGLPluginManager() = default;

// Does not look for an existing record with the same index. A second declaration is appended and
// counted by ParamCount, but FindParam keeps finding the first.
void CFFGLPluginManager::DeclareParam(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue) {
  ParamRecord record = NewRecord(index, name, type);
  // Only this type is clamped: a default of 1.7 is stored as 1 and -0.2 as 0, while other types
  // keep the value as given.
  if (type == FF_TYPE_STANDARD) {
    // Comparisons leave a NaN default as it is.
    if (defaultValue > 1.0f) defaultValue = 1.0f;
    if (defaultValue < 0.0f) defaultValue = 0.0f;
  }
  record.defaultValue = defaultValue;
  // Gives the parameter one element, so ElementCount answers 1. That element has an empty name and
  // value 0, not the default value.
  record.elements.resize(1);
  // Appending may move the whole vector, so pointers from FindParam, and the texts handed out by
  // queries, must not be kept across a declaration.
  records_.push_back(std::move(record));
}

void CFFGLPluginManager::DeclareBoolParam(FFUInt32 index, const char* name, FFUInt32 type, bool on) {
  ParamRecord record = NewRecord(index, name, type);
  record.defaultValue = on ? 1.0f : 0.0f;
  // Unlike the other declarations, this one adds no elements: ElementCount answers 0 and
  // SetElement has no effect on it.
  records_.push_back(std::move(record));
}

void CFFGLPluginManager::DeclareTextParam(FFUInt32 index, const char* name, FFUInt32 type,
                                          const char* defaultText) {
  ParamRecord record = NewRecord(index, name, type);
  // Copied into a std::string, so the text must not be null; pass an empty string for no default.
  record.defaultText = defaultText;
  record.elements.resize(1);
  records_.push_back(std::move(record));
}

void CFFGLPluginManager::DeclareOptionParam(FFUInt32 index, const char* name, FFUInt32 count,
                                            float defaultValue) {
  ParamRecord record = NewRecord(index, name, FF_TYPE_OPTION);
  record.defaultValue = defaultValue;
  // Elements start with an empty name and value 0 until SetElement fills them. With a count of 3,
  // the valid element numbers are 0 to 2.
  record.elements.resize(count);
  records_.push_back(std::move(record));
}

void CFFGLPluginManager::SetElement(FFUInt32 index, FFUInt32 element, const char* name, float value) {
  ParamRecord* record = FindParam(index);
  if (record == nullptr || element >= record->elements.size()) return;
  record->elements[element].name = name;
  record->elements[element].value = value;
}

void CFFGLPluginManager::SetRange(FFUInt32 index, float minimum, float maximum) {
  ParamRecord* record = FindParam(index);
  if (record == nullptr) return;
  record->minimum = minimum;
  record->maximum = maximum;
}

void CFFGLPluginManager::SetGroup(FFUInt32 index, const std::string& group) {
  ParamRecord* record = FindParam(index);
  if (record != nullptr) record->group = group;
}

// Returns the first record with this index, which need not be its position in the list. The
// pointer lets the caller edit the record in place and is good until the next declaration.
ParamRecord* CFFGLPluginManager::FindParam(FFUInt32 index) {
  for (ParamRecord& record : records_) {
    if (record.index == index) return &record;
  }
  return nullptr;
}

const ParamRecord* CFFGLPluginManager::FindParam(FFUInt32 index) const {
  for (const ParamRecord& record : records_) {
    if (record.index == index) return &record;
  }
  return nullptr;
}

void CFFGLPluginManager::SetMinimumInputs(std::int32_t count) { minimumInputs_ = count; }

void CFFGLPluginManager::SetMaximumInputs(std::int32_t count) { maximumInputs_ = count; }

// The number of records, not the highest index plus one: indexes 0, 1 and 5 give 3.
FFUInt32 CFFGLPluginManager::ParamCount() const { return static_cast<FFUInt32>(records_.size()); }

// The pointer refers to the record's own string, so it lasts only while the record stays in place
// and its name is unchanged.
const char* CFFGLPluginManager::ParamName(FFUInt32 index) const {
  const ParamRecord* record = FindParam(index);
  return record != nullptr ? record->name.c_str() : nullptr;
}

FFUInt32 CFFGLPluginManager::ParamType(FFUInt32 index) const {
  const ParamRecord* record = FindParam(index);
  return record != nullptr ? record->type : FF_FAIL;
}

// The answer takes one of three forms: FF_FAIL for an absent index, a pointer to the stored text
// for text types, and a float for the rest. The caller has to know the type to read it correctly.
FFMixed CFFGLPluginManager::ParamDefault(FFUInt32 index) const {
  const ParamRecord* record = FindParam(index);
  if (record == nullptr) return MixedFromUInt(FF_FAIL);
  if (IsTextType(record->type)) return MixedFromPointer(record->defaultText.c_str());
  return MixedFromFloat(record->defaultValue);
}

// An absent index answers FF_FAIL, not 0, so check for it before using the answer as a loop bound.
FFUInt32 CFFGLPluginManager::ElementCount(FFUInt32 index) const {
  const ParamRecord* record = FindParam(index);
  return record != nullptr ? static_cast<FFUInt32>(record->elements.size()) : FF_FAIL;
}

const char* CFFGLPluginManager::ElementName(FFUInt32 index, FFUInt32 element) const {
  const ParamRecord* record = FindParam(index);
  if (record == nullptr || element >= record->elements.size()) return nullptr;
  return record->elements[element].name.c_str();
}

FFUInt32 CFFGLPluginManager::ElementValue(FFUInt32 index, FFUInt32 element) const {
  const ParamRecord* record = FindParam(index);
  if (record == nullptr || element >= record->elements.size()) return FF_FAIL;
  // The float travels through FFMixed instead of a numeric cast, which would cut 0.5 down to 0.
  return MixedToUInt(MixedFromFloat(record->elements[element].value));
}

FFUInt32 CFFGLPluginManager::SetElementValue(FFUInt32 index, FFUInt32 element, float value) {
  ParamRecord* record = FindParam(index);
  if (record == nullptr || element >= record->elements.size()) return FF_FAIL;
  // Stored as given, without clamping; the record's defaultValue stays as declared.
  record->elements[element].value = value;
  return FF_SUCCESS;
}

FFUInt32 CFFGLPluginManager::ParamUsage(FFUInt32 index) const {
  const ParamRecord* record = FindParam(index);
  return record != nullptr ? record->usage : FF_FAIL;
}

FFUInt32 CFFGLPluginManager::ParamVisible(FFUInt32 index) const {
  const ParamRecord* record = FindParam(index);
  if (record == nullptr) return FF_FAIL;
  return record->visible ? 1u : 0u;
}

// Both outputs are written in every case. An absent index gets 0 to 1, the same range a new record
// has.
void CFFGLPluginManager::ParamRange(FFUInt32 index, float& minimum, float& maximum) const {
  const ParamRecord* record = FindParam(index);
  minimum = record != nullptr ? record->minimum : 0.0f;
  maximum = record != nullptr ? record->maximum : 1.0f;
}

// Answers 0 for an absent index, so a loop over the extensions simply does not run; MarkerCount
// does the same.
FFUInt32 CFFGLPluginManager::ExtensionCount(FFUInt32 index) const {
  const ParamRecord* record = FindParam(index);
  return record != nullptr ? static_cast<FFUInt32>(record->extensions.size()) : 0u;
}

const char* CFFGLPluginManager::Extension(FFUInt32 index, FFUInt32 n) const {
  const ParamRecord* record = FindParam(index);
  if (record == nullptr || n >= record->extensions.size()) return nullptr;
  return record->extensions[n].c_str();
}

FFUInt32 CFFGLPluginManager::MarkerCount(FFUInt32 index) const {
  const ParamRecord* record = FindParam(index);
  return record != nullptr ? static_cast<FFUInt32>(record->markers.size()) : 0u;
}

FFUInt32 CFFGLPluginManager::Marker(FFUInt32 index, FFUInt32 n) const {
  const ParamRecord* record = FindParam(index);
  if (record == nullptr || n >= record->markers.size()) return FF_FAIL;
  return record->markers[n];
}

// Returns a copy, which stays valid whatever later happens to the record. An absent index and a
// record without a group both give an empty string.
std::string CFFGLPluginManager::ParamGroup(FFUInt32 index) const {
  const ParamRecord* record = FindParam(index);
  return record != nullptr ? record->group : std::string();
}

std::string CFFGLPluginManager::ParamDisplayName(FFUInt32 index) const {
  const ParamRecord* record = FindParam(index);
  return record != nullptr ? record->displayName : std::string();
}

// Counts parameters with something pending, not single flags: one record with two flags set adds
// 1.
FFUInt32 CFFGLPluginManager::PendingEventCount() const {
  FFUInt32 count = 0;
  for (const ParamRecord& record : records_) {
    if (record.pendingEvents != 0) ++count;
  }
  return count;
}

// Reports in declaration order and returns the number of entries written. With three records
// pending and a capacity of 2, it returns 2 and leaves the third for the next call.
FFUInt32 CFFGLPluginManager::TakePendingEvents(EventEntry* list, FFUInt32 capacity) {
  FFUInt32 count = 0;
  for (ParamRecord& record : records_) {
    // Tested before any write, so the list is never overrun and a capacity of 0 leaves it
    // untouched.
    if (count == capacity) break;
    if (record.pendingEvents == 0) continue;
    list[count].parameterNumber = record.index;
    list[count].eventFlags = record.pendingEvents;
    // Cleared only once copied to the list, so events that did not fit are kept.
    record.pendingEvents = 0;
    ++count;
  }
  return count;
}
