/*
 * Downloads text with libcurl on a small pool of background threads. Get fills in a request and
 * posts it to WebWorker, whose threads take requests from a shared queue, call Run, and then set
 * done_. The mutex guards the queue and the stop flag; a request's result belongs to the worker
 * thread until done_ is set and to the caller afterwards.
 */
#include "core/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// One worker for every download, started on first use and joined at exit.
class WebWorker {
 public:
  static WebWorker& Shared() {
    static WebWorker worker;
    return worker;
  }
  void Post(std::shared_ptr<WebRequest> r) {
    {
      // The lock covers just the push; the queue's shared_ptr keeps the request alive even if the
      // caller drops its own.
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(r));
    }
    cv_.notify_one();
  }
  ~WebWorker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }

 private:
  // A few downloads at once: one slow host (an unreachable internet check
  // waits out its timeout) must not hold every other download behind it.
  static constexpr int kThreads = 4;
  WebWorker() {
    // libcurl's global set-up has to finish before other threads use the library, so it precedes
    // the thread start.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Loop(); });
  }
  void Loop() {
    while (true) {
      std::shared_ptr<WebRequest> r;
      {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // Stopping waits for an empty queue, so downloads already posted still run before the
        // destructor's joins return.
        if (stop_ && queue_.empty()) return;
        r = std::move(queue_.front());
        queue_.pop_front();
      }
      // The lock is released by now, so the other threads can take work while this download runs.
      r->Run();
      // The release store pairs with the acquire load in done(), making the finished result
      // visible to a caller that sees true.
      r->done_.store(true, std::memory_order_release);
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<WebRequest>> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

namespace {
struct Sink {
  std::string* text;
  size_t maxBytes;
};

size_t Append(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<Sink*>(user);
  // Returning fewer bytes than were offered makes libcurl abort with a write error, which is how
  // an oversized body fails the request.
  if (sink->text->size() + size * n > sink->maxBytes) return 0;
  sink->text->append(data, size * n);
  return size * n;
}
}  // namespace

bool WebRequest::AllowedUrl(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("file://", 0) == 0;
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, double timeoutSeconds, size_t maxBytes) {
  auto r = std::make_shared<WebRequest>();
  r->url_ = url;
  r->maxBytes_ = maxBytes;
  // Zero or a negative timeout falls back to 10 seconds; libcurl would read zero as no limit.
  r->timeout_ = timeoutSeconds > 0 ? timeoutSeconds : 10;
  if (!AllowedUrl(url)) {
    r->result_.error = "unsupported address: " + url;
    r->done_.store(true, std::memory_order_release);
    return r;
  }
  WebWorker::Shared().Post(r);
  return r;
}

void WebRequest::Run() {
  CURL* curl = curl_easy_init();
  if (!curl) {
    result_.error = "could not start a download";
    return;
  }
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // Redirects exclude file addresses, so a web server cannot send the download to a local file.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for timeouts, which do not suit a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_ * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_ * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  Sink sink{&result_.text, maxBytes_};
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  result_.status = status;
  if (rc != CURLE_OK) {
    // The buffer holds the more detailed message but may be empty, so the general text for the
    // code stands in.
    result_.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
    // Drops a partly received body, so a failed transfer leaves no half text.
    result_.text.clear();
    return;
  }
  // A file address has no HTTP status and reports 0, which the 2xx test would reject.
  bool isHttp = url_.size() > 4 && (url_[0] == 'h' || url_[0] == 'H');
  if (isHttp && (status < 200 || status > 299)) {
    result_.error = "HTTP status " + std::to_string(status);
    return;
  }
  result_.completed = true;
}
