/*
 * Opens a session on a chain of plugins and works out the settings of each from its own options.
 * The chain form of OpenRenderSession opens the session, spreads the preset files over the chain
 * with AssignPresets, then probes the plugins in order to read their settings; the single form
 * calls it and keeps the first result. The picture functions need the session's largest side
 * first, then decode the file that was read. Failures go to err with an exit status, and none of
 * these functions closes the session.
 */
#include "fxhost/command_line/session_options.h"

#include <memory>

#include "fxhost/command_line/command_help.h"
#include "fxhost/ffgl/chain_place.h"
#include "fxhost/ffgl/value_probe.h"
#include "fxhost/options/shared_options.h"
#include "fxhost/pictures/memory_budget.h"
#include "fxhost/presets/preset_settings.h"

namespace fxhost {
namespace {

// What --preset gives each plugin of the chain: a preset of one plugin sets the plugin it follows;
// a chain's sets that plugin and the ones after it, in order.
struct GivenPreset {
  Preset preset;
  // Kept beside the preset for messages; when one file sets several plugins, each of them carries
  // the same path.
  std::string path;
};

// Fills given with one entry per plugin, null where no preset reaches it. With three plugins, a
// file holding two presets given to the second sets the second and third; one holding three there
// is refused, as 1 + 3 is more than 3.
bool AssignPresets(const std::vector<const OptionValues*>& owners,
                   std::vector<std::unique_ptr<GivenPreset>>* given, std::string* error) {
  given->resize(owners.size());
  for (size_t place = 0; place < owners.size(); ++place) {
    const std::string path = owners[place]->Value(kPresetOption.name);
    std::vector<Preset> chain;
    if (path.empty()) continue;
    if (!ReadPresetFile(path, &chain, error)) return false;
    // This check also keeps place + link below within the bounds of given.
    if (place + chain.size() > owners.size()) {
      *error = "preset '" + path + "' holds a chain of " + std::to_string(chain.size()) +
               " plugins, given to plugin " + std::to_string(place + 1) + " of " +
               std::to_string(owners.size()) + "; add the rest with --then";
      return false;
    }
    for (size_t link = 0; link < chain.size(); ++link) {
      // An entry may already be set by an earlier plugin's chain: if the first plugin's file holds
      // two presets, the second plugin cannot name a file of its own.
      if ((*given)[place + link]) {
        *error = ChainPlace(place + link) + " is given two presets: '" + (*given)[place + link]->path +
                 "' and '" + path + "'";
        return false;
      }
      (*given)[place + link] = std::make_unique<GivenPreset>(GivenPreset{chain[link], path});
    }
  }
  return true;
}

}  // namespace

bool ReadMemoryOption(const CommandOptions& options, std::uint64_t* budget, std::string* error) {
  *budget = kDefaultMemoryBudget;
  if (!options.Has(kMemoryOption.name) || ParseMemorySize(options.Value(kMemoryOption.name), budget))
    return true;
  *error = std::string(kMemoryOption.name) + " '" + options.Value(kMemoryOption.name) +
           "' is not a size: bytes, or a number with K, M, G or T, as 4G";
  return false;
}

bool CheckBudget(std::uint64_t estimate, std::uint64_t budget, const std::string& what, std::string* error) {
  if (CheckMemory(estimate, budget, what, error)) return true;
  *error += " (" + std::string(kMemoryOption.name) + " raises it)";
  return false;
}

// Paths, owners and the session's plugins are matched by index, so they must be in the same order.
// Results are appended, and after a failure settings may already hold those of the plugins before
// the one that failed.
int OpenRenderSession(const Command& command, const CommandOptions& options, RenderSession* session,
                      std::vector<ParamSettings>* settings, std::ostream& err, std::vector<Preset>* presets) {
  const std::vector<std::string> paths = options.PluginPaths();
  const std::vector<const OptionValues*> owners = options.PluginOptions();
  std::string error;
  if (!session->Open(paths, &error)) {
    err << Prefix(command) << error << "\n";
    return kExitFailure;
  }
  std::vector<std::unique_ptr<GivenPreset>> given;
  // Presets are settled for the whole chain before the first plugin is probed, so a conflict
  // between files is reported before any settings are read.
  if (!AssignPresets(owners, &given, &error)) {
    err << Prefix(command) << error << "\n";
    return kExitUsage;
  }
  for (size_t i = 0; i < owners.size(); ++i) {
    // In a chain, what is said of a plugin's settings names the plugin.
    const std::string which = InChain(i, owners.size(), paths[i]);
    const GivenPreset* preset = given[i].get();
    // Each plugin's settings are what that plugin keeps of them.
    ValueProbe probe;
    if (!probe.Open(session->Plugin(i), &error)) {
      err << Prefix(command) << which << error << "\n";
      return kExitFailure;
    }
    ParamSettings read;
    const bool readSettings = ReadSettings(
        session->Description(i), probe.Asker(), preset != nullptr ? &preset->preset : nullptr,
        preset != nullptr ? preset->path : std::string(), owners[i]->Values(kSetOption.name), &read, &error);
    // Released before the result is checked, so a failed read drops the probe too, and the next
    // plugin gets a new one.
    probe.Release();
    if (!readSettings) {
      err << Prefix(command) << which << error << "\n";
      return kExitUsage;
    }
    for (const std::string& note : read.notes) err << Prefix(command) << which << note << "\n";
    settings->push_back(std::move(read));
    // A plugin without a preset adds an empty one, which keeps presets in step with settings.
    if (presets != nullptr) presets->push_back(preset != nullptr ? preset->preset : Preset());
  }
  return kExitSuccess;
}

int OpenRenderSession(const Command& command, const CommandOptions& options, RenderSession* session,
                      ParamSettings* settings, std::ostream& err) {
  std::vector<ParamSettings> chain;
  const int status = OpenRenderSession(command, options, session, &chain, err);
  // front() needs at least one plugin in the chain; on failure the caller's settings are left
  // untouched.
  if (status == kExitSuccess) *settings = std::move(chain.front());
  return status;
}

int OpenInputPicture(const Command& command, const std::string& path, const RenderSession& session,
                     PngFile* file, std::ostream& err) {
  std::string error;
  if (ReadInputPicture(path, session.MaxSide(), file, &error)) return kExitSuccess;
  err << Prefix(command) << error << "\n";
  return kExitFailure;
}

int DecodeInputPicture(const Command& command, const PngFile& file, DamagedPicture damaged, Picture* input,
                       std::ostream& err) {
  std::vector<std::string> notes;
  std::string error;
  const bool decoded = DecodeInputPicture(file, damaged, input, &notes, &error);
  // Notes are printed before the result is looked at, so they appear ahead of the error when
  // decoding fails.
  for (const std::string& note : notes) err << Prefix(command) << note << "\n";
  if (decoded) return kExitSuccess;
  err << Prefix(command) << error << "\n";
  return kExitFailure;
}

}  // namespace fxhost
