/*
 * Walks bytes that may not be UTF-8 and turns them into valid text or code points. ValidUtf8 and
 * CodePoints both advance by CharacterLength, so they split the text at the same places and
 * replace the same pieces. CharacterCount checks nothing and counts properly only on text that is
 * already valid.
 */
#include "fxhost/text/utf8_text.h"

#include <cstddef>

namespace fxhost {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";
constexpr char32_t kReplacementPoint = 0xFFFD;

struct Lead {
  unsigned char first;
  unsigned char last;
  int continuations;
  unsigned char secondLow;  // the second byte's range, narrower after some leads
  unsigned char secondHigh;
};

// The lead bytes of well-formed UTF-8 and what may follow them.
constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

// Null for 0x80 to 0xC1 and 0xF5 to 0xFF, which cannot start a character.
const Lead* LeadOf(unsigned char byte) {
  for (const Lead& lead : kLeads) {
    if (byte >= lead.first && byte <= lead.last) return &lead;
  }
  return nullptr;
}

// How many bytes from `at` form one character, or, when they do not, how many form the
// maximal subpart to replace (at least one).
std::size_t CharacterLength(std::string_view text, std::size_t at, bool* wellFormed) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  *wellFormed = true;
  if (byte(at) < 0x80) return 1;
  const Lead* lead = LeadOf(byte(at));
  *wellFormed = false;
  if (lead == nullptr) return 1;
  std::size_t length = 1;
  for (int i = 0; i < lead->continuations; ++i, ++length) {
    // Only the second byte has a narrower range: after 0xE0 a lower one would be an overlong form,
    // after 0xED a higher one a surrogate.
    const unsigned char low = i == 0 ? lead->secondLow : 0x80;
    const unsigned char high = i == 0 ? lead->secondHigh : 0xBF;
    // The size test comes first, so no byte past the end is read. The offending byte is not
    // counted and starts the next piece: E2 82 41 gives length 2, one replacement, and then 'A'.
    if (at + length >= text.size() || byte(at + length) < low || byte(at + length) > high) return length;
  }
  *wellFormed = true;
  return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  // No step in the loop header: the length is at least 1, so `at` moves on even over ill-formed
  // bytes.
  for (std::size_t at = 0; at < text.size();) {
    bool wellFormed = true;
    const std::size_t length = CharacterLength(text, at, &wellFormed);
    if (wellFormed) {
      valid.append(text.substr(at, length));
    } else {
      valid += kReplacement;
    }
    at += length;
  }
  return valid;
}

std::u32string CodePoints(std::string_view text) {
  std::u32string points;
  for (std::size_t at = 0; at < text.size();) {
    bool wellFormed = true;
    const std::size_t length = CharacterLength(text, at, &wellFormed);
    char32_t point = kReplacementPoint;
    if (wellFormed) {
      const auto lead = static_cast<unsigned char>(text[at]);
      // The mask drops the lead's length bits: for length 3, 0xFF >> 4 is 0x0F. E2 82 AC then runs
      // 0x2, 0x82, 0x20AC, each later byte adding six bits.
      point = length == 1 ? lead : lead & (0xFFu >> (length + 1));
      for (std::size_t i = 1; i < length; ++i)
        point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
    }
    points.push_back(point);
    at += length;
  }
  return points;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so "Größe" with its 7
  // bytes gives 5.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace fxhost
