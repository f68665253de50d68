// One HTTP request to fxhost preview and its answer as plain values, so that everything the server
// decides is decided by plain functions that tests call without a socket.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fxhost {

struct PreviewRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // decoded, without the query
  std::map<std::string, std::string> query;
  std::string host;               // the Host header; empty when absent
  std::string origin;             // the Origin header; empty when absent
  long long declaredLength = -1;  // Content-Length; -1 when absent
  std::string body;
};

struct PreviewResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

constexpr int kHttpOk = 200;
constexpr int kHttpNoContent = 204;
constexpr int kHttpBadRequest = 400;
constexpr int kHttpForbidden = 403;
constexpr int kHttpNotFound = 404;
constexpr int kHttpMethodNotAllowed = 405;
constexpr int kHttpConflict = 409;
constexpr int kHttpLengthRequired = 411;
constexpr int kHttpPayloadTooLarge = 413;
constexpr int kHttpServiceUnavailable = 503;

// A plain-text answer.
PreviewResponse TextResponse(int status, const std::string& text);

}  // namespace fxhost
