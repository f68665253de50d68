/*
 * Runs the parameter checks against a loaded plugin. Four of them hand the session's parameter
 * descriptions straight to a judging function and make no instance. CheckParamValues makes two
 * instances, sends each parameter it covers a value through the first, reads it through both, and
 * has the collected values judged together once the loop is done.
 */
#include "fxhost/check/parameter_rows.h"

#include <algorithm>

#include "fxhost/check/check_frames.h"
#include "fxhost/check/check_session.h"
#include "fxhost/check/parameter_reading.h"

namespace fxhost {
namespace {

constexpr const char* kSentText = "fxhost check";

ParamValue ReadValue(const PluginLibrary& plugin, FFInstanceID instance, const ParamSeen& param) {
  if (IsTextType(param.type)) return {0.0f, TextAt(plugin.GetTextParam(instance, param.index))};
  return {plugin.GetFloatParam(instance, param.index), std::nullopt};
}

// The value sent to the parameter: a text, or the moved value when it has one.
ParamValue ValueToSend(const ParamSeen& param, const std::vector<ParamSetting>& moved) {
  if (IsTextType(param.type)) return {0.0f, std::string(kSentText)};
  // A parameter missing from the moved list is sent its default, so the step still tests the
  // answer to code 8 and the read-back.
  const auto found = std::find_if(moved.begin(), moved.end(),
                                  [&](const ParamSetting& setting) { return setting.index == param.index; });
  return {found != moved.end() ? found->value : param.defaultValue, std::nullopt};
}

}  // namespace

Findings CheckParamNames(CheckSession& session) { return JudgeParamNames(session.Params()); }

Findings CheckParamDefaults(CheckSession& session) { return JudgeParamDefaults(session.Params()); }

Findings CheckOptions(CheckSession& session) { return JudgeOptions(session.Params()); }

Findings CheckGroups(CheckSession& session) { return JudgeGroups(session.Params()); }

Findings CheckParamValues(CheckSession& session) {
  const PluginLibrary& plugin = session.Plugin();
  const ParamsSeen& params = session.Params();
  const std::vector<ParamSetting> moved = MovedValues(params);
  session.Step("making two instances (code 18)");
  const FFInstanceID first = MakeInstance(plugin, kFrameSize);
  const FFInstanceID second = MakeInstance(plugin, kFrameSize);
  Findings findings;
  // One refusal is reported even when both were refused. An instance that was made is still
  // destroyed below.
  if (first == nullptr || second == nullptr) {
    findings.push_back(InstanceRefused(kFrameSize));
  } else {
    std::vector<ValueSeen> values;
    for (const ParamSeen& param : params.params) {
      // Events and types FFGL does not know are left out: no value is sent or read for them.
      if (param.type == FF_TYPE_EVENT || !IsKnownParamType(param.type)) continue;
      session.Step("setting " + ParamLabel(param) + " (codes 8 and 9)");
      ValueSeen seen;
      seen.index = param.index;
      seen.label = ParamLabel(param);
      seen.textType = IsTextType(param.type);
      seen.span = param.maximum - param.minimum;
      seen.expectedStart = {param.defaultValue, param.defaultText};
      seen.start = ReadValue(plugin, first, param);
      // Read just before the send, so that a difference in otherAfter belongs to this parameter's
      // step and not to an earlier one.
      seen.otherBefore = ReadValue(plugin, second, param);
      seen.sent = ValueToSend(param, moved);
      // The text is present here: ValueToSend fills it by the same IsTextType test that set
      // textType.
      seen.sendAnswer = seen.textType ? plugin.SetTextParam(first, param.index, seen.sent.text->c_str())
                                      : plugin.SetFloatParam(first, param.index, seen.sent.number);
      seen.readBack = ReadValue(plugin, first, param);
      seen.otherAfter = ReadValue(plugin, second, param);
      values.push_back(seen);
    }
    findings = JudgeValues(values);
  }
  session.Step("destroying the instances (code 19)");
  if (first != nullptr) plugin.Deinstantiate(first);
  if (second != nullptr) plugin.Deinstantiate(second);
  return findings;
}

}  // namespace fxhost
