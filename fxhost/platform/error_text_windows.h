// The system's text for a Windows error code, for fxhost's messages about files.
#pragma once

#include <windows.h>

#include <string>

namespace fxhost {

// "Access is denied." and the like, without the line end; a "%1" in it, which names the file
// in the system's texts, reads "the file". The number when there is no text.
std::string WindowsErrorText(DWORD code);

}  // namespace fxhost
