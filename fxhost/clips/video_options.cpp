#include "fxhost/clips/video_options.h"

#include <algorithm>
#include <cctype>

namespace fxhost {
namespace {

// ffmpeg's options that fxhost sets itself, and what a user gives fxhost instead.
struct OwnedOptions {
  std::vector<const char*> names;
  const char* instead;
};

const std::vector<OwnedOptions>& Owned() {
  static const std::vector<OwnedOptions> owned = {
      {{"i", "f", "y", "n", "map", "filter_complex", "lavfi"},
       "the inputs and the output are fxhost's to choose"},
      {{"c", "codec", "c:v", "codec:v", "vcodec"}, "use --codec"},
      {{"r", "framerate"}, "use --fps"},
      {{"s"}, "use --size"},
      {{"ss", "t", "to", "sseof"}, "use --start and --duration"},
      {{"an", "c:a", "codec:a", "acodec"}, "use --audio"},
  };
  return owned;
}

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == ':' || c == '.';
}

bool IsOptionName(const std::string& key) {
  return !key.empty() && std::isalnum(static_cast<unsigned char>(key[0])) != 0 &&
         std::all_of(key.begin(), key.end(), IsNameCharacter);
}

const OwnedOptions* OwnerOf(const std::string& key) {
  const std::vector<OwnedOptions>& owned = Owned();
  const auto found = std::find_if(owned.begin(), owned.end(), [&](const OwnedOptions& row) {
    return std::any_of(row.names.begin(), row.names.end(), [&](const char* name) { return key == name; });
  });
  return found == owned.end() ? nullptr : &*found;
}

bool Check(const std::string& text, std::string* key, std::string* value, std::string* error) {
  const size_t equals = text.find('=');
  *key = text.substr(0, equals);
  *value = equals == std::string::npos ? "" : text.substr(equals + 1);
  const std::string prefix = "--video-option '" + text + "': ";
  if (equals == std::string::npos || key->empty() || value->empty()) {
    *error = prefix + "write KEY=VALUE, an encoder option of ffmpeg and its value, as crf=18";
    return false;
  }
  if (!IsOptionName(*key)) {
    *error = prefix + "'" + *key + "' is not an option name (letters, digits, _ - : and ., as b:v)";
    return false;
  }
  if (const OwnedOptions* owner = OwnerOf(*key)) {
    *error = prefix + "fxhost sets -" + *key + " itself; " + owner->instead;
    return false;
  }
  return true;
}

}  // namespace

bool VideoOptionArguments(const std::vector<std::string>& texts, std::vector<std::string>* arguments,
                          std::string* error) {
  std::vector<std::string> read;
  for (const std::string& text : texts) {
    std::string key;
    std::string value;
    if (!Check(text, &key, &value, error)) return false;
    read.insert(read.end(), {"-" + key, value});
  }
  *arguments = read;
  return true;
}

}  // namespace fxhost
