/*
 * Judges a request by its path, Host, Origin and body lengths, and fills in the refusal when a
 * check fails. CheckRequestSource goes from token to Host to Origin and stops at the first that is
 * wrong. The length checks fall on both sides of reading the body: the declared length can be
 * judged before, completeness only once the body is there.
 */
#include "fxhost/preview/request_guard.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace fxhost {
namespace {

constexpr int kTokenBytes = 16;
constexpr const char* kHexDigits = "0123456789abcdef";
constexpr const char* kLocalhost = "localhost";

std::string Lowercase(std::string text) {
  // Taken as unsigned char because tolower is undefined for negative values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Compares in a time that does not depend on where the texts differ, so that the token cannot be
// found out by timing.
bool SameSecret(const std::string& given, const std::string& secret) {
  // Equal sizes keep given[i] in range below.
  if (given.size() != secret.size()) return false;
  unsigned difference = 0;
  // XOR leaves bits where two bytes differ and OR collects them, so the loop runs to the end
  // wherever the first difference lies.
  for (size_t i = 0; i < secret.size(); ++i)
    difference |= static_cast<unsigned char>(given[i]) ^ static_cast<unsigned char>(secret[i]);
  return difference == 0;
}

// "127.0.0.1" of "127.0.0.1:8000", "::1" of "[::1]:8000", "localhost" of "localhost".
std::string HostName(const std::string& host) {
  if (!host.empty() && host[0] == '[') {
    // In "[::1]:8000" the bracket closes at 4, so three characters from 1 give "::1". Without a
    // closing bracket the text stays whole.
    const size_t end = host.find(']');
    return end == std::string::npos ? host : host.substr(1, end - 1);
  }
  const size_t colon = host.find(':');
  // A single colon sets off a port; a second one means a bare IPv6 address such as "::1", which
  // must not be cut.
  return colon == std::string::npos || host.find(':', colon + 1) != std::string::npos ? host
                                                                                      : host.substr(0, colon);
}

bool IsServedHost(const std::string& host, const RequestGuard& guard) {
  const std::string name = Lowercase(HostName(host));
  // The port plays no part here. An empty Host is refused even if the guard's address is empty.
  return !host.empty() && (name == Lowercase(guard.address) || name == kLocalhost);
}

}  // namespace

PreviewResponse TextResponse(int status, const std::string& text) {
  PreviewResponse response;
  response.status = status;
  response.body = text + "\n";
  return response;
}

std::string MakeToken() {
  std::random_device source;
  std::uniform_int_distribution<int> byte(0, 255);
  std::string token;
  for (int i = 0; i < kTokenBytes; ++i) {
    const int value = byte(source);
    // High half first: 167 gives 10 and 7, written "a7", and 5 gives "05", so each byte takes two
    // digits.
    token += kHexDigits[value >> 4];
    token += kHexDigits[value & 15];
  }
  return token;
}

bool RoutePath(const PreviewRequest& request, const RequestGuard& guard, std::string* route) {
  const std::string prefix = "/" + guard.token + "/";
  // An empty token would leave the prefix "//", so it is refused outright. A path shorter than the
  // prefix fails on size, which keeps the later substr in range; "/TOKEN" without its last slash
  // fails too.
  if (guard.token.empty() || !SameSecret(request.path.substr(0, prefix.size()), prefix)) return false;
  *route = request.path.substr(prefix.size());
  return true;
}

bool CheckRequestSource(const PreviewRequest& request, const RequestGuard& guard, bool changes,
                        PreviewResponse* refusal) {
  std::string route;
  if (!RoutePath(request, guard, &route)) {
    *refusal = TextResponse(kHttpForbidden,
                            "forbidden: the address lacks the token that fxhost preview printed; open the "
                            "address it printed");
    return false;
  }
  if (!IsServedHost(request.host, guard)) {
    *refusal = TextResponse(kHttpForbidden, "forbidden: the Host header is '" + request.host +
                                                "'; the preview answers to " + guard.address +
                                                " and localhost only");
    return false;
  }
  if ((changes || !request.origin.empty()) &&
      Lowercase(request.origin) != "http://" + Lowercase(request.host)) {
    *refusal = TextResponse(
        kHttpForbidden, request.origin.empty()
                            ? "forbidden: a change must come from the preview's own page, with its Origin"
                            : "forbidden: the Origin '" + request.origin + "' is not the preview's own page");
    return false;
  }
  return true;
}

bool CheckDeclaredBody(const PreviewRequest& request, bool changes, size_t limit, PreviewResponse* refusal) {
  // A negative length means none was declared; 0 is a declared, empty body and passes.
  if (changes && request.declaredLength < 0) {
    *refusal = TextResponse(kHttpLengthRequired, "a change needs a body of declared length (Content-Length)");
    return false;
  }
  return CheckBodyLength(request.declaredLength, limit, refusal);
}

bool CheckBodyLength(long long length, size_t limit, PreviewResponse* refusal) {
  // The limit itself is allowed. The comparison is signed so that -1, no declared length, passes;
  // as an unsigned number it would be huge.
  if (length <= static_cast<long long>(limit)) return true;
  *refusal = TextResponse(kHttpPayloadTooLarge, "the body of " + std::to_string(length) +
                                                    " bytes is longer than the " + std::to_string(limit) +
                                                    " this request takes");
  return false;
}

bool CheckBodyComplete(const PreviewRequest& request, PreviewResponse* refusal) {
  const long long received = static_cast<long long>(request.body.size());
  // With no declared length there is nothing to hold the body against. With 100 declared, 40
  // received is refused.
  if (request.declaredLength < 0 || received >= request.declaredLength) return true;
  *refusal = TextResponse(kHttpBadRequest, "the body ended after " + std::to_string(received) + " of the " +
                                               std::to_string(request.declaredLength) +
                                               " bytes its Content-Length announced; nothing was changed");
  return false;
}

}  // namespace fxhost
