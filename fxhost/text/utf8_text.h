// Text from elsewhere (a plugin's names, written by any compiler in any code page) made into
// UTF-8, which the terminal, JSON and the page take.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fxhost {

// The text with each ill-formed piece (a maximal subpart, as Unicode recommends: every Latin-1
// byte of "Größe" alone) replaced by U+FFFD; well-formed UTF-8 comes back unchanged.
std::string ValidUtf8(std::string_view text);

// The code points of the text, each ill-formed piece one U+FFFD, as ValidUtf8 replaces it.
std::u32string CodePoints(std::string_view text);

// How many characters the UTF-8 text holds, which is how wide a terminal shows most of them.
std::size_t CharacterCount(std::string_view text);

}  // namespace fxhost
