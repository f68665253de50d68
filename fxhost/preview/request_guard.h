// What every request to fxhost preview must show before anything is done for it, since a browser
// on this machine also visits other sites: the random token of the printed address as the path's
// first part, a Host header naming the address served on or localhost (against DNS rebinding), and,
// when it carries an Origin, the page's own; a request that changes something must carry that
// Origin and declare a body within its route's limit.
#pragma once

#include <cstddef>
#include <string>

#include "fxhost/preview/preview_request.h"

namespace fxhost {

struct RequestGuard {
  std::string token;
  std::string address;  // served on: "127.0.0.1", or the address given
};

// 128 random bits as 32 hexadecimal digits, from the system's source of randomness.
std::string MakeToken();

// The path after "/TOKEN/" ("" for the page itself, "frame", ...). False when the path does not
// start with the token.
bool RoutePath(const PreviewRequest& request, const RequestGuard& guard, std::string* route);

// False, with the answer in *refusal (403), when the token, the Host or the Origin is not right.
bool CheckRequestSource(const PreviewRequest& request, const RequestGuard& guard, bool changes,
                        PreviewResponse* refusal);

// False, with the answer in *refusal, when a body is declared longer than `limit` (413) or a
// changing request declares none (411).
bool CheckDeclaredBody(const PreviewRequest& request, bool changes, size_t limit, PreviewResponse* refusal);
// False, with the answer in *refusal (413), when `length` bytes are more than `limit`.
bool CheckBodyLength(long long length, size_t limit, PreviewResponse* refusal);
// False, with the answer in *refusal (400), when the body is shorter than its declared length: it
// was cut short (the client stopped sending, or went away), so it changes nothing.
bool CheckBodyComplete(const PreviewRequest& request, PreviewResponse* refusal);

}  // namespace fxhost
