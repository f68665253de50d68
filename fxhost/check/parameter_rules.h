// What fxhost check decides from a plugin's parameter descriptions and values, apart from the
// plugin: what was read goes in, the findings come out (empty: the promise holds).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fxhost/check/check_row.h"
#include "host/ffgl_records.h"

namespace fxhost {

// Far more than plugins describe, far less than would take all memory or time: a plugin that
// claims more is told so, and only this many are read.
constexpr FFUInt32 kMostParams = 1000;
constexpr FFUInt32 kMostOptions = 1000;

// One parameter as the description codes answer for it.
struct ParamSeen {
  FFUInt32 index = 0;
  std::optional<std::string> name;         // code 5; nullopt for null
  FFUInt32 type = 0;                       // code 15
  float defaultValue = 0.0f;               // code 6, float-valued types
  std::optional<std::string> defaultText;  // code 6, text types
  float minimum = 0.0f;                    // code 41
  float maximum = 1.0f;
  // Option parameters: code 31's count, and the names (code 35) and values (code 36) of the
  // first kMostOptions options.
  FFUInt32 optionCount = 0;
  std::vector<std::optional<std::string>> optionNames;
  std::vector<float> optionValues;
  FFUInt32 groupAnswer = FF_SUCCESS;  // code 50
  std::string group;                  // up to its first zero
  bool groupOverran = false;          // code 50 wrote past the capacity the host gave
};

struct ParamsSeen {
  FFUInt32 count = 0;             // code 4
  std::vector<ParamSeen> params;  // the first kMostParams of them
};

// A value of either kind: text for the text types, a number for the others.
struct ParamValue {
  float number = 0.0f;
  std::optional<std::string> text;
};

// One parameter's values through two instances: what a new instance reads (code 9), what was
// sent to it (code 8) and read back, and what the other instance reads before and after.
struct ValueSeen {
  FFUInt32 index = 0;
  std::string label;  // "parameter 2 "Amount""
  bool textType = false;
  float span = 1.0f;  // maximum - minimum, the scale of a number's tolerance
  ParamValue expectedStart;
  ParamValue start;
  ParamValue sent;
  FFUInt32 sendAnswer = FF_SUCCESS;
  ParamValue readBack;
  ParamValue otherBefore;
  ParamValue otherAfter;
};

bool IsKnownParamType(FFUInt32 type);
// Types whose value is a number between the range's minimum and maximum.
bool IsRangedType(FFUInt32 type);

// "parameter 2 "Amount"", or "parameter 2" when it has no name.
std::string ParamLabel(const ParamSeen& param);

Findings JudgeParamNames(const ParamsSeen& seen);
Findings JudgeParamDefaults(const ParamsSeen& seen);
Findings JudgeOptions(const ParamsSeen& seen);
Findings JudgeGroups(const ParamsSeen& seen);
Findings JudgeValues(const std::vector<ValueSeen>& values);

// The option whose position or value (code 36) the default names, or -1.
int DefaultOption(const ParamSeen& param);

}  // namespace fxhost
