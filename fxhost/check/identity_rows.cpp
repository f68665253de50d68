/*
 * Asks the loaded plugin for its identity and capabilities and hands the answers to the judges in
 * identity_rules, which decide what counts as a finding. Null pointers from the plugin become
 * nullopt or a flag before they reach a judge. Loading comes first, as the other checks call into
 * the plugin that the session holds.
 */
#include "fxhost/check/identity_rows.h"

#include "fxhost/check/check_session.h"
#include "fxhost/check/frame_rules.h"
#include "fxhost/check/identity_rules.h"
#include "fxhost/check/parameter_reading.h"

namespace fxhost {

Findings CheckLibrary(CheckSession& session) {
  std::string error;
  if (!session.Load(&error)) return {error};
  // This answer is looked at only after a successful load, so a failed load gives one finding, its
  // own error.
  if (session.InitialiseAnswer() != FF_SUCCESS) {
    return {"code 34 (initialise) answered " + AnswerText(session.InitialiseAnswer()) +
            ": hosts call it first and give up on a plugin that fails it"};
  }
  return {};
}

Findings CheckIdentity(CheckSession& session) {
  session.Step("reading the plugin information (code 0)");
  const PluginInfoStruct* info = session.Plugin().Info();
  return JudgeIdentity(info != nullptr ? std::optional<PluginInfoStruct>(*info) : std::nullopt);
}

Findings CheckExtendedInfo(CheckSession& session) {
  session.Step("reading the extended information (code 13)");
  const PluginExtendedInfoStruct* extended = session.Plugin().ExtendedInfo();
  if (extended == nullptr) return JudgeExtendedInfo(std::nullopt);
  ExtendedInfoSeen seen;
  seen.pluginMajor = extended->PluginMajorVersion;
  seen.pluginMinor = extended->PluginMinorVersion;
  seen.description = TextAt(extended->Description);
  seen.about = TextAt(extended->About);
  seen.freeDataSize = extended->FreeDataSize;
  seen.freeDataNull = extended->FreeData == nullptr;
  return JudgeExtendedInfo(seen);
}

Findings CheckCapabilities(CheckSession& session) {
  session.Step("asking for the capabilities (code 10)");
  const PluginLibrary& plugin = session.Plugin();
  CapabilitiesSeen seen;
  const PluginInfoStruct* info = plugin.Info();
  // Without plugin information the type falls back to effect, so the input counts are still
  // judged, by the rule that an effect takes at least one input. CheckIdentity reports the null
  // itself.
  seen.type = info != nullptr ? info->PluginType : FF_EFFECT;
  seen.openGl = plugin.Capability(FF_CAP_PROCESS_OPENGL);
  seen.minimumInputs = plugin.Capability(FF_CAP_MINIMUM_INPUT_FRAMES);
  seen.maximumInputs = plugin.Capability(FF_CAP_MAXIMUM_INPUT_FRAMES);
  return JudgeCapabilities(seen);
}

}  // namespace fxhost
