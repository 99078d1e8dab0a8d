/*
 * Answers web requests from one background thread, one connection at a time. The constructor
 * already binds and listens, so Url gives a real port and early connections wait in the queue
 * until Start runs Loop. Loop reads the request head, looks its path up in routes and sends the
 * answer. The destructor joins the thread before it closes the sockets.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

LocalHttpServer::LocalHttpServer() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  addr.sin_port = 0;
  bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  listen(fd_, 16);
  socklen_t len = sizeof(addr);
  getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
}

void LocalHttpServer::Start() {
  thread_ = std::thread([this] { Loop(); });
}

LocalHttpServer::~LocalHttpServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (int c : held_) close(c);
  close(fd_);
}

void LocalHttpServer::Loop() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // The 20 ms limit lets an idle loop notice stop_.
    if (poll(&p, 1, 20) <= 0) continue;
    int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    std::string req;
    char buf[2048];
    while (req.find("\r\n\r\n") == std::string::npos) {
      pollfd q{c, POLLIN, 0};
      if (poll(&q, 1, 1000) <= 0) break;
      ssize_t n = recv(c, buf, sizeof(buf), 0);
      if (n <= 0) break;
      req.append(buf, static_cast<size_t>(n));
    }
    const size_t start = req.find(' ');
    // In "GET /a HTTP/1.0" the spaces are at 3 and 6, so two characters from 4 on are taken: "/a".
    const std::string path = start == std::string::npos ? "" : req.substr(start + 1, req.find(' ', start + 1) - start - 1);
    if (path == "/hang") {
      held_.push_back(c);
      continue;
    }
    auto it = routes.find(path);
    const auto& [status, body] = it == routes.end() ? fallback : it->second;
    std::string resp = "HTTP/1.0 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // With MSG_NOSIGNAL a client that has already gone gives an error here instead of a SIGPIPE,
    // which would end the process.
    send(c, resp.data(), resp.size(), MSG_NOSIGNAL);
    close(c);
    ++requests_;
  }
}

}  // namespace testing_support
