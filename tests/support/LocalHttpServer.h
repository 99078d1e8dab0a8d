#pragma once
// A tiny HTTP/1.0 server on loopback for tests of web requests: fixed answers
// by path, `fallback` for every other path, and "/hang" never answers.
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

class LocalHttpServer {
 public:
  // Status and body by request path; set them before Start.
  std::map<std::string, std::pair<int, std::string>> routes;
  std::pair<int, std::string> fallback{404, "not found"};

  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void Start();
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Requests answered so far.
  int requests() const { return requests_.load(); }

 private:
  void Loop();
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
  std::vector<int> held_;
};

}  // namespace testing_support
