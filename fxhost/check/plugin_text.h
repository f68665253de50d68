// A plugin's texts as fxhost check judges and shows them: names, groups and identity texts must
// be UTF-8 without control characters, and a text that is not is shown byte for byte, so that
// its author sees the bytes to fix.
#pragma once

#include <string>
#include <string_view>

namespace fxhost {

// "" for UTF-8 without control characters; otherwise the first fault, "is not UTF-8 (byte 0xF6
// at offset 2)" or "holds the control character 0x0A at offset 5". Line breaks and tabs pass
// when allowLineBreaks is set (descriptions), never in names.
std::string TextFault(std::string_view text, bool allowLineBreaks = false);

// The text in double quotes, its ill-formed bytes and control characters written as \xNN:
// "Gr\xF6\xDFe".
std::string Quoted(std::string_view text);

}  // namespace fxhost
