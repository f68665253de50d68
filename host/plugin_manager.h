// The parameter registry: what a host may learn about an instance's parameters without
// touching their live values, plus the input-count limits and capability flags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/ffgl_records.h"

// One entry of a parameter's element list; its number is its position in ParamRecord::elements.
struct ParamElement {
  std::string name;
  float value = 0.0f;
};

// Everything known about one parameter. The manager has no setters for displayName, markers,
// usage, visible, extensions or pendingEvents, so those are changed through the pointer that the
// non-const FindParam returns.
struct ParamRecord {
  // The key used for lookups. It is independent of the record's position, and nothing enforces
  // that it is unique.
  FFUInt32 index = 0;
  std::string name;
  std::string displayName;
  FFUInt32 type = 0;
  std::vector<ParamElement> elements;
  std::vector<FFUInt32> markers;
  FFUInt32 usage = 0;
  bool visible = true;
  float minimum = 0.0f;
  float maximum = 1.0f;
  // Answered by ParamDefault for types that are not text; text types answer defaultText instead.
  float defaultValue = 0.0f;
  std::string defaultText;
  std::vector<std::string> extensions;
  // Zero means nothing to report. TakePendingEvents hands over the whole value and resets it to
  // zero.
  std::uint64_t pendingEvents = 0;
  std::string group;
};

// Owns the parameter records and hands out raw pointers into them, so the manager must outlive any
// name, text or record pointer taken from it.
class CFFGLPluginManager {
 public:
  explicit CFFGLPluginManager(bool supportsCap16);
  // Virtual, so that a derived object can be deleted through a pointer to this class.
  virtual ~CFFGLPluginManager();

  CFFGLPluginManager(const CFFGLPluginManager&) = delete;
  CFFGLPluginManager& operator=(const CFFGLPluginManager&) = delete;

  // Declarations: each appends one complete record under the given index.
  void DeclareParam(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue);
  void DeclareBoolParam(FFUInt32 index, const char* name, FFUInt32 type, bool on);
  void DeclareTextParam(FFUInt32 index, const char* name, FFUInt32 type, const char* defaultText);
  void DeclareOptionParam(FFUInt32 index, const char* name, FFUInt32 count, float defaultValue);

  // Changes to a declared record; an absent index changes nothing.
  void SetElement(FFUInt32 index, FFUInt32 element, const char* name, float value);
  void SetRange(FFUInt32 index, float minimum, float maximum);
  void SetGroup(FFUInt32 index, const std::string& group);
  // Null when the index is absent. A declaration may invalidate the pointer, so look the record up
  // again afterwards.
  ParamRecord* FindParam(FFUInt32 index);
  const ParamRecord* FindParam(FFUInt32 index) const;
  void SetMinimumInputs(std::int32_t count);
  void SetMaximumInputs(std::int32_t count);

  // Queries answered to the host; see each for its answer on an absent index.
  FFUInt32 ParamCount() const;
  const char* ParamName(FFUInt32 index) const;
  FFUInt32 ParamType(FFUInt32 index) const;
  FFMixed ParamDefault(FFUInt32 index) const;
  FFUInt32 ElementCount(FFUInt32 index) const;
  const char* ElementName(FFUInt32 index, FFUInt32 element) const;
  FFUInt32 ElementValue(FFUInt32 index, FFUInt32 element) const;
  FFUInt32 SetElementValue(FFUInt32 index, FFUInt32 element, float value);
  FFUInt32 ParamUsage(FFUInt32 index) const;
  FFUInt32 ParamVisible(FFUInt32 index) const;
  void ParamRange(FFUInt32 index, float& minimum, float& maximum) const;
  FFUInt32 ExtensionCount(FFUInt32 index) const;
  const char* Extension(FFUInt32 index, FFUInt32 n) const;
  FFUInt32 MarkerCount(FFUInt32 index) const;
  FFUInt32 Marker(FFUInt32 index, FFUInt32 n) const;
  std::string ParamGroup(FFUInt32 index) const;
  std::string ParamDisplayName(FFUInt32 index) const;
  FFUInt32 PendingEventCount() const;
  // The list must have room for capacity entries. PendingEventCount gives the size needed to take
  // everything in one call.
  FFUInt32 TakePendingEvents(EventEntry* list, FFUInt32 capacity);

  std::int32_t MinimumInputs() const { return minimumInputs_; }
  std::int32_t MaximumInputs() const { return maximumInputs_; }
  bool Cap5Flag() const { return cap5_; }
  bool Cap16Supported() const { return cap16Supported_; }
  FFUInt32 Cap16Enabled() const { return cap16Enabled_; }
  // One-way: no method here sets the flag back to 0.
  void EnableCap16() { cap16Enabled_ = 1; }

 private:
  // In declaration order, which is also the order in which events are reported.
  std::vector<ParamRecord> records_;
  std::int32_t minimumInputs_ = 0;
  std::int32_t maximumInputs_ = 0;
  bool cap5_ = true;
  // Has no initialiser because the only constructor always sets it.
  bool cap16Supported_;
  FFUInt32 cap16Enabled_ = 0;
};
