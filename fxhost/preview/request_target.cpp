/*
 * Splits the raw target first and decodes the pieces after, so an escaped "?", "&" or "=" stays
 * part of a name or value. Both results are built aside and moved into the request only when every
 * escape was good.
 */
#include "fxhost/preview/request_target.h"

#include <algorithm>
#include <map>
#include <utility>

namespace fxhost {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Decode(const std::string& text, bool plusIsSpace, std::string* decoded) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+' && plusIsSpace) {
      out += ' ';
    } else if (text[i] != '%') {
      out += text[i];
    } else {
      // Both digits must lie within the text, so "%4" at its end fails. "%20" gives 2 * 16 + 0 =
      // 32, a space.
      const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
      const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
      if (low < 0) return false;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  *decoded = std::move(out);
  return true;
}

}  // namespace

bool ReadRequestTarget(const std::string& target, PreviewRequest* request) {
  const size_t mark = target.find('?');
  std::string path;
  if (!Decode(target.substr(0, mark), false, &path)) return false;
  std::map<std::string, std::string> query;
  const std::string text = mark == std::string::npos ? "" : target.substr(mark + 1);
  for (size_t start = 0; start < text.size();) {
    // Without another "&", find gives npos; the clamp to the size makes this the last part and
    // ends the loop.
    const size_t end = std::min(text.find('&', start), text.size());
    const std::string part = text.substr(start, end - start);
    const size_t equals = part.find('=');
    std::string name;
    std::string value;
    if (!Decode(part.substr(0, equals), true, &name) ||
        (equals != std::string::npos && !Decode(part.substr(equals + 1), true, &value))) {
      return false;
    }
    // emplace keeps the first value of a repeated name. A name without "=" gets an empty value,
    // and the empty part in "a=1&&b=2" is passed over.
    if (!part.empty()) query.emplace(std::move(name), std::move(value));
    start = end + 1;
  }
  request->path = std::move(path);
  request->query = std::move(query);
  return true;
}

}  // namespace fxhost
