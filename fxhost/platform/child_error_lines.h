// What a child said on its standard error, cut to what a message can hold.
#pragma once

#include <cstddef>
#include <string>

namespace fxhost {

// How much of the end of a child's standard error is read back.
constexpr std::size_t kChildErrorBytes = 64 * 1024;

// The last eight lines that are not empty, without their line ends ("\r\n" or "\n"), joined by
// "\n".
std::string LastLines(const std::string& text);

}  // namespace fxhost
