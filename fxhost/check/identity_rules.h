// What fxhost check decides from a plugin's identity records, capabilities and log texts, apart
// from the plugin: each judge takes what was read and answers the findings (empty: the promise
// holds).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fxhost/check/check_row.h"
#include "host/ffgl_records.h"

namespace fxhost {

// Code 13's record with its texts read (nullopt for a null pointer).
struct ExtendedInfoSeen {
  FFUInt32 pluginMajor = 0;
  FFUInt32 pluginMinor = 0;
  std::optional<std::string> description;
  std::optional<std::string> about;
  FFUInt32 freeDataSize = 0;
  bool freeDataNull = true;
};

// Code 10's answers for the capabilities hosts ask about, beside the plugin's type.
struct CapabilitiesSeen {
  FFUInt32 type = FF_EFFECT;
  FFUInt32 openGl = 0;         // capability 5
  FFUInt32 minimumInputs = 0;  // capability 10
  FFUInt32 maximumInputs = 0;  // capability 11
};

// The most inputs a frame of any host carries.
constexpr FFUInt32 kMostInputs = 16;

// Code 0's record (nullopt: code 0 answered null).
Findings JudgeIdentity(const std::optional<PluginInfoStruct>& info);
// Code 13's record (nullopt: code 13 answered null).
Findings JudgeExtendedInfo(const std::optional<ExtendedInfoSeen>& extended);
Findings JudgeCapabilities(const CapabilitiesSeen& seen);
// The texts the log callback received while it was registered, and how many came after the host
// took it back (SetLogCallback with null).
Findings JudgeLog(const std::vector<std::string>& logged, size_t loggedAfterNull);

}  // namespace fxhost
