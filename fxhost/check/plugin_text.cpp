#include "fxhost/check/plugin_text.h"

#include <cstdio>

namespace fxhost {
namespace {

// Bytes a continuation byte may take after a lead byte, by the lead: most leads take 0x80 to
// 0xBF, four of them a narrower range that excludes overlong forms, surrogates and code points
// beyond U+10FFFF.
struct Lead {
  unsigned char first;
  unsigned char last;
  size_t length;
  unsigned char secondLow;
  unsigned char secondHigh;
};

constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The length of the well-formed character at `at`, or 0 when the bytes there are ill-formed.
size_t CharacterLength(std::string_view text, size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) return 1;
  for (const Lead& lead : kLeads) {
    if (byte < lead.first || byte > lead.last) continue;
    if (at + lead.length > text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < lead.secondLow || second > lead.secondHigh) return 0;
    for (size_t i = 2; i < lead.length; ++i) {
      if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
    }
    return lead.length;
  }
  return 0;
}

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

}  // namespace

std::string TextFault(std::string_view text, bool allowLineBreaks) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharacterLength(text, at);
    const auto byte = static_cast<unsigned char>(text[at]);
    if (length == 0) return "is not UTF-8 (byte " + Hex(byte) + " at offset " + std::to_string(at) + ")";
    const bool lineBreak = byte == '\n' || byte == '\r' || byte == '\t';
    if (length == 1 && IsControl(byte) && !(allowLineBreaks && lineBreak)) {
      return "holds the control character " + Hex(byte) + " at offset " + std::to_string(at);
    }
    at += length;
  }
  return "";
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharacterLength(text, at);
    const auto byte = static_cast<unsigned char>(text[at]);
    if (length == 0 || (length == 1 && IsControl(byte))) {
      quoted += "\\x" + Hex(byte).substr(2);
      ++at;
      continue;
    }
    quoted.append(text.substr(at, length));
    at += length;
  }
  return quoted + "\"";
}

}  // namespace fxhost
