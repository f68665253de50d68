/*
 * Finds the candidates nearest to a mistyped word and phrases them as a question. ClosestNames
 * compares in lower case, keeps what lies within the edit limit or contains the word, and sorts by
 * distance; DidYouMean hands its result to QuotedList. The names returned keep the candidates' own
 * spelling.
 */
#include "fxhost/text/closest_names.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace fxhost {
namespace {

// Words shorter than this are not looked for inside longer names: "a" is in nearly every name.
constexpr size_t kShortestPart = 3;
// A slip is at most this many edits, or a quarter of the word for long words.
constexpr size_t kFewestEdits = 2;
constexpr size_t kEditsPerLength = 4;

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Levenshtein distance: insertions, deletions and substitutions.
size_t EditDistance(const std::string& a, const std::string& b) {
  // One row of the distance table is enough: row[j] is the distance from the first i characters of
  // a to the first j of b. At i = 0 that is j insertions.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // Here row[j] still belongs to the previous row, while row[j - 1] is already this row's. The
      // previous row's value at j - 1 has been overwritten, so diagonal carries it.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::vector<std::string> ClosestNames(const std::string& word, const std::vector<std::string>& candidates,
                                      size_t most) {
  const std::string wanted = Lower(word);
  // Words of up to 11 characters may differ by 2 edits, one of 12 by 3.
  const size_t allowed = std::max(kFewestEdits, wanted.size() / kEditsPerLength);
  std::vector<std::pair<size_t, std::string>> close;
  for (const std::string& candidate : candidates) {
    const std::string lower = Lower(candidate);
    const size_t distance = EditDistance(wanted, lower);
    // "blur" is 3 edits from "blurred", beyond its limit of 2, but is kept because the name
    // contains it.
    const bool contains = wanted.size() >= kShortestPart && lower.find(wanted) != std::string::npos;
    if (distance <= allowed || contains) close.emplace_back(distance, candidate);
  }
  // Stable, so candidates at equal distance stay in the caller's order.
  std::stable_sort(close.begin(), close.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (size_t i = 0; i < close.size() && names.size() < most; ++i) {
    // A name listed twice is taken once and does not use up a second of the `most` places.
    if (std::find(names.begin(), names.end(), close[i].second) == names.end())
      names.push_back(close[i].second);
  }
  return names;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates) {
  const std::vector<std::string> names = ClosestNames(word, candidates);
  return names.empty() ? std::string() : "did you mean " + QuotedList(names, " or ") + "?";
}

std::string QuotedList(const std::vector<std::string>& names, const char* lastJoin) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? lastJoin : ", ";
    list += "'" + names[i] + "'";
  }
  return list;
}

}  // namespace fxhost
