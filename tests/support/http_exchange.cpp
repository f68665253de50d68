/*
 * Speaks raw HTTP over blocking loopback sockets. One-shot exchanges connect, send, read until the
 * server closes and parse what came, while a held connection leaves these steps to the test. A
 * one-shot request should ask for the connection to close, as the request builder does, or the
 * read waits until the server closes by itself. A failed connect shows as status 0, a false return
 * or a connection that is not open.
 */
#include "tests/support/http_exchange.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace vmtest {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

int Connect(int port) {
  // Close-on-exec keeps a program started meanwhile from inheriting the socket and holding the
  // connection open after the test closes it.
  const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, kLoopback, &address.sin_addr);
  if (connection >= 0 && connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    return connection;
  if (connection >= 0) close(connection);
  return -1;
}

bool SendAll(int connection, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    // One call may take just part of the text, hence the loop. MSG_NOSIGNAL turns a write to a
    // closed connection into an error return, where SIGPIPE would end the test process.
    const ssize_t count = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) return false;
    sent += static_cast<size_t>(count);
  }
  return true;
}

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

HttpReply ParseHttpReply(const std::string& answer) {
  HttpReply reply;
  const size_t headEnd = answer.find("\r\n\r\n");
  if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || headEnd == std::string::npos) return reply;
  reply.status = std::stoi(answer.substr(9, 3));
  size_t line = answer.find("\r\n") + 2;
  while (line < headEnd) {
    // The last header's line end is the first half of the blank-line marker, so this search
    // succeeds for each header and the loop stops at headEnd + 2.
    const size_t end = answer.find("\r\n", line);
    const std::string header = answer.substr(line, end - line);
    const size_t colon = header.find(':');
    if (colon != std::string::npos) {
      const size_t value = header.find_first_not_of(' ', colon + 1);
      // A name sent twice keeps its last value.
      reply.headers[Lowercase(header.substr(0, colon))] =
          value == std::string::npos ? "" : header.substr(value);
    }
    line = end + 2;
  }
  reply.body = answer.substr(headEnd + 4);
  return reply;
}

std::string HttpRequestText(const std::string& method, const std::string& target,
                            const std::vector<std::string>& headers, const std::string& body) {
  std::string text = method + " " + target + " HTTP/1.1\r\n";
  for (const std::string& header : headers) text += header + "\r\n";
  if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "Connection: close\r\n\r\n" + body;
}

HttpReply ExchangeHttp(int port, const std::string& request) {
  const int connection = Connect(port);
  if (connection < 0) return HttpReply{};
  std::string answer;
  if (SendAll(connection, request)) {
    char buffer[65536];
    for (ssize_t count; (count = recv(connection, buffer, sizeof buffer, 0)) > 0;)
      answer.append(buffer, static_cast<size_t>(count));
  }
  close(connection);
  return ParseHttpReply(answer);
}

bool AbandonHttp(int port, const std::string& request, size_t bytes) {
  const int connection = Connect(port);
  if (connection < 0) return false;
  std::string answer;
  bool sent = SendAll(connection, request);
  char buffer[4096];
  while (sent && answer.size() < bytes) {
    // Asking for no more than is missing leaves the rest unread: for 5000 bytes, a full first read
    // of 4096 is followed by one of at most 904.
    const ssize_t count = recv(connection, buffer, std::min(sizeof buffer, bytes - answer.size()), 0);
    if (count <= 0) break;
    answer.append(buffer, static_cast<size_t>(count));
  }
  // Closing with data unread sends a reset: the server's next write fails.
  const linger abrupt{1, 0};
  setsockopt(connection, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
  close(connection);
  return sent && answer.size() == bytes;
}

HeldConnection::HeldConnection(int port) : socket_(Connect(port)) {}

HeldConnection::~HeldConnection() {
  if (socket_ >= 0) close(socket_);
}

bool HeldConnection::Send(const std::string& text) { return socket_ >= 0 && SendAll(socket_, text); }

void HeldConnection::EndSending() {
  if (socket_ >= 0) shutdown(socket_, SHUT_WR);
}

std::string HeldConnection::Receive(std::chrono::milliseconds wait, const std::string& until) {
  const auto end = std::chrono::steady_clock::now() + wait;
  std::string answer;
  char buffer[65536];
  while (socket_ >= 0 && !closed_) {
    // Compares the end of everything read so far, so a marker split over two reads is still found,
    // but one with more text behind it is not.
    if (!until.empty() && answer.size() >= until.size() &&
        answer.compare(answer.size() - until.size(), until.size(), until) == 0) {
      break;
    }
    // Recomputed each round, so that `wait` bounds the whole call and not a single read.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd readable{socket_, POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t count = recv(socket_, buffer, sizeof buffer, 0);
    // End of stream (0) and an error (-1) both count as closed, and later calls then return at
    // once with nothing.
    closed_ = count <= 0;
    if (count > 0) answer.append(buffer, static_cast<size_t>(count));
  }
  return answer;
}

}  // namespace vmtest
