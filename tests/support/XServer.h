#pragma once
// A private Xvfb on a free display for tests that open a real window.
#include <SDL2/SDL_hints.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace testing_support {

class XServer {
 public:
  explicit XServer(std::string screen = "640x480x24") : screen_(std::move(screen)) {}
  ~XServer() {
    RestoreDisplay();
    Stop();
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // True once a server is up and accepting connections on `display`. A server
  // that dies or never becomes ready is retried a few times, each on the
  // display Xvfb picks anew; on false, why() says what went wrong.
  bool Start() {
    if (access(kXvfb, X_OK) != 0) {
      why_ = "no Xvfb here";
      return false;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      if (TryStart()) return true;
      Stop();
    }
    why_ = "Xvfb did not come up after " + std::to_string(kAttempts) + " tries: " + why_;
    return false;
  }

  // Points this process's SDL at the server until the server object goes.
  void UseHere() {
    if (!savedDisplay_) {
      const char* had = std::getenv("DISPLAY");
      oldDisplay_ = had ? had : "";
      hadDisplay_ = had != nullptr;
      savedDisplay_ = true;
    }
    setenv("DISPLAY", display.c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }

  // Puts DISPLAY back as it was before UseHere.
  void RestoreDisplay() {
    if (!savedDisplay_) return;
    if (hadDisplay_) setenv("DISPLAY", oldDisplay_.c_str(), 1);
    else unsetenv("DISPLAY");
    savedDisplay_ = false;
  }

  const std::string& why() const { return why_; }

  std::string display;

 private:
  static constexpr const char* kXvfb = "/usr/bin/Xvfb";
  static constexpr int kAttempts = 4;
  static constexpr int kDisplayFd = 3;
  // Long enough for a loaded machine; only reached when Xvfb hangs.
  static constexpr int kReadyTimeoutMs = 30000;

  bool TryStart() {
    display.clear();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      why_ = std::string("pipe: ") + std::strerror(errno);
      return false;
    }
    const std::string fdArg = std::to_string(kDisplayFd);
    pid_ = fork();
    if (pid_ < 0) {
      why_ = std::string("fork: ") + std::strerror(errno);
      close(fds[0]);
      close(fds[1]);
      return false;
    }
    if (pid_ == 0) {
      // Only the display pipe and the standard streams reach the server: a
      // descriptor inherited from elsewhere in this process (another test's
      // pipe, a socket) must not keep anything open behind our back.
      if (fds[1] == kDisplayFd) {
        fcntl(kDisplayFd, F_SETFD, 0);
      } else if (dup2(fds[1], kDisplayFd) < 0) {
        _exit(126);
      }
      close_range(kDisplayFd + 1, ~0U, 0);
      execl(kXvfb, "Xvfb", "-displayfd", fdArg.c_str(), "-screen", "0", screen_.c_str(), "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the number and the newline in two writes, and dies if the
    // pipe is gone before the second: read the whole line before closing.
    std::string line;
    bool complete = false;
    while (!complete) {
      pollfd p{fds[0], POLLIN, 0};
      int r = poll(&p, 1, kReadyTimeoutMs);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        why_ = "no display number from Xvfb";
        break;
      }
      char buf[32];
      ssize_t n = read(fds[0], buf, sizeof(buf));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        why_ = "Xvfb closed its display pipe without a display number";
        break;
      }
      line.append(buf, static_cast<size_t>(n));
      complete = line.find('\n') != std::string::npos;
    }
    close(fds[0]);
    if (!complete) return false;
    line.resize(line.find('\n'));
    if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) {
      why_ = "Xvfb sent a bad display number '" + line + "'";
      return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      why_ = "Xvfb exited right after starting";
      return false;
    }
    if (!Accepts(line)) {
      why_ = "Xvfb on :" + line + " does not accept connections";
      return false;
    }
    display = ":" + line;
    return true;
  }

  // A connection to the server's local socket (the file, or the abstract
  // name when /tmp/.X11-unix is not ours to write) succeeds.
  static bool Accepts(const std::string& number) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {false, true}) {
      int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (s < 0) return false;
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      size_t off = abstract ? 1 : 0;
      std::memcpy(addr.sun_path + off, path.data(), path.size());
      socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + off + path.size() + (abstract ? 0 : 1));
      bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), len) == 0;
      close(s);
      if (ok) return true;
    }
    return false;
  }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  std::string screen_;
  pid_t pid_ = -1;
  std::string why_;
  std::string oldDisplay_;
  bool hadDisplay_ = false;
  bool savedDisplay_ = false;
};

}  // namespace testing_support
