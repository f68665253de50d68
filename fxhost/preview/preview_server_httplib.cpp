// cpp-httplib (Debian's libcpp-httplib-dev) serves the preview: Debian ships it, a server with its
// own pool of request threads takes a few lines, and its requests and answers map straight onto the
// plain values the routes decide on, so no decision is made here. (civetweb would do as well with
// more C glue; Boost.Beast would bring Boost and asynchronous code for a page that one person uses.)
// Debian builds it as a shared library with OpenSSL, zlib and brotli; the build takes the same
// defines from its pkg-config file, which its header's declarations depend on.
#include <httplib.h>
#include <sys/socket.h>

#include <csignal>

#include "fxhost/preview/preview_server.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

// More than the connections a browser keeps open to one server, so that the page's waiting request
// for the next frame never holds up another.
constexpr size_t kRequestThreads = 16;
// The most any route takes; the routes limit themselves further.
constexpr size_t kLargestBody = 1024 * 1024;

PreviewRequest ToPreviewRequest(const httplib::Request& request) {
  PreviewRequest plain;
  plain.method = request.method;
  plain.path = request.path;
  for (const auto& parameter : request.params) plain.query.emplace(parameter.first, parameter.second);
  plain.host = request.get_header_value("Host");
  plain.origin = request.get_header_value("Origin");
  if (request.has_header("Content-Length") &&
      !ParseNumberText(request.get_header_value("Content-Length"), &plain.declaredLength)) {
    plain.declaredLength = static_cast<long long>(kLargestBody) + 1;
  }
  plain.body = request.body;
  return plain;
}

// The library's default lets other programs listen on the same port too (SO_REUSEPORT) and take
// some of the page's requests; only a restart's lingering connections may share it here.
void OwnThePort(int socket) {
  const int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void Fill(const PreviewResponse& plain, httplib::Response* response) {
  response->status = plain.status;
  for (const auto& header : plain.headers) response->set_header(header.first, header.second);
  if (plain.status != kHttpNoContent) response->set_content(plain.body, plain.contentType.c_str());
}

}  // namespace

PreviewServer::PreviewServer() : server_(std::make_unique<httplib::Server>()) {}

PreviewServer::~PreviewServer() = default;

bool PreviewServer::Bind(const std::string& address, int port, std::string* error) {
  server_->set_socket_options(OwnThePort);
  port_ = port == 0 ? server_->bind_to_any_port(address) : (server_->bind_to_port(address, port) ? port : -1);
  if (port_ > 0) return true;
  *error = "cannot serve on " + address + (port == 0 ? "" : " port " + std::to_string(port)) +
           ": the port is taken, or the address is not one of this machine's";
  port_ = 0;
  return false;
}

void PreviewServer::Start(const PreviewContext* context) {
  // A browser that goes away in the middle of a frame must not end fxhost: writes to it fail instead.
  std::signal(SIGPIPE, SIG_IGN);
  server_->new_task_queue = [] { return new httplib::ThreadPool(kRequestThreads); };
  server_->set_tcp_nodelay(true);
  server_->set_payload_max_length(kLargestBody);
  const auto read = [context](const httplib::Request& request, httplib::Response& response) {
    Fill(HandlePreviewRequest(ToPreviewRequest(request), *context), &response);
  };
  server_->Get(".*", read);
  server_->Put(".*", read);
  server_->Patch(".*", read);
  server_->Delete(".*", read);
  server_->Options(".*", read);
  // A change's body is read only once the request is admitted, and never past its route's limit.
  server_->Post(".*", [context](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& content) {
    PreviewRequest plain = ToPreviewRequest(request);
    size_t limit = 0;
    PreviewResponse refusal;
    if (!AdmitPreviewRequest(plain, *context, &limit, &refusal)) return Fill(refusal, &response);
    size_t received = 0;
    content([&](const char* data, size_t length) {
      received += length;
      if (received > limit) return false;
      plain.body.append(data, length);
      return true;
    });
    if (!CheckBodyLength(static_cast<long long>(received), limit, &refusal)) return Fill(refusal, &response);
    Fill(HandlePreviewRequest(plain, *context), &response);
  });
  listening_ = std::thread([this] { server_->listen_after_bind(); });
}

void PreviewServer::Stop() {
  server_->stop();
  if (listening_.joinable()) listening_.join();
}

}  // namespace fxhost
