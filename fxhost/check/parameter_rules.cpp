/*
 * Decides which promises about parameters a plugin breaks, working only on records read earlier
 * and never calling the plugin. Each judging function walks its records and returns one sentence
 * per fault, in the order met, so an empty result means that nothing was found. Where a fault
 * makes a later test meaningless, such as a failed count or a broken range, the later test is
 * skipped rather than reported as well. Names of parameters and of options go through the same two
 * helpers, one for faults in a single name and one for names that repeat.
 */
#include "fxhost/check/parameter_rules.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "fxhost/check/plugin_text.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

// Two equal names: the first one's index for each name seen again.
template <typename NameAt>
void FindShared(size_t count, NameAt nameAt, const std::function<void(size_t, size_t)>& shared) {
  // Maps each name to the index that had it first. emplace leaves an existing entry alone, so a
  // name at 0, 2 and 5 reports (0, 2) and (0, 5), not (2, 5). Null and empty names are skipped:
  // JudgeName reports those, and the callbacks can dereference the name they are given an index
  // for.
  std::map<std::string, size_t> first;
  for (size_t i = 0; i < count; ++i) {
    const std::optional<std::string> name = nameAt(i);
    if (!name || name->empty()) continue;
    const auto [found, added] = first.emplace(*name, i);
    if (!added) shared(found->second, i);
  }
}

// Keeps null apart from an empty text, which shows as a pair of quotes.
std::string ValueText(const ParamValue& value, bool textType) {
  if (!textType) return NumberText(value.number);
  return value.text ? Quoted(*value.text) : "no text (null)";
}

// Numbers may differ by 1e-5 of the span, and by 1e-5 at least: a span of 1000 allows 0.01, a span
// of 0.5 allows 0.00001. The absolute value keeps the tolerance positive when a plugin gives a
// maximum below its minimum. A NaN makes the comparison false, so it never counts as equal. Texts
// must match byte for byte, and a null text matches nothing, not even another null.
bool SameValue(const ParamValue& a, const ParamValue& b, bool textType, float span) {
  if (textType) return a.text && b.text && *a.text == *b.text;
  const double tolerance = 1e-5 * std::max(1.0, std::fabs(static_cast<double>(span)));
  return std::fabs(static_cast<double>(a.number) - static_cast<double>(b.number)) <= tolerance;
}

// Adds one finding at most. Null is tested first because the later tests read the text. The
// subject comes in as "parameter 3" or "option 0 of parameter 3", so that one wording serves both.
void JudgeName(const std::string& what, const std::optional<std::string>& name, Findings* findings) {
  if (!name) {
    findings->push_back(what + " has no name (null): hosts show a name and presets store values by it");
  } else if (name->empty()) {
    findings->push_back("the name of " + what +
                        " is empty: hosts show a name and presets store values by it");
  } else if (const std::string fault = TextFault(*name); !fault.empty()) {
    findings->push_back("the name of " + what + ", " + Quoted(*name) + ", " + fault +
                        ": write names in UTF-8");
  }
}

}  // namespace

bool IsKnownParamType(FFUInt32 type) {
  switch (type) {
    case FF_TYPE_BOOLEAN:
    case FF_TYPE_EVENT:
    case FF_TYPE_OPTION:
    case FF_TYPE_FILE:
    case FF_TYPE_TEXT:
      return true;
    default:
      return IsRangedType(type);
  }
}

bool IsRangedType(FFUInt32 type) {
  // The colour types are consecutive, 200 to 203 as the message in JudgeParamDefaults lists them,
  // so one interval covers them.
  return type == FF_TYPE_STANDARD || type == FF_TYPE_RANGED || (type >= FF_TYPE_HUE && type <= FF_TYPE_ALPHA);
}

std::string ParamLabel(const ParamSeen& param) {
  const std::string label = "parameter " + std::to_string(param.index);
  return param.name && !param.name->empty() ? label + " " + Quoted(*param.name) : label;
}

Findings JudgeParamNames(const ParamsSeen& seen) {
  Findings findings;
  // Without a count no parameter was read, so this is the only finding.
  if (seen.count == FF_FAIL)
    return {"code 4 answered the failure value: hosts need the number of parameters"};
  if (seen.count > kMostParams) {
    findings.push_back("code 4 claims " + std::to_string(seen.count) +
                       " parameters: no host shows more than " + std::to_string(kMostParams));
  }
  for (const ParamSeen& param : seen.params)
    JudgeName("parameter " + std::to_string(param.index), param.name, &findings);
  FindShared(
      seen.params.size(), [&](size_t i) { return seen.params[i].name; },
      [&](size_t first, size_t again) {
        findings.push_back("parameters " + std::to_string(seen.params[first].index) + " and " +
                           std::to_string(seen.params[again].index) + " share the name " +
                           Quoted(*seen.params[first].name) +
                           ": hosts and presets find a parameter by its name, so only the first is found");
      });
  return findings;
}

Findings JudgeParamDefaults(const ParamsSeen& seen) {
  Findings findings;
  for (const ParamSeen& param : seen.params) {
    const std::string label = ParamLabel(param);
    // Option parameters match no branch below the unknown types, because their default names an
    // option; JudgeOptions tests it.
    if (!IsKnownParamType(param.type)) {
      findings.push_back(label + " has type " + std::to_string(param.type) +
                         ", which FFGL does not know (boolean 0, event 1, standard 10, option 11, ranged 13, "
                         "file 14, text 100, colour 200 to 203)");
    } else if (IsTextType(param.type)) {
      if (!param.defaultText) {
        findings.push_back(label + " is a text parameter whose default (code 6) is null: point at a text");
      } else if (const std::string fault = TextFault(*param.defaultText, true); !fault.empty()) {
        findings.push_back("the default text of " + label + " " + fault);
      }
    } else if (param.type == FF_TYPE_BOOLEAN || param.type == FF_TYPE_EVENT) {
      if (param.defaultValue != 0.0f && param.defaultValue != 1.0f) {
        findings.push_back(label + " is " + (param.type == FF_TYPE_BOOLEAN ? "a boolean" : "an event") +
                           " whose default is " + NumberText(param.defaultValue) + ", not 0 or 1");
      }
    } else if (IsRangedType(param.type)) {
      const std::string range = NumberText(param.minimum) + " to " + NumberText(param.maximum);
      // The range is judged first, since no default can be placed in a broken one. Equal bounds
      // pass. The test of the default is negated as a whole so that a NaN, for which both
      // comparisons are false, is reported too.
      if (!std::isfinite(param.minimum) || !std::isfinite(param.maximum) || param.minimum > param.maximum) {
        findings.push_back(label + " has the range " + range +
                           " (code 41): give a finite minimum at or below a finite maximum");
      } else if (!(param.defaultValue >= param.minimum && param.defaultValue <= param.maximum)) {
        findings.push_back("the default of " + label + ", " + NumberText(param.defaultValue) +
                           ", lies outside its range " + range +
                           ": hosts show and send values inside the range only");
      }
    }
  }
  return findings;
}

int DefaultOption(const ParamSeen& param) {
  // The position is tried first and needs a whole number: with three options valued 1, 2 and 3, a
  // default of 1 gives option 1, not option 0. Anything else falls through to the values: with 0,
  // 0.5 and 1, a default of 0.5 rounds to 1, differs from it, and is found among the values at
  // index 1. Values must match exactly, and the first match wins. The position stays a double
  // until its bounds are known, so the cast to int cannot overflow.
  const double position = std::round(static_cast<double>(param.defaultValue));
  if (position >= 0.0 && position < static_cast<double>(param.optionNames.size()) &&
      position == static_cast<double>(param.defaultValue)) {
    return static_cast<int>(position);
  }
  const auto value = std::find(param.optionValues.begin(), param.optionValues.end(), param.defaultValue);
  return value == param.optionValues.end() ? -1 : static_cast<int>(value - param.optionValues.begin());
}

Findings JudgeOptions(const ParamsSeen& seen) {
  Findings findings;
  for (const ParamSeen& param : seen.params) {
    if (param.type != FF_TYPE_OPTION) continue;
    const std::string label = ParamLabel(param);
    // Tested before the number is compared with anything, as the failure value is no count.
    if (param.optionCount == FF_FAIL) {
      findings.push_back(label + " is an option parameter whose option count (code 31) is the failure value");
      continue;
    }
    if (param.optionCount == 0) {
      findings.push_back(label +
                         " is an option parameter without options: hosts show an empty list and no value can "
                         "be chosen; give it one option at least");
      continue;
    }
    if (param.optionCount > kMostOptions) {
      findings.push_back(label + " claims " + std::to_string(param.optionCount) +
                         " options (code 31): hosts list every one, and none lists more than " +
                         std::to_string(kMostOptions));
    }
    for (size_t i = 0; i < param.optionNames.size(); ++i)
      JudgeName("option " + std::to_string(i) + " of " + label, param.optionNames[i], &findings);
    FindShared(
        param.optionNames.size(), [&](size_t i) { return param.optionNames[i]; },
        [&](size_t first, size_t again) {
          findings.push_back("options " + std::to_string(first) + " and " + std::to_string(again) + " of " +
                             label + " share the name " + Quoted(*param.optionNames[first]) +
                             ": users and presets choose an option by its name");
        });
    // When more options are claimed than were read, the default may name one that was not read, so
    // it is not judged. The count is at least 1 here, so the subtraction in the message cannot
    // wrap.
    if (param.optionCount <= kMostOptions && DefaultOption(param) < 0) {
      findings.push_back("the default of " + label + " is " + NumberText(param.defaultValue) +
                         ", which is neither the position (0 to " + std::to_string(param.optionCount - 1) +
                         ") nor the value (code 36) of an option");
    }
  }
  return findings;
}

Findings JudgeGroups(const ParamsSeen& seen) {
  Findings findings;
  for (const ParamSeen& param : seen.params) {
    const std::string label = ParamLabel(param);
    // An overrun is judged apart from the answer and the text, so one parameter can yield two
    // findings. A failed answer leaves the text unjudged, and an empty group passes, as TextFault
    // finds nothing in it.
    if (param.groupOverran) {
      findings.push_back("code 50 wrote the group of " + label +
                         " past the end of the host's buffer: write at most the capacity the host gives, "
                         "without a terminator when the text fills it");
    }
    if (param.groupAnswer != FF_SUCCESS) {
      findings.push_back("code 50 answered " + std::to_string(param.groupAnswer) + " for the group of " +
                         label + " with a buffer to fill: answer 0 and copy the group, empty if it has none");
    } else if (const std::string fault = TextFault(param.group); !fault.empty()) {
      findings.push_back("the group of " + label + ", " + Quoted(param.group) + ", " + fault);
    }
  }
  return findings;
}

Findings JudgeValues(const std::vector<ValueSeen>& values) {
  Findings findings;
  for (const ValueSeen& v : values) {
    const auto text = [&](const ParamValue& value) { return ValueText(value, v.textType); };
    if (!SameValue(v.start, v.expectedStart, v.textType, v.span)) {
      findings.push_back("a new instance reads " + v.label + " as " + text(v.start) +
                         " (code 9), not its default " + text(v.expectedStart));
    }
    // The read-back is compared only when code 8 succeeded, since a refused value is not expected
    // to be there.
    if (v.sendAnswer != FF_SUCCESS) {
      findings.push_back("code 8 answered " + std::to_string(v.sendAnswer) + " for " + v.label + " set to " +
                         text(v.sent) + ", a value inside its range");
    } else if (!SameValue(v.readBack, v.sent, v.textType, v.span)) {
      findings.push_back(v.label + " set to " + text(v.sent) + " (code 8) reads back " + text(v.readBack) +
                         " (code 9)");
    }
    // Compared with what the other instance read before, not with the default, so that an instance
    // which merely started with a wrong value is not reported as changed.
    if (!SameValue(v.otherAfter, v.otherBefore, v.textType, v.span)) {
      findings.push_back("setting " + v.label + " on one instance changed it on another from " +
                         text(v.otherBefore) + " to " + text(v.otherAfter) +
                         ": every instance keeps values of its own");
    }
  }
  return findings;
}

}  // namespace fxhost
