// The memory fxhost may take for pictures and frames, and the estimates it checks against it
// before anything is decoded or drawn: a PNG of a few hundred bytes may claim gigabytes, and a
// --size may ask for them.
#pragma once

#include <cstdint>
#include <string>

namespace fxhost {

constexpr std::uint64_t kDefaultMemoryBudget = std::uint64_t{2} << 30;

// The peak while a PNG is decoded: its stored samples twice (the inflated rows and their
// conversion) and 8 bytes a pixel (the decoded picture and its copy).
std::uint64_t DecodingBytes(std::uint64_t pixels, int storedBytesPerPixel);
// The peak while frames are drawn: 4 bytes a pixel of the input, 4 of its texture (a pixel of
// its power-of-two allocation) and 16 of each output (its target, the frame read back, its
// conversion and its encoding).
std::uint64_t DrawingBytes(std::uint64_t inputPixels, std::uint64_t texturePixels,
                           std::uint64_t outputPixels);
// A contact sheet: the sheet and its encoding.
std::uint64_t SheetBytes(std::uint64_t pixels);

// "2 GiB", "512 MiB", "1.5 GiB".
std::string MemoryText(std::uint64_t bytes);
// A size above 0 as --max-memory takes it: a number of bytes, or of K, M, G or T (powers of
// 1024, "1.5G"). False for anything else.
bool ParseMemorySize(const std::string& text, std::uint64_t* bytes);

// False, with *error saying that `what` takes about the estimate, more than the budget, when it
// does.
bool CheckMemory(std::uint64_t estimate, std::uint64_t budget, const std::string& what, std::string* error);

}  // namespace fxhost
