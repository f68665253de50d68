// Boost.Beast reads and writes HTTP/1.1 on Boost.Asio's sockets; both are header-only in Debian's
// libboost-dev and build for Windows as for Linux, so one server serves both.
#include "fxhost/preview/preview_server.h"

#include <algorithm>
#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <climits>
#include <cstring>
#include <limits>
#include <list>
#include <optional>
#include <thread>
#include <utility>

#include "fxhost/preview/port_ownership.h"
#include "fxhost/preview/request_target.h"
#include "fxhost/text/number_text.h"

namespace fxhost {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using ErrorCode = boost::system::error_code;

namespace {

// More than the connections a browser keeps open to one server, so that the page's waiting
// requests for the next frame never hold up another.
constexpr int kRequestThreads = 16;
// How soon listening tries again after the system would not hand over a connection (out of
// descriptors, say).
constexpr std::chrono::milliseconds kAcceptRetry{100};
constexpr const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr unsigned kHttpVersion = 11;
constexpr int kHttpRequestTimeout = 408;
constexpr int kHttpHeaderTooLarge = 431;

std::string Seconds(std::chrono::milliseconds time) {
  return ShortestNumberText(static_cast<double>(time.count()) / 1000.0) + " s";
}

// A failure of the request's own bytes, as opposed to the connection's.
bool IsMalformed(const ErrorCode& failure) {
  return failure.category() == http::make_error_code(http::error::bad_method).category() &&
         failure != http::error::end_of_stream && failure != http::error::partial_message;
}

class Connection;

}  // namespace

// Everything the server holds: the listening socket, the I/O thread, the request threads and the
// open connections.
class PreviewServing {
 public:
  void Accept();
  void Release();

  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptRetry{io};
  std::optional<asio::thread_pool> requestThreads;
  std::thread ioThread;
  const PreviewContext* context = nullptr;
  ServerLimits limits;
  // Each connection is here from its start until it closes; only the I/O thread touches the list
  // while it runs.
  std::list<Connection*> open;

 private:
  bool MakeRoom();
  void Admit(tcp::socket socket);
};

namespace {

// One client's connection. Everything happens on the I/O thread but the routes, which a request
// thread runs on a copy of the request; the answer comes back to the I/O thread.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(PreviewServing& serving, tcp::socket socket)
      : serving_(serving), socket_(std::move(socket)), deadline_(serving.io) {
    place_ = serving_.open.insert(serving_.open.end(), this);
  }

  void Begin() { WaitForRequest(); }

  // Waiting for a request (or lingering after a refusal): it may give its place to a new one.
  bool IsWaiting() const { return waiting_; }
  Clock::time_point WaitingSince() const { return waitingSince_; }

  void Close() {
    if (closed_) return;
    closed_ = true;
    serving_.open.erase(place_);
    deadline_.cancel();
    ErrorCode ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

 private:
  const ServerLimits& Limits() const { return serving_.limits; }

  // The step under way ends when the limit passes: its reads and writes are cancelled, so that
  // the connection can still answer why.
  void Arm(std::chrono::milliseconds limit) {
    timedOut_ = false;
    const unsigned generation = ++armed_;
    deadline_.expires_after(limit);
    deadline_.async_wait([self = shared_from_this(), generation](const ErrorCode& failure) {
      if (failure || generation != self->armed_ || self->closed_) return;
      self->timedOut_ = true;
      ErrorCode ignored;
      self->socket_.cancel(ignored);
    });
  }

  void Disarm() {
    ++armed_;
    deadline_.cancel();
  }

  void WaitForRequest() {
    waiting_ = true;
    waitingSince_ = Clock::now();
    closeAfter_ = false;
    headOnly_ = false;
    request_ = PreviewRequest{};
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(Limits().headerBytes));
    // The body's limit is its route's, set once the routes have admitted the request. (Boost 1.74
    // reads "no limit" as a limit of nothing when a length is declared, so it is the largest.)
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    Arm(Limits().headerTime);
    http::async_read_header(
        socket_, buffer_, *parser_,
        [self = shared_from_this()](const ErrorCode& failure, size_t /*bytes*/) { self->OnHeader(failure); });
  }

  void OnHeader(const ErrorCode& failure) {
    Disarm();
    if (closed_) return;
    waiting_ = false;
    if (failure) return RefuseHeader(failure);
    const http::request<http::string_body>& header = parser_->get();
    if (!ReadRequestTarget(std::string(header.target()), &request_))
      return Refuse(kHttpBadRequest, "the request's address has a broken %-escape");
    request_.method = std::string(header.method_string());
    headOnly_ = header.method() == http::verb::head;
    request_.host = std::string(header[http::field::host]);
    request_.origin = std::string(header[http::field::origin]);
    if (parser_->content_length()) {
      request_.declaredLength =
          static_cast<long long>(std::min<std::uint64_t>(*parser_->content_length(), LLONG_MAX));
    }
    PreviewResponse refusal;
    // A refused request's body is never read, so nothing more can be read on the connection.
    if (!AdmitPreviewRequest(request_, *serving_.context, &bodyLimit_, &refusal))
      return Answer(std::move(refusal), true);
    if (parser_->is_done()) return Handle();
    parser_->body_limit(bodyLimit_);
    if (!boost::beast::iequals(header[http::field::expect], "100-continue")) return ReadBody();
    Arm(Limits().writeTime);
    asio::async_write(socket_, asio::buffer(kContinue, std::strlen(kContinue)),
                      [self = shared_from_this()](const ErrorCode& written, size_t /*bytes*/) {
                        self->Disarm();
                        if (written || self->closed_) return self->Close();
                        self->ReadBody();
                      });
  }

  // A connection that sent nothing (or, kept open, nothing more) before it went quiet or away
  // closes without a word; a header too long, too slow or not HTTP is answered why.
  void RefuseHeader(const ErrorCode& failure) {
    if (buffer_.size() == 0 && !parser_->got_some()) return Close();
    if (timedOut_)
      return Refuse(kHttpRequestTimeout,
                    "the request's header did not arrive within " + Seconds(Limits().headerTime));
    if (failure == http::error::header_limit) {
      return Refuse(kHttpHeaderTooLarge, "the request's header is longer than the " +
                                             std::to_string(Limits().headerBytes) +
                                             " bytes fxhost preview reads");
    }
    if (!IsMalformed(failure)) return Close();
    Refuse(kHttpBadRequest, "the request is not HTTP/1.1 as fxhost preview reads it: " + failure.message());
  }

  void ReadBody() {
    Arm(Limits().bodyTime);
    http::async_read(
        socket_, buffer_, *parser_,
        [self = shared_from_this()](const ErrorCode& failure, size_t) { self->OnBody(failure); });
  }

  // A body cut short, by the time limit or by the client, goes to the routes as it came, which
  // refuse it; the connection closes after the answer, since its next request cannot be found.
  void OnBody(const ErrorCode& failure) {
    Disarm();
    if (closed_) return;
    if (failure == http::error::body_limit) {
      return Refuse(kHttpPayloadTooLarge, "the body is longer than the " + std::to_string(bodyLimit_) +
                                              " bytes this request takes");
    }
    if (failure && !timedOut_ && failure != http::error::partial_message) return Close();
    closeAfter_ = static_cast<bool>(failure);
    request_.body = std::move(parser_->get().body());
    Handle();
  }

  void Handle() {
    asio::post(*serving_.requestThreads, [self = shared_from_this(), request = std::move(request_)] {
      PreviewResponse answer = HandlePreviewRequest(request, *self->serving_.context);
      asio::post(self->serving_.io, [self, answer = std::move(answer)]() mutable {
        if (!self->closed_) self->Answer(std::move(answer), false);
      });
    });
  }

  // The server's own answer to a request that never reached the routes; the connection closes
  // after it.
  void Refuse(int status, const std::string& text) {
    Answer(WithCommonHeaders(TextResponse(status, text)), true);
  }

  void Answer(PreviewResponse plain, bool close) {
    closeAfter_ = closeAfter_ || close;
    response_ = http::response<http::string_body>{};
    response_.version(kHttpVersion);
    response_.result(static_cast<unsigned>(plain.status));
    for (const auto& header : plain.headers) response_.set(header.first, header.second);
    if (plain.status != kHttpNoContent) {
      response_.set(http::field::content_type, plain.contentType);
      response_.body() = std::move(plain.body);
      response_.prepare_payload();
      // A HEAD request gets the length of the answer, not the answer.
      if (headOnly_) response_.body().clear();
    }
    response_.keep_alive(!closeAfter_ && parser_->keep_alive());
    Arm(Limits().writeTime);
    http::async_write(socket_, response_, [self = shared_from_this()](const ErrorCode& failure, size_t) {
      self->OnWritten(failure);
    });
  }

  void OnWritten(const ErrorCode& failure) {
    Disarm();
    if (closed_) return;
    if (failure) return Close();
    if (!response_.keep_alive()) return Linger();
    WaitForRequest();
  }

  // The answer is sent; what the client still sends (a refused body) is read and dropped for a
  // moment before the connection closes, so that the client reads the answer rather than a reset.
  void Linger() {
    ErrorCode ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    waiting_ = true;
    waitingSince_ = Clock::time_point::min();
    Arm(Limits().lingerTime);
    Drain();
  }

  void Drain() {
    socket_.async_read_some(asio::buffer(drained_),
                            [self = shared_from_this()](const ErrorCode& failure, size_t) {
                              if (failure || self->closed_) return self->Close();
                              self->Drain();
                            });
  }

  PreviewServing& serving_;
  std::list<Connection*>::iterator place_;
  tcp::socket socket_;
  asio::steady_timer deadline_;
  unsigned armed_ = 0;  // counts the steps that had a deadline, so a late one is told apart
  bool timedOut_ = false;
  bool closed_ = false;
  bool waiting_ = false;
  Clock::time_point waitingSince_;
  bool closeAfter_ = false;
  bool headOnly_ = false;  // a HEAD request: the answer's length, without the answer
  boost::beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  PreviewRequest request_;
  size_t bodyLimit_ = 0;  // of the request's route
  http::response<http::string_body> response_;
  std::array<char, 4096> drained_{};
};

}  // namespace

void PreviewServing::Accept() {
  acceptor.async_accept([this](const ErrorCode& failure, tcp::socket socket) {
    if (failure == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (failure) {
      acceptRetry.expires_after(kAcceptRetry);
      acceptRetry.async_wait([this](const ErrorCode& cancelled) {
        if (!cancelled) Accept();
      });
      return;
    }
    Admit(std::move(socket));
    Accept();
  });
}

// Room for one more connection: under the limit, or by closing the one that has waited longest
// for its request. False when every connection is busy with a request.
bool PreviewServing::MakeRoom() {
  if (open.size() < limits.connections) return true;
  Connection* longest = nullptr;
  for (Connection* connection : open) {
    if (connection->IsWaiting() &&
        (longest == nullptr || connection->WaitingSince() < longest->WaitingSince()))
      longest = connection;
  }
  if (longest == nullptr) return false;
  longest->Close();
  return true;
}

void PreviewServing::Admit(tcp::socket socket) {
  ErrorCode ignored;
  if (!MakeRoom()) {
    socket.close(ignored);
    return;
  }
  socket.set_option(tcp::no_delay(true), ignored);
  std::make_shared<Connection>(*this, std::move(socket))->Begin();
}

void PreviewServing::Release() {
  ErrorCode ignored;
  acceptor.close(ignored);
  acceptRetry.cancel();
  const std::list<Connection*> left = open;
  for (Connection* connection : left) connection->Close();
}

PreviewServer::PreviewServer() = default;

PreviewServer::~PreviewServer() = default;

namespace {

std::string BindFailure(const ServingAddress& address, int port, const ErrorCode& failure) {
  const std::string where =
      "cannot serve on " + address.text + (port == 0 ? "" : " port " + std::to_string(port));
  namespace errc = boost::system::errc;
  if (failure == errc::address_in_use) return where + ": another program serves on that port";
  if (failure == errc::address_not_available) return where + ": it is not an address of this machine";
  if (failure == errc::permission_denied)
    return where + ": the system does not let this program use that port";
  return where + ": " + failure.message();
}

}  // namespace

bool PreviewServer::Bind(const ServingAddress& address, int port, std::string* error) {
  Stop();
  serving_ = std::make_unique<PreviewServing>();
  tcp::acceptor& acceptor = serving_->acceptor;
  ErrorCode failure;
  const tcp::endpoint endpoint(asio::ip::make_address(address.text, failure),
                               static_cast<unsigned short>(port));
  if (!failure) acceptor.open(endpoint.protocol(), failure);
  if (!failure && !OwnThePort(static_cast<std::uintptr_t>(acceptor.native_handle())))
    failure = asio::error::access_denied;
  if (!failure) acceptor.bind(endpoint, failure);
  if (!failure) acceptor.listen(asio::socket_base::max_listen_connections, failure);
  if (!failure) port_ = acceptor.local_endpoint(failure).port();
  if (!failure) return true;
  *error = BindFailure(address, port, failure);
  Stop();
  return false;
}

void PreviewServer::Start(const PreviewContext* context, const ServerLimits& limits) {
  if (serving_ == nullptr) return;
  serving_->context = context;
  serving_->limits = limits;
  serving_->requestThreads.emplace(kRequestThreads);
  serving_->Accept();
  serving_->ioThread = std::thread([serving = serving_.get()] { serving->io.run(); });
}

void PreviewServer::Stop() {
  if (serving_ == nullptr) return;
  serving_->io.stop();
  if (serving_->ioThread.joinable()) serving_->ioThread.join();
  if (serving_->requestThreads) {
    serving_->requestThreads->stop();
    serving_->requestThreads->join();
  }
  serving_->Release();
  serving_.reset();
  port_ = 0;
}

}  // namespace fxhost
