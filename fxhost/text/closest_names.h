// Suggestions for a name a user mistyped: parameter names, option names, command-line options
// and commands alike.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

// The candidates that the word is probably a slip for, nearest first, at most `most` of them:
// those a few edits away (case does not count) and those that contain the word.
std::vector<std::string> ClosestNames(const std::string& word, const std::vector<std::string>& candidates,
                                      size_t most = 3);

// "did you mean 'A' or 'B'?" for the closest names, or empty when none is close.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates);

// "'A', 'B' and 'C'".
std::string QuotedList(const std::vector<std::string>& names, const char* lastJoin = " and ");

}  // namespace fxhost
