#include "fxhost/clips/sound_plan.h"

#include <algorithm>
#include <iterator>

#include "fxhost/pictures/file_kind.h"

namespace fxhost {
namespace {

struct Container {
  std::vector<const char*> extensions;  // lower case, with the dot
  std::vector<const char*> takes;       // sound codecs it holds as they are, by ffmpeg's names
  const char* usual;                    // the encoder for other sound; nullptr: it carries no sound
  bool cutsSound;                       // see SoundPlan::containerCutsSound
};

// The codecs are those that players of each kind of file play, not all that ffmpeg would write.
const std::vector<Container>& Containers() {
  static const std::vector<Container> containers = {
      {{".mp4", ".m4v"}, {"aac", "mp3", "ac3", "eac3", "alac", "opus"}, "aac", true},
      {{".mov"},
       {"aac", "mp3", "ac3", "eac3", "alac", "pcm_s16le", "pcm_s16be", "pcm_s24le", "pcm_s24be", "pcm_s32le",
        "pcm_s32be", "pcm_f32le", "pcm_f32be"},
       "aac",
       true},
      {{".mkv"},
       {"aac", "mp3", "mp2", "ac3", "eac3", "dts", "truehd", "alac", "flac", "opus", "vorbis", "pcm_s16le",
        "pcm_s24le", "pcm_s32le", "pcm_f32le"},
       "libopus",
       false},
      {{".webm"}, {"opus", "vorbis"}, "libopus", false},
      {{".ogv", ".ogg"}, {"vorbis", "opus", "flac"}, "libvorbis", false},
      {{".avi"}, {"mp3", "mp2", "ac3", "pcm_s16le", "pcm_u8"}, "libmp3lame", false},
      {{".ts", ".m2ts"}, {"aac", "mp3", "mp2", "ac3", "eac3", "opus"}, "aac", false},
      {{".flv"}, {"aac", "mp3"}, "aac", false},
      {{".gif", ".y4m", ".apng", ".webp"}, {}, nullptr, false},
  };
  return containers;
}

bool Has(const std::vector<const char*>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const char* known) { return name == known; });
}

const Container* FindContainer(const std::string& extension) {
  const std::vector<Container>& containers = Containers();
  const auto found = std::find_if(containers.begin(), containers.end(),
                                  [&](const Container& c) { return Has(c.extensions, extension); });
  return found == containers.end() ? nullptr : &*found;
}

bool TakesAll(const Container& container, const std::vector<std::string>& codecs) {
  return std::all_of(codecs.begin(), codecs.end(),
                     [&](const std::string& codec) { return Has(container.takes, codec); });
}

}  // namespace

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
  const bool copy = choice == SoundChoice::kCopy || (choice == SoundChoice::kAuto && container != nullptr &&
                                                     TakesAll(*container, inputCodecs));
  plan->action = copy ? SoundAction::kCopy : SoundAction::kEncode;
  plan->encoder = copy || container == nullptr ? "" : container->usual;
  plan->containerCutsSound = container != nullptr && container->cutsSound;
  return true;
}

}  // namespace fxhost
