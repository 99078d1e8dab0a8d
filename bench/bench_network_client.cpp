// Per-frame cost of the master-server client's Tick: connected and idle, and
// with 100 chat lines a second arriving (at 60 frames a second). Only
// Network::Tick is timed; the server and the chatting peer run between frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/app/Game.h"
#include "core/app/GameMode.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "online/Network.h"
#include "online/server/MasterServer.h"
#include "online/services/LocalSignInService.h"
#include "online/transport/ENetLibrary.h"
#include "support/TempDir.h"

namespace {

using namespace Net::Master;
using Clock = std::chrono::steady_clock;
// Simulated frame length only: nothing sleeps for it, so frames run back to back and game time
// isn't tied to the wall clock.
constexpr float kFrame = 1.0f / 60.0f;

struct Rig {
  testing_support::TempDir dir{"tumbler-bench-net"};
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<MasterServer> server;
  Network* network = nullptr;
  ENetTransport<IMasterMessage> peer;
  int received = 0;

  // The order matters: data folder, settings and sign-in service are in place before the Network
  // component is made, and the server is listening before the client gets its address.
  Rig() {
    engine::Files::SetDataDir(dir.path());
    engine::Settings::Open(dir / "settings.db");
    ISignInService::SetCurrent(std::make_unique<LocalSignInService>(LocalSignInService::Options{}));
    // Counts the chat lines that come all the way through the client to the menu's hook, not
    // merely those that reach the socket.
    Network::screens().addChatMessage = [this](const MFormat::ChatLine&) { ++received; };
    // Chat reaches the menu only in the menu mode.
    auto* game = engine::Object::Create("Game")->AddComponent<Game>();
    engine::Object::Create("Mode")->AddComponent<GameMode>()->gameModeType = GameModeType::Menu;
    // Called by hand, once the object holding the menu mode exists.
    game->SceneManager_activeSceneChanged({}, {});

    MasterServerOptions o;
    o.port = 0;
    o.bindAddress = "127.0.0.1";
    o.stateFile = dir / "server.sqlite";
    // Frames aren't paced, so the peer may send well over 100 lines per wall second; the high
    // limits leave room for that.
    o.messagesPerSecond = 100000;
    o.messageBurst = 100000;
    server = std::make_unique<MasterServer>(o);
    server->Start();

    network = engine::Object::Create("Network")->AddComponent<Network>();
    network->serverAddress = "127.0.0.1:" + std::to_string(server->Port());
    network->Init();
    // The username is sent only after the guest account has its id, and the peer joins only after
    // the name is set.
    Until([&] { return Network::accountID > 0; });
    Network::SendSetUsername("Bench_Player");
    Until([&] { return Network::username && !Network::username->empty(); });

    peer.Init();
    peer.router->Register<SM_ChatMessage>([](uint32_t, const SM_ChatMessage&) {});
    peer.StartClient("127.0.0.1", server->Port());
    Until([&] { return peer.PeerCount() == 1; });
    peer.Send(CM_JoinInfo{1});
    peer.Send(CM_LoginAsGuest{"bench-peer"});
    peer.Send(CM_SetUsername{"Bench_Peer"});
    // Two hundred untimed frames, about 3.3 s of game time, let the peer's login and its messages
    // pass before measuring starts.
    for (int i = 0; i < 200; ++i) Step(false);
  }
  // The world owns the component, so the pointer is dropped first. The screens hook captures this
  // rig and is static, so it must be cleared or it would outlive what it points to.
  ~Rig() {
    network = nullptr;
    peer.Stop();
    server->Stop();
    world.reset();
    Network::screens() = {};
    ISignInService::SetCurrent(nullptr);
    engine::Settings::Close();
  }

  void Advance() {
    // The world's own frame isn't run here, so the clock is moved by hand.
    auto& t = engine::Time::state();
    t.unscaledDelta = kFrame;
    t.unscaledTime += kFrame;
  }
  // One frame: the others run untimed, then the client's Tick (timed).
  double Step(bool timed) {
    peer.Tick();
    server->Tick();
    Advance();
    const auto start = Clock::now();
    network->Tick();
    const auto end = Clock::now();
    return timed ? std::chrono::duration<double>(end - start).count() : 0;
  }
  template <class F>
  void Until(F done) {
    // Bounded by wall time, and it returns the same way whether done or timed out; the idle
    // benchmark's "connected" counter shows how the session stands.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < deadline) {
      Step(false);
      Network::gameTransport->WaitForTraffic(1);
    }
  }
};

void BM_NetworkTick_ConnectedIdle(benchmark::State& state) {
  // Declared before the rig so that it also outlives it and catches the log lines of set-up and
  // teardown.
  engine::LogCapture quiet;
  Rig rig;
  for (auto _ : state) state.SetIterationTime(rig.Step(true));
  state.counters["connected"] = Network::isConnected ? 1 : 0;
}
BENCHMARK(BM_NetworkTick_ConnectedIdle)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_NetworkTick_Chat100PerSecond(benchmark::State& state) {
  engine::LogCapture quiet;
  Rig rig;
  int64_t frames = 0, sent = 0;
  // Lines received during set-up are left out of the average.
  const int before = rig.received;
  for (auto _ : state) {
    // Counted before the send loop, so the first frame already has lines due: 2, 2, then 1, which
    // is 5 in 3 frames, or 100 in 60. Integer products avoid rounding drift.
    ++frames;
    // 100 lines a second at 60 frames a second.
    while (sent * 60 < frames * 100) {
      rig.peer.Send(CM_ChatMessage{"line " + std::to_string(sent) + " from the bench peer"});
      ++sent;
    }
    // An extra untimed turn carries the new lines from peer to server and out again before the
    // client's timed Tick.
    rig.peer.Tick();
    rig.server->Tick();
    // Let the lines reach our socket, so each frame really has them to handle.
    Network::gameTransport->WaitForTraffic(1);
    state.SetIterationTime(rig.Step(true));
  }
  // Both averages should lie near 1.67; a lower received figure means the timed ticks handled
  // fewer lines than were sent.
  state.counters["lines_per_frame"] = frames ? static_cast<double>(rig.received - before) / frames : 0;
  state.counters["sent_per_frame"] = frames ? static_cast<double>(sent) / frames : 0;
}
BENCHMARK(BM_NetworkTick_Chat100PerSecond)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // One initialisation spans all the benchmarks, since each rig opens and closes its own hosts
  // inside it.
  if (!ENetLibrary::Initialize()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  ENetLibrary::Deinitialize();
  benchmark::Shutdown();
  return 0;
}
