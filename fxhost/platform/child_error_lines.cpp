/*
 * Splits text into lines, drops the empty ones and joins the last few.
 */
#include "fxhost/platform/child_error_lines.h"

#include <algorithm>
#include <vector>

namespace fxhost {
namespace {

constexpr std::size_t kErrorLines = 8;

}  // namespace

std::string LastLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // Without a final line break find gives npos, which min turns into the text's length.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  std::string last;
  // Eleven lines start at index 3; the comparison keeps the unsigned subtraction from wrapping
  // when there are fewer than eight.
  for (std::size_t i = lines.size() > kErrorLines ? lines.size() - kErrorLines : 0; i < lines.size(); ++i)
    last += (last.empty() ? "" : "\n") + lines[i];
  return last;
}

}  // namespace fxhost
