/*
 * Turns values already read from a plugin into findings, without calling the plugin, so the rules
 * can be run on made-up records. Each judge starts with an empty list and adds a sentence for each
 * broken rule. It returns early only where the remaining rules would have nothing valid to work
 * on, such as a null record or a failed capability answer. The helpers for single fields append to
 * the list of the judge that calls them.
 */
#include "fxhost/check/identity_rules.h"

#include <cstring>

#include "fxhost/check/plugin_text.h"
#include "fxhost/ffgl/plugin_description.h"

namespace fxhost {
namespace {

constexpr FFUInt32 kApiMajor = 2;
constexpr FFUInt32 kApiMinor = 1;
constexpr FFUInt32 kSourceType = 1;
constexpr FFUInt32 kMixerType = 2;

std::string Version(FFUInt32 major, FFUInt32 minor) {
  return std::to_string(major) + "." + std::to_string(minor);
}

void JudgeIdentifier(const PluginInfoStruct& info, Findings* findings) {
  // The length is given explicitly because the field need not end in a zero byte. A zero inside it
  // is kept and then reported: "AB1" followed by a zero fails at offset 3.
  const std::string id(info.PluginUniqueID, sizeof info.PluginUniqueID);
  for (size_t at = 0; at < id.size(); ++at) {
    const auto byte = static_cast<unsigned char>(id[at]);
    if (byte >= 0x20 && byte < 0x7F) continue;
    findings->push_back("the unique identifier " + Quoted(id) + " has the byte " + Quoted(id.substr(at, 1)) +
                        " at offset " + std::to_string(at) +
                        ": make it four printable ASCII characters; hosts read all four bytes and store "
                        "compositions by them");
    // One bad byte is enough to reject the identifier, so later ones are not listed.
    return;
  }
}

void JudgeName(const PluginInfoStruct& info, Findings* findings) {
  // A name may fill its field with no terminator, so strnlen stops at the field's end. A plain
  // strlen could run on into the memory behind it.
  const std::string name(info.PluginName, strnlen(info.PluginName, sizeof info.PluginName));
  if (name.empty()) {
    findings->push_back("the plugin's name is empty: hosts list plugins by it");
    return;
  }
  const std::string fault = TextFault(name);
  if (!fault.empty()) {
    // The hint about cutting is added only when the name uses the whole field, where a character
    // of several bytes may have lost its tail. With 15 letters and a two-byte character, only the
    // first byte of that character fits.
    findings->push_back("the plugin's name " + Quoted(name) + " " + fault +
                        (name.size() == sizeof info.PluginName
                             ? " (its 16 bytes end inside a character: cut the name at a character's end)"
                             : ""));
  }
}

// Null and empty are different cases: nullopt is reported here, while an empty text goes on to
// TextFault like any other.
void JudgeText(const char* what, const std::optional<std::string>& text, Findings* findings) {
  if (!text) {
    findings->push_back(std::string("the ") + what +
                        " pointer is null: hosts show the text and read it without asking; point at a text, "
                        "empty if need be");
    return;
  }
  const std::string fault = TextFault(*text, true);
  if (!fault.empty()) findings->push_back(std::string("the ") + what + " text " + fault);
}

}  // namespace

Findings JudgeIdentity(const std::optional<PluginInfoStruct>& info) {
  if (!info) return {"code 0 answered no plugin information (null): hosts cannot list the plugin"};
  Findings findings;
  // The major version must match and the minor is a lower bound: 2.1 and 2.3 pass, 2.0 and 3.1 do
  // not.
  if (info->APIMajorVersion != kApiMajor || info->APIMinorVersion < kApiMinor) {
    findings.push_back("API version " + Version(info->APIMajorVersion, info->APIMinorVersion) +
                       ": an FFGL 2.1 plugin says 2.1 (major 2, minor 1 or later); hosts load plugins of "
                       "other versions differently or not at all");
  }
  JudgeIdentifier(*info, &findings);
  JudgeName(*info, &findings);
  if (info->PluginType != FF_EFFECT && info->PluginType != kSourceType && info->PluginType != kMixerType) {
    findings.push_back(
        "plugin type " + std::to_string(info->PluginType) +
        " is none of effect (0), source (1) or mixer (2): say which of the three the plugin is; "
        "hosts load no other");
  }
  return findings;
}

Findings JudgeExtendedInfo(const std::optional<ExtendedInfoSeen>& extended) {
  if (!extended)
    return {"code 13 answered no extended information (null): hosts show the version and texts from it"};
  Findings findings;
  JudgeText("description", extended->description, &findings);
  JudgeText("about", extended->about, &findings);
  // Only a size without data is a contradiction. A size of 0 passes whatever the pointer is.
  if (extended->freeDataSize != 0 && extended->freeDataNull) {
    findings.push_back("the free data size is " + std::to_string(extended->freeDataSize) +
                       " bytes but its pointer is null: say 0 bytes, or point at the data");
  }
  return findings;
}

Findings JudgeCapabilities(const CapabilitiesSeen& seen) {
  Findings findings;
  if (seen.openGl != 1) {
    findings.push_back(
        "capability 5 (OpenGL frames) answered " + std::to_string(seen.openGl) +
        ", not 1: FFGL 2 hosts draw every plugin with OpenGL and skip one that says it cannot");
  }
  if (seen.minimumInputs == FF_FAIL || seen.maximumInputs == FF_FAIL) {
    findings.push_back(
        "capability " +
        std::string(seen.minimumInputs == FF_FAIL ? "10 (minimum inputs)" : "11 (maximum inputs)") +
        " answered the failure value: hosts need both input counts");
    // The failure value is not a count, so the comparisons below would draw false conclusions from
    // it.
    return findings;
  }
  const std::string counts = "minimum inputs " + std::to_string(seen.minimumInputs) + " and maximum inputs " +
                             std::to_string(seen.maximumInputs);
  // At most one of these two findings appears. A minimum of 20 with a maximum of 17 is reported as
  // out of order, not as too many.
  if (seen.minimumInputs > seen.maximumInputs) {
    findings.push_back(counts + ": the minimum is above the maximum");
  } else if (seen.maximumInputs > kMostInputs) {
    findings.push_back(counts + ": no host passes more than " + std::to_string(kMostInputs) + " inputs");
  }
  const std::string kind = "a" + std::string(seen.type == FF_EFFECT ? "n " : " ") + PluginTypeName(seen.type);
  // This check is separate from the one above, so one reading can give two findings: a mixer with
  // minimum 2 and maximum 1 is out of order and also takes too few inputs. A type outside the
  // three gets no finding here, as JudgeIdentity reports it.
  if (seen.type == FF_EFFECT && seen.maximumInputs < 1) {
    findings.push_back(counts + " for " + kind + ", which hosts give one input: say at least 1");
  } else if (seen.type == kMixerType && seen.maximumInputs < 2) {
    findings.push_back(counts + " for " + kind + ", which hosts give two inputs: say at least 2");
  } else if (seen.type == kSourceType && seen.minimumInputs > 0) {
    findings.push_back(counts + " for " + kind + ", which hosts give no input: say 0");
  }
  return findings;
}

// Each faulty text gets a finding of its own, while texts that came too late are only counted and
// share one.
Findings JudgeLog(const std::vector<std::string>& logged, size_t loggedAfterNull) {
  Findings findings;
  for (const std::string& text : logged) {
    const std::string fault = TextFault(text, true);
    if (!fault.empty()) findings.push_back("the log text " + Quoted(text) + " " + fault + ": log in UTF-8");
  }
  if (loggedAfterNull > 0) {
    findings.push_back(
        std::to_string(loggedAfterNull) +
        " log texts reached the callback after the host took it back (SetLogCallback with null): forget a "
        "callback as soon as the host replaces it");
  }
  return findings;
}

}  // namespace fxhost
