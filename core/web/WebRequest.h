#pragma once
// A text download on the shared web worker thread. The caller polls done()
// from the main thread (a routine waits with WaitUntil) and reads the result
// there; nothing of it is touched by the worker after done() turns true.
// Only http, https and file addresses are fetched.
#include <atomic>
#include <memory>
#include <string>

class WebRequest {
 public:
  struct Result {
    bool completed = false;  // a 2xx answer (or a readable file) arrived
    long status = 0;         // HTTP status; 0 for files and failures
    std::string text;
    std::string error;  // why it did not complete
  };

  // Far above any record the game fetches.
  static constexpr size_t DefaultMaxBytes = size_t{16} << 20;

  // Starts a GET; a refused address completes at once with an error. A body
  // longer than maxBytes fails the request.
  static std::shared_ptr<WebRequest> Get(const std::string& url, double timeoutSeconds = 10,
                                         size_t maxBytes = DefaultMaxBytes);
  static bool AllowedUrl(const std::string& url);

  bool done() const { return done_.load(std::memory_order_acquire); }
  const Result& result() const { return result_; }
  const std::string& url() const { return url_; }

 private:
  friend class WebWorker;
  void Run();
  std::string url_;
  double timeout_ = 10;
  size_t maxBytes_ = DefaultMaxBytes;
  Result result_;
  std::atomic<bool> done_{false};
};
