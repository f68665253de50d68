// A plugin's texts made UTF-8: what is well formed stays, each ill-formed piece becomes one
// U+FFFD, as Unicode's practice of maximal subparts has it.
#include "fxhost/text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kR = "\xEF\xBF\xBD";  // U+FFFD

TEST(Utf8Text, IllFormedPiecesAreReplacedOneByOne) {
  struct Case {
    std::string text;
    std::string valid;
  };
  const std::vector<Case> cases = {
      {"Amount", "Amount"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x8E\x9E",
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x8E\x9E"},
      {"Gr\xF6\xDF"
       "e",
       std::string("Gr") + kR + kR + "e"},                   // Latin-1, as older plugins write it
      {"\xC0\x80", std::string(kR) + kR},                    // an overlong zero
      {"\xED\xA0\x80", std::string(kR) + kR + kR},           // a surrogate
      {"a\xE2\x82", std::string("a") + kR},                  // cut short at the end
      {"\xE2\x82z", std::string(kR) + "z"},                  // cut short before a letter
      {"\x80x", std::string(kR) + "x"},                      // a lone continuation
      {"\xF5\x80\x80\x80", std::string(kR) + kR + kR + kR},  // beyond U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fxhost::ValidUtf8(c.text), c.valid);
    // The labels' decoding replaces what the names' cleaning replaces.
    EXPECT_EQ(fxhost::CodePoints(c.text), fxhost::CodePoints(c.valid));
  }
}

TEST(Utf8Text, CodePointsDecodeEveryLength) {
  EXPECT_EQ(fxhost::CodePoints("A\xC3\xB6\xE2\x82\xAC\xF0\x9F\x8E\x9E"),
            std::u32string(U"A\u00F6\u20AC\U0001F39E"));
  EXPECT_EQ(fxhost::CodePoints("Gr\xF6"), std::u32string(U"Gr\uFFFD"));
  EXPECT_EQ(fxhost::CodePoints(""), std::u32string());
}

TEST(Utf8Text, CharactersAreCountedNotBytes) {
  EXPECT_EQ(fxhost::CharacterCount("Gr\xC3\xB6\xC3\x9F"
                                   "e"),
            5u);
  EXPECT_EQ(fxhost::CharacterCount(std::string("Gr") + kR + kR + "e"), 5u);
  EXPECT_EQ(fxhost::CharacterCount(""), 0u);
}

}  // namespace
