// HTTP/1.1 as the tests speak it to a server on this machine: requests written out byte for byte,
// so that a test can send any Host, Origin or length it likes, and the answer read until the
// server closes the connection.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vmtest {

struct HttpReply {
  int status = 0;                              // 0: no answer
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// "METHOD TARGET HTTP/1.1", the headers ("Name: value") and "Connection: close", then the body with
// its Content-Length when it is not empty.
std::string HttpRequestText(const std::string& method, const std::string& target,
                            const std::vector<std::string>& headers, const std::string& body = "");

// Sends the text to 127.0.0.1 at the port and reads the whole answer.
HttpReply ExchangeHttp(int port, const std::string& request);

// Sends the text, reads `bytes` bytes of the answer and drops the connection at once, as a browser
// tab that closes does.
bool AbandonHttp(int port, const std::string& request, size_t bytes);

}  // namespace vmtest
