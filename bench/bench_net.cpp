// Message decoding speed, and a loopback round trip through the master
// server compared with a bare ENet echo of the same bytes in the same run.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "online/messages/MasterMessages.h"
#include "online/server/MasterServer.h"
#include "online/transport/ENetLibrary.h"
#include "online/transport/ENetTransport.h"
#include "support/TempDir.h"

namespace {

using namespace Net::Master;
using Protocol = MessageProtocol<IMasterMessage>;

// Each stamp is one tick later than the one before, so the fifty lines carry different times, and
// the numbers in the text vary its length a little.
SM_LoginInfo FiftyLines() {
  std::vector<ChatMessage> lines;
  for (int i = 0; i < 50; ++i)
    lines.push_back(ChatMessage{Net::NetDateTime::FromTicks(638000000000000000 + i, Net::DateTimeKind::Utc),
                                "good luck with level " + std::to_string(i) + ", the saw is nasty",
                                "Player_" + std::to_string(i), UserRole::None});
  return SM_LoginInfo{lines};
}

void BM_LoginInfo50_EncodeDecode(benchmark::State& state) {
  const SM_LoginInfo info = FiftyLines();
  std::vector<uint8_t> frame;
  // clear() keeps the capacity, so once the buffer is large enough later passes encode without
  // allocating it again. What is left to measure is the encoding, and the decoded lines built
  // fresh each time.
  frame.reserve(4096);
  for (auto _ : state) {
    frame.clear();
    Protocol::WriteFrame(info, frame);
    // DecodeBody gets the body alone, so the four bytes in front of it are cut off. RouteSmall
    // hands over the frame whole, since there the router has to find the message type itself.
    auto decoded = Net::DecodeBody<SM_LoginInfo>(std::span<const uint8_t>(frame).subspan(4));
    benchmark::DoNotOptimize(decoded);
  }
  // A pass counts its frame once, though the bytes are both written and read in it.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
  state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_LoginInfo50_EncodeDecode);

// A whole received frame: id lookup, body decode, handler call.
template <class M>
void RouteSmall(benchmark::State& state, const M& message) {
  MessageRouter<IMasterMessage> router;
  int64_t handled = 0;
  // The router calls this on each frame it recognises. Taking the address of the decoded message
  // keeps the decode from being optimised away.
  router.Register<M>([&](uint32_t, const M& m) {
    benchmark::DoNotOptimize(&m);
    ++handled;
  });
  std::vector<uint8_t> frame;
  Protocol::WriteFrame(message, frame);
  for (auto _ : state) router.Route(1, frame);
  // A frame that was dropped would cost less and look like a speed-up, so the run counts only if
  // handler calls match iterations exactly.
  if (handled != static_cast<int64_t>(state.iterations())) state.SkipWithError("not every frame was handled");
  state.SetItemsProcessed(state.iterations());
}
void BM_Route_CM_ChatMessage(benchmark::State& state) { RouteSmall(state, CM_ChatMessage{"hello everyone"}); }
void BM_Route_SM_ServerInfo(benchmark::State& state) { RouteSmall(state, SM_ServerInfo{42}); }
void BM_Route_SM_LoginResult(benchmark::State& state) {
  RouteSmall(state, SM_LoginResult{7, "Player_01", UserRole::Vip, SM_LoginResult::LoginMessage::None});
}
BENCHMARK(BM_Route_CM_ChatMessage);
BENCHMARK(BM_Route_SM_ServerInfo);
BENCHMARK(BM_Route_SM_LoginResult);

// --- loopback round trips ---------------------------------------------------

struct MasterRig {
  // Declared first and so destroyed last: the server, whose state file lies in this folder, is
  // gone before the folder is.
  testing_support::TempDir dir{"bench-net"};
  std::unique_ptr<MasterServer> server;
  ENetTransport<IMasterMessage> client;
  // Counts only the answers a caller waits for: join response, username result and chat message.
  // Round trips compare it with a target instead of looking at the message itself.
  int64_t replies = 0;

  bool Start() {
    MasterServerOptions options;
    // Port 0 lets the system pick a free port, which StartClient reads back through Port() below.
    options.port = 0;
    options.bindAddress = "127.0.0.1";
    options.stateFile = dir / "state.sqlite";
    // A benchmark sends as fast as replies come back, so the rate limits are set far out of its
    // reach; a throttled message would leave the loop waiting.
    options.messagesPerSecond = 1e9;
    options.messageBurst = 1e9;
    server = std::make_unique<MasterServer>(options);
    if (!server->Start()) return false;
    client.Init();
    client.router->Register<SM_JoinResponse>([this](uint32_t, const SM_JoinResponse&) { ++replies; });
    // These three are handled without counting. If they raised replies, a round trip could end on
    // a message that isn't its answer.
    client.router->Register<SM_ServerInfo>([](uint32_t, const SM_ServerInfo&) {});
    client.router->Register<SM_LoginResult>([](uint32_t, const SM_LoginResult&) {});
    client.router->Register<SM_LoginInfo>([](uint32_t, const SM_LoginInfo&) {});
    client.router->Register<SM_SetUsernameResult>([this](uint32_t, const SM_SetUsernameResult&) { ++replies; });
    client.router->Register<SM_ChatMessage>([this](uint32_t, const SM_ChatMessage&) { ++replies; });
    client.StartClient("127.0.0.1", server->Port());
    if (!Until([&] { return client.PeerCount() == 1 && server->OnlineCount() == 0; })) return false;
    client.Send(CM_JoinInfo{1});
    client.Send(CM_LoginAsGuest{"bench-device"});
    client.Send(CM_SetUsername{"BenchPlayer"});
    // Two counted replies are due from the three sends: the join response and the username result.
    // The guest login's own answer isn't counted, so the first round trip normally starts at 2 and
    // waits for 3.
    return Until([&] { return replies >= 2; });
  }

  template <class Done>
  bool Until(Done done) {
    // Client and server are driven in turn on this one thread, so neither moves unless this loop
    // runs. The limit of a million turns makes a lost reply return false instead of hanging, and
    // the last done() call also sees what the final turn brought.
    for (int i = 0; i < 1'000'000 && !done(); ++i) {
      client.Tick();
      server->Tick();
    }
    return done();
  }
};

template <class M>
void MasterRoundTrip(benchmark::State& state, const M& request) {
  engine::LogSetQuiet(true);
  // ENet must be up before the rig makes its hosts and stay up until they are destroyed; the inner
  // block ends the rig's life before Deinitialize.
  ENetLibrary::Initialize();
  {
    MasterRig rig;
    if (!rig.Start()) {
      state.SkipWithError("master server did not start");
    } else {
      for (auto _ : state) {
        // The target is taken before sending, so the reply can't be counted before the wait knows
        // what to look for.
        const int64_t want = rig.replies + 1;
        rig.client.Send(request);
        if (!rig.Until([&] { return rig.replies >= want; })) {
          state.SkipWithError("no reply");
          break;
        }
      }
      state.SetItemsProcessed(state.iterations());
    }
  }
  ENetLibrary::Deinitialize();
  engine::LogSetQuiet(false);
}

// A bare ENet host echoing every packet back, and a client of it.
struct BareEchoRig {
  ENetHost* server = nullptr;
  ENetHost* client = nullptr;
  ENetPeer* peer = nullptr;

  bool Start() {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    // Same peer table size as the master server: ENet walks it on every service.
    server = enet_host_create(&address, MasterServerOptions{}.maxClients, 0, 0, 0);
    // With no address to bind, this host only makes outgoing connections, and one peer slot is all
    // it needs.
    client = enet_host_create(nullptr, 1, 0, 0, 0);
    if (!server || !client) return false;
    // The server was bound to port 0, so the port it really got is copied into the address the
    // client connects to.
    address.port = server->address.port;
    peer = enet_host_connect(client, &address, 0, 0);
    ENetEvent event;
    for (int i = 0; i < 1'000'000; ++i) {
      // The body is empty because servicing the host is what moves the handshake on; the server's
      // own connect event needs no answer. Success is judged on the client's side below.
      while (enet_host_service(server, &event, 0) > 0) {
      }
      while (enet_host_service(client, &event, 0) > 0)
        if (event.type == ENET_EVENT_TYPE_CONNECT) return true;
    }
    return false;
  }

  void RoundTrip(const std::vector<uint8_t>& frame) {
    ENetEvent event;
    // A queued packet belongs to ENet, so the sender doesn't destroy it. Received packets belong
    // to the receiver, which is why both receive branches end in enet_packet_destroy.
    enet_peer_send(peer, 0, enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE));
    // Flushing sends the packet now instead of at the client's next service call, which comes only
    // after the server has been polled.
    enet_host_flush(client);
    for (bool got = false; !got;) {
      while (enet_host_service(server, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          // enet_packet_create copies the bytes here, so the received packet can be destroyed
          // right after the echo is queued.
          enet_peer_send(event.peer, 0,
                         enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
          enet_packet_destroy(event.packet);
        }
      }
      enet_host_flush(server);
      while (enet_host_service(client, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          got = true;
          enet_packet_destroy(event.packet);
        }
      }
    }
  }

  ~BareEchoRig() {
    // Tells the other side without waiting for an acknowledgement. It has to come before the
    // client host is destroyed, since that frees the peer. The null checks cover a Start that
    // failed partway.
    if (peer) enet_peer_disconnect_now(peer, 0);
    if (client) enet_host_destroy(client);
    if (server) enet_host_destroy(server);
  }
};

// The same request bytes, echoed by a bare ENet host.
template <class M>
void BareEchoRoundTrip(benchmark::State& state, const M& request) {
  ENetLibrary::Initialize();
  std::vector<uint8_t> frame;
  // Encoded once, ahead of the loop, so the bare figure is transport cost alone.
  Protocol::WriteFrame(request, frame);
  {
    BareEchoRig rig;
    if (!rig.Start()) {
      state.SkipWithError("bare ENet did not connect");
    } else {
      for (auto _ : state) rig.RoundTrip(frame);
      state.SetItemsProcessed(state.iterations());
    }
  }
  ENetLibrary::Deinitialize();
}

// Both round trips taken in turn within one loop, so a busy machine slows
// both alike; reports the mean of each and their ratio.
template <class M>
void Interleaved(benchmark::State& state, const M& request) {
  engine::LogSetQuiet(true);
  ENetLibrary::Initialize();
  std::vector<uint8_t> frame;
  Protocol::WriteFrame(request, frame);
  {
    BareEchoRig bare;
    MasterRig master;
    if (!bare.Start() || !master.Start()) {
      state.SkipWithError("rigs did not start");
    } else {
      using Clock = std::chrono::steady_clock;
      Clock::duration bareTime{}, masterTime{};
      for (auto _ : state) {
        const auto t0 = Clock::now();
        bare.RoundTrip(frame);
        // One clock reading ends the bare trip and starts the master's, so no time falls between
        // the two.
        const auto t1 = Clock::now();
        const int64_t want = master.replies + 1;
        master.client.Send(request);
        master.Until([&] { return master.replies >= want; });
        const auto t2 = Clock::now();
        bareTime += t1 - t0;
        masterTime += t2 - t1;
      }
      const double n = static_cast<double>(state.iterations());
      state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bareTime).count() / n;
      state.counters["master_us"] = std::chrono::duration<double, std::micro>(masterTime).count() / n;
      // A ratio of total times, not a mean of per-pass ratios, so one odd pass weighs only by its
      // length. Totals of 2 ms bare and 3 ms master give 1.5.
      state.counters["ratio"] = std::chrono::duration<double>(masterTime).count() /
                                std::chrono::duration<double>(bareTime).count();
    }
  }
  ENetLibrary::Deinitialize();
  engine::LogSetQuiet(false);
}

// Join: answered from memory. Chat: stored in SQLite, then broadcast.
void BM_RoundTrip_MasterServer_Join(benchmark::State& state) { MasterRoundTrip(state, CM_JoinInfo{1}); }
void BM_RoundTrip_BareENet_Join(benchmark::State& state) { BareEchoRoundTrip(state, CM_JoinInfo{1}); }
void BM_RoundTrip_MasterServer_Chat(benchmark::State& state) {
  MasterRoundTrip(state, CM_ChatMessage{"hello everyone"});
}
void BM_RoundTrip_BareENet_Chat(benchmark::State& state) {
  BareEchoRoundTrip(state, CM_ChatMessage{"hello everyone"});
}
// Wall time sets the iteration count and the reported figures here, so time spent in the kernel or
// waiting for a packet counts too.
BENCHMARK(BM_RoundTrip_BareENet_Join)->UseRealTime();
BENCHMARK(BM_RoundTrip_MasterServer_Join)->UseRealTime();
BENCHMARK(BM_RoundTrip_BareENet_Chat)->UseRealTime();
BENCHMARK(BM_RoundTrip_MasterServer_Chat)->UseRealTime();
void BM_RoundTrip_Interleaved_Join(benchmark::State& state) { Interleaved(state, CM_JoinInfo{1}); }
void BM_RoundTrip_Interleaved_Chat(benchmark::State& state) { Interleaved(state, CM_ChatMessage{"hello everyone"}); }
BENCHMARK(BM_RoundTrip_Interleaved_Join)->UseRealTime();
BENCHMARK(BM_RoundTrip_Interleaved_Chat)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
