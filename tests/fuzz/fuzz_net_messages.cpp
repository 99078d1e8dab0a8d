// Feeds arbitrary bytes to the frame and body decoders of both message sets.
// Whatever decodes must encode again and decode to the same record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/Log.h"
#include "online/messages/LocalMessages.h"
#include "online/messages/MasterMessages.h"
#include "online/transport/MessageRouter.h"

namespace {

template <class M>
void CheckRoundTrip(const M& message) {
  std::vector<uint8_t> bytes;
  Net::EncodeBody(message, bytes);
  // Written as a negated == so that a record needs no operator!= of its own.
  if (!(Net::DecodeBody<M>(bytes) == message)) {
    // The type name is a view with a length, so the precision bounds the print instead of a
    // terminator.
    std::fprintf(stderr, "%.*s does not survive a round trip\n", static_cast<int>(Net::SimpleTypeName<M>().size()),
                 Net::SimpleTypeName<M>().data());
    std::abort();
  }
}

template <class T, class... Types>
void RegisterAll(MessageRouter<T>& router, Net::MessageList<Types...>) {
  // The null pointer only carries the type M into the lambda and is never read.
  auto one = [&]<class M>(M*) {
    // The check is made at compile time, so list entries that are not records get no handler and
    // need no codec.
    if constexpr (Net::NetRecord<M>) router.template Register<M>([](uint32_t, const M& m) { CheckRoundTrip(m); });
  };
  (one(static_cast<Types*>(nullptr)), ...);
}

template <class T>
MessageRouter<T> MakeRouter() {
  MessageRouter<T> router;
  RegisterAll(router, typename Net::MessageSetOf<T>::Types{});
  return router;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static initialiser runs once, at the first input, and before the routers below are built.
  static const bool quiet = [] {
    engine::LogSetQuiet(true);
    return true;
  }();
  (void)quiet;
  static const auto master = MakeRouter<Net::Master::IMasterMessage>();
  static const auto local = MakeRouter<Net::Local::ILocalMessage>();
  const std::span<const uint8_t> frame(data, size);
  try {
    // Each set has its own try block, so a refusal here still lets the local set see the same
    // frame.
    master.Route(0, frame);
  } catch (const Net::NetDecodeError&) {
  }
  try {
    local.Route(0, frame);
  } catch (const Net::NetDecodeError&) {
  }
  return 0;
}
