#pragma once
// Runs the built game binary with arguments, as a player or a CI job would,
// and collects what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testing_support {

struct RunResult {
  int exitCode = -1;
  std::string output;
};

// env: "NAME=value ..." set for the run only.
inline RunResult RunGame(const std::string& args, const std::string& env = "") {
  const std::string cmd = (env.empty() ? "" : "env " + env + " ") + std::string(TUMBLER_BIN) + " " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string RunGame(const std::string& args, int* exitCode) {
  RunResult r = RunGame(args);
  *exitCode = r.exitCode;
  return r.output;
}

}  // namespace testing_support
