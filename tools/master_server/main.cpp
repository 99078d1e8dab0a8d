// Test master server: tools/master_server --port 26000 --state master_server.sqlite
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>

#include "core/util/Log.h"
#include "online/server/MasterServer.h"
#include "online/transport/ENetLibrary.h"

namespace {
// Written by the signal handler and read by the server's run loop, so it is an atomic at file
// scope, which a plain function without captures can reach.
std::atomic<bool> gStop{false};
// Only stores the flag: logging, locking or allocating is not allowed in a signal handler, so the
// shutdown work waits until Run returns.
void OnSignal(int) { gStop.store(true); }
}  // namespace

int main(int argc, char** argv) {
  MasterServerOptions options;
  // The option is parsed through a string copy so that its default prints in the help text; the
  // path in options is assigned again after parsing.
  std::string stateFile = options.stateFile.string();
  CLI::App app{"Master server for tests and for playing the online features locally"};
  app.add_option("--port", options.port, "UDP port to listen on (0 picks a free one)")->capture_default_str();
  app.add_option("--bind", options.bindAddress, "Address to listen on (default: every interface)");
  app.add_option("--state", stateFile, "SQLite file holding accounts and chat")->capture_default_str();
  app.add_option("--min-client-version", options.minimumClientVersion, "Oldest client version accepted")
      ->capture_default_str();
  app.add_option("--max-clients", options.maxClients, "Most clients connected at once")
      ->check(CLI::Range(1, 4095))
      ->capture_default_str();
  app.add_option("--rate", options.messagesPerSecond, "Messages a client may send per second")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--burst", options.messageBurst, "Messages a client may send at once")
      ->check(CLI::Range(1.0, 1e9))
      ->capture_default_str();
  app.add_option("--max-message-bytes", options.maxMessageBytes, "Largest message a client may send")
      ->check(CLI::Range(16, 1 << 20))
      ->capture_default_str();
  // Returns from main on --help or a rejected value, before the network library is initialized.
  CLI11_PARSE(app, argc, argv);
  options.stateFile = stateFile;

  if (!ENetLibrary::Initialize()) return 1;
  int result = 0;
  {
    // The inner scope destroys the server before Deinitialize, so its destructor still runs with
    // ENet initialized.
    MasterServer server(options);
    if (server.Start()) {
      std::signal(SIGINT, OnSignal);
      std::signal(SIGTERM, OnSignal);
      server.Run(gStop);
      Log::Info("Master server stopping");
      server.Stop();
    } else {
      result = 1;
    }
  }
  ENetLibrary::Deinitialize();
  return result;
}
