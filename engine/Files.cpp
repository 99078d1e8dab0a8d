/*
 * Locates the content and data folders and does the reading and writing of whole files. Each
 * folder is resolved on first use and cached behind one mutex, and the Set functions replace the
 * cached value. That mutex isn't recursive, so code holding it must not call DataDir or
 * ContentDir. Saving goes through a temporary file, and an unreadable file is renamed rather than
 * deleted.
 */
#include "engine/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/Log.h"

namespace engine::Files {
namespace {

std::mutex g_mutex;
std::optional<fs::path> g_dataDir;
std::optional<fs::path> g_contentDir;

// A variable set to an empty string counts as unset. If none of the three helps, the system temp
// folder is used.
fs::path DefaultDataDir() {
  if (const char* d = std::getenv("TUMBLER_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "tumbler";
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/tumbler";
  return fs::temp_directory_path() / "tumbler";
}

fs::path DefaultContentDir() {
  if (const char* d = std::getenv("TUMBLER_CONTENT_DIR"); d && *d) return d;
  // Installed layout: <prefix>/bin/tumbler and <prefix>/share/tumbler/data.
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /usr/bin/tumbler this tries /usr/bin/data, then /usr/share/tumbler/data. A folder counts
    // only if it contains scenes.
    for (auto candidate : {exe.parent_path() / "data", exe.parent_path().parent_path() / "share/tumbler/data"})
      if (fs::exists(candidate / "scenes", ec)) return candidate;
  }
#ifdef TUMBLER_SOURCE_DATA_DIR
  return TUMBLER_SOURCE_DATA_DIR;
#else
  return "data";
#endif
}

}  // namespace

// The reference is to the cached value, so a later SetDataDir changes what it shows. Creation
// errors are dropped here; a caller that needs them must create the folder itself.
const fs::path& DataDir() {
  std::lock_guard l(g_mutex);
  if (!g_dataDir) {
    g_dataDir = DefaultDataDir();
    std::error_code ec;
    fs::create_directories(*g_dataDir, ec);
  }
  return *g_dataDir;
}

void SetDataDir(const fs::path& dir) {
  std::lock_guard l(g_mutex);
  g_dataDir = dir;
  std::error_code ec;
  fs::create_directories(dir, ec);
}

const fs::path& ContentDir() {
  std::lock_guard l(g_mutex);
  if (!g_contentDir) g_contentDir = DefaultContentDir();
  return *g_contentDir;
}

void SetContentDir(const fs::path& dir) {
  std::lock_guard l(g_mutex);
  g_contentDir = dir;
}

// An absolute argument replaces the content folder, as the path / operator does.
fs::path Content(std::string_view relative) { return ContentDir() / fs::path(relative); }

// An empty file gives an empty string, which is different from nullopt for one that can't be
// opened.
std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<std::string> WriteAtomic(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  // Placed beside the target so the rename stays within one folder; the pid keeps two processes
  // off each other's temporary file.
  tmp += ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::string("open ") + tmp.string() + ": " + std::strerror(errno);
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // write may take only part of the buffer, so p and left advance by the amount taken. An
    // interrupted call is simply retried.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string err = std::string("write ") + tmp.string() + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return err;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must be flushed before the rename, or a crash could leave the final name on
  // incomplete content.
  if (::fsync(fd) != 0) {
    std::string err = std::string("fsync ") + tmp.string() + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(tmp.c_str());
    return err;
  }
  if (::close(fd) != 0) {
    std::string err = std::string("close ") + tmp.string() + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return err;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string err = std::string("rename ") + tmp.string() + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return err;
  }
  // Make the rename itself durable.
  if (path.has_parent_path()) {
    int dfd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return std::nullopt;
}

fs::path KeepAside(const fs::path& path) {
  auto now = std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  fs::path aside = path;
  aside += ".bad-" + std::to_string(now);
  std::error_code ec;
  // Never overwrite an earlier copy kept aside in the same second.
  for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) {
    aside = path;
    aside += ".bad-" + std::to_string(now) + "-" + std::to_string(n);
  }
  fs::rename(path, aside, ec);
  if (ec) {
    LogError(fmt::format("Can't move {} aside: {}", path.string(), ec.message()));
    return {};
  }
  LogWarning(fmt::format("Kept unreadable {} as {}", path.string(), aside.string()));
  return aside;
}

}  // namespace engine::Files
