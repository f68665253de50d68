// fxhost preview's HTTP server: requests turned into plain values and answered by the preview's
// routes, on a pool of request threads of the library's own, with the listening on one more
// thread. The request threads never touch GL or the plugin. Stop is explicit.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "fxhost/preview/preview_routes.h"

namespace httplib {
class Server;
}

namespace fxhost {

class PreviewServer {
 public:
  PreviewServer();
  ~PreviewServer();
  PreviewServer(const PreviewServer&) = delete;
  PreviewServer& operator=(const PreviewServer&) = delete;

  // Binds to the address and port (0: a free port, as the system picks it). False, with *error
  // set, when it cannot.
  bool Bind(const std::string& address, int port, std::string* error);
  int Port() const { return port_; }

  // Serves the context's routes until Stop; the context must outlive the serving.
  void Start(const PreviewContext* context);
  // Stops taking requests and waits for those in hand and the listening thread.
  void Stop();

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread listening_;
  int port_ = 0;
};

}  // namespace fxhost
