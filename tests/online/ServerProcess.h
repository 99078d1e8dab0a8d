#pragma once
// Runs tools/master_server as a child process with its log on a pipe, so a
// test can wait (bounded) for a log line and kill or stop it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace net_test {

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { Kill(SIGKILL); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool Start(const std::string& binary, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<std::string> all{binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = -1;
      return false;
    }
    fd_ = fds[0];
    fcntl(fd_, F_SETFL, O_NONBLOCK);
    return true;
  }

  // Reads what the child wrote so far; keeps its pipe from filling up.
  void Drain() {
    if (fd_ < 0) return;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<size_t>(n));
    }
  }

  // Waits until the output holds fragment; the rest of that line is returned.
  std::optional<std::string> WaitForLine(const std::string& fragment, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      Drain();
      const size_t at = output_.find(fragment, searchFrom_);
      if (at != std::string::npos) {
        const size_t end = output_.find('\n', at);
        if (end != std::string::npos) {
          searchFrom_ = end;
          return output_.substr(at + fragment.size(), end - at - fragment.size());
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || fd_ < 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      // The child has gone and everything it wrote has been read.
      if ((p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) return std::nullopt;
    }
  }

  // Sends a signal and reaps the child; its exit status, or -1.
  int Kill(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    Drain();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return status;
  }

  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string output_;
  size_t searchFrom_ = 0;
};

}  // namespace net_test
