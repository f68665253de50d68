/*
 * Settles what becomes of the input's sound from the output's extension, the input's codecs and
 * the user's choice. PlanSound first resets the plan to no sound, so each early return leaves that
 * default standing, and only its last steps fill in an action. ParseSoundChoice supplies the
 * choice from the option's word.
 */
#include "fxhost/clips/sound_plan.h"

#include <algorithm>
#include <iterator>

#include "fxhost/clips/container_table.h"
#include "fxhost/pictures/file_kind.h"

namespace fxhost {
namespace {

bool Has(const std::vector<const char*>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const char* known) { return name == known; });
}

bool TakesAll(const Container& container, const std::vector<std::string>& codecs) {
  return std::all_of(codecs.begin(), codecs.end(),
                     [&](const std::string& codec) { return Has(container.takes, codec); });
}

}  // namespace

// No word stands for kAuto, so "auto" is refused like any unknown word, and *choice then keeps
// what it held.
bool ParseSoundChoice(const std::string& text, SoundChoice* choice) {
  constexpr std::pair<const char*, SoundChoice> kChoices[] = {
      {"copy", SoundChoice::kCopy}, {"encode", SoundChoice::kEncode}, {"none", SoundChoice::kNone}};
  const auto* found = std::find_if(std::begin(kChoices), std::end(kChoices),
                                   [&](const auto& named) { return text == named.first; });
  if (found == std::end(kChoices)) return false;
  *choice = found->second;
  return true;
}

bool PlanSound(const std::string& outPath, const std::vector<std::string>& inputCodecs, SoundChoice choice,
               SoundPlan* plan, std::string* note, std::string* error) {
  const std::string extension = LowerExtension(outPath);
  const Container* container = FindContainer(extension);
  *plan = SoundPlan{};
  // A known container without a usual codec carries no sound. An extension missing from the table
  // is a different case: unless it names a picture, it goes on to be copied or encoded.
  if ((container != nullptr && container->usual == nullptr) || HasPictureName(outPath)) {
    if (choice == SoundChoice::kCopy || choice == SoundChoice::kEncode) {
      *error = "--audio " + std::string(choice == SoundChoice::kCopy ? "copy" : "encode") + ": a " +
               extension + " file carries no sound (--audio none leaves it out)";
      return false;
    }
    if (choice == SoundChoice::kAuto && !inputCodecs.empty())
      *note = "a " + extension + " file carries no sound, so the input's sound is left out";
    return true;
  }
  if (inputCodecs.empty() || choice == SoundChoice::kNone) return true;
  // One codec outside the container's list makes kAuto encode rather than copy; kCopy never
  // consults the list.
  const bool copy = choice == SoundChoice::kCopy || (choice == SoundChoice::kAuto && container != nullptr &&
                                                     TakesAll(*container, inputCodecs));
  plan->action = copy ? SoundAction::kCopy : SoundAction::kEncode;
  plan->encoder = copy || container == nullptr ? "" : container->usual;
  plan->containerCutsSound = container != nullptr && container->cutsSound;
  return true;
}

}  // namespace fxhost
