// HTTP/1.1 as the tests speak it to a server on this machine: requests written out byte for byte,
// so that a test can send any Host, Origin or length it likes, and the answer read until the
// server closes the connection.
#pragma once

#include <chrono>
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

// The answer as it came, read into an HttpReply.
HttpReply ParseHttpReply(const std::string& answer);

// A connection that the test holds open and feeds as it likes: idle, a request sent a line at a
// time, or cut short. Closed when the object ends.
class HeldConnection {
 public:
  explicit HeldConnection(int port);
  ~HeldConnection();
  HeldConnection(const HeldConnection&) = delete;
  HeldConnection& operator=(const HeldConnection&) = delete;

  bool IsOpen() const { return socket_ >= 0; }
  // False once the server has closed or reset the connection.
  bool Send(const std::string& text);
  // Says that nothing more comes, as a client does that has sent all it will.
  void EndSending();
  // What the server sends until it closes the connection, what came ends with `until` (when not
  // empty), or `wait` passes.
  std::string Receive(std::chrono::milliseconds wait, const std::string& until = "");
  // The server closed (or reset) the connection: seen by Receive.
  bool ClosedByServer() const { return closed_; }

 private:
  int socket_ = -1;
  bool closed_ = false;
};

}  // namespace vmtest
