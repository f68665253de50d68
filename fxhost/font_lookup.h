// Where an installed font lives. On Linux fontconfig knows; other platforms get their own
// definition of this one function.
#pragma once

#include <string>

namespace fxhost {

// The label font's family; Debian installs it with fonts-dejavu-core.
constexpr const char* kLabelFontFamily = "DejaVu Sans";

// The file of the installed font that best matches the family (another family's when it is
// missing). False, with *error saying what to install, when no font is installed at all.
bool FindFontFile(const std::string& family, std::string* path, std::string* error);

}  // namespace fxhost
