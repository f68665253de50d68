/*
 * Turns a font family name into the path of an installed font file through fontconfig.
 * FindFontFile loads a configuration for this one query, lets MatchFile ask it, and destroys it
 * before judging the answer, which is a copied string by then.
 */
#include "fxhost/gallery/label_font.h"

#include <fontconfig/fontconfig.h>

namespace fxhost {
namespace {

// fontconfig's best match for the family in the given configuration, or empty.
std::string MatchFile(FcConfig* config, const std::string& family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (pattern == nullptr) return {};
  // FcFontMatch expects a pattern already completed by the configuration's rules and then by the
  // defaults, so both substitutions come first.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
    path = reinterpret_cast<const char*>(file);
  // The string behind file belongs to match; path holds a copy by now, so the pattern can go.
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return path;
}

}  // namespace

bool FindFontFile(const std::string& family, std::string* path, std::string* error) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  const std::string found = config != nullptr ? MatchFile(config, family) : std::string();
  if (config != nullptr) FcConfigDestroy(config);
  if (found.empty()) {
    *error = "no font found for the labels: install " + family +
             " (Debian: apt-get install fonts-dejavu-core) or give --font FILE.ttf";
    return false;
  }
  *path = found;
  return true;
}

}  // namespace fxhost
