// fxhost preview's HTTP server (Boost.Beast on Boost.Asio, on Linux and Windows alike): requests
// turned into plain values and answered by the preview's routes, which decide everything. One
// thread reads and writes every connection without blocking, each step within its time limit; a
// fixed pool of request threads runs the routes, which may wait for a frame, and never touches GL
// or the plugin. At most `connections` are open at once: one more takes the place of the
// connection that has waited longest for its request, so idle or slow clients cannot lock the page
// out. Stop is explicit and takes effect whenever it is called.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "fxhost/preview/preview_routes.h"
#include "fxhost/preview/serving_address.h"

namespace fxhost {

class PreviewServing;

struct ServerLimits {
  size_t connections = 64;
  size_t headerBytes = 16 * 1024;  // the request line and every header line together
  std::chrono::milliseconds headerTime{
      10000};  // from the connection, or the last answer, to the header's end
  std::chrono::milliseconds bodyTime{30000};
  std::chrono::milliseconds writeTime{60000};  // for one answer
  std::chrono::milliseconds lingerTime{2000};  // reading what a refused client still sends
};

class PreviewServer {
 public:
  PreviewServer();
  ~PreviewServer();
  PreviewServer(const PreviewServer&) = delete;
  PreviewServer& operator=(const PreviewServer&) = delete;

  // Listens on the address and port (0: a free port, as the system picks it). False, with *error
  // saying why, when it cannot.
  bool Bind(const ServingAddress& address, int port, std::string* error);
  int Port() const { return port_; }

  // Serves the context's routes until Stop; the context must outlive the serving.
  void Start(const PreviewContext* context, const ServerLimits& limits = ServerLimits{});
  // Stops listening, drops every connection, waits for the requests in hand (quick once the
  // context's board is closed) and releases the sockets. Safe before Start and to repeat.
  void Stop();

 private:
  std::unique_ptr<PreviewServing> serving_;
  int port_ = 0;
};

}  // namespace fxhost
