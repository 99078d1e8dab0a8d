/*
 * Fixes the byte layout of the online messages and what happens to bytes that break it. Records
 * are encoded and compared with exact bytes, decoded from hand-written ones, and sent through both
 * steps to come back equal. Bodies that are cut short or claim too much have to throw
 * NetDecodeError. The router tests put the four-byte message id in front: a short or unknown id is
 * logged and dropped, while a body that fails to decode throws through to the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "online/messages/LocalMessages.h"
#include "online/messages/MasterMessages.h"
#include "online/transport/MessageRouter.h"

namespace {

using namespace Net;
using namespace Net::Master;
using Bytes = std::vector<uint8_t>;

// Gives the body alone, without the message id that WriteFrame puts in front.
template <class M>
Bytes Encode(const M& m) {
  Bytes out;
  EncodeBody(m, out);
  return out;
}

template <class M>
M Decode(const Bytes& b) {
  return DecodeBody<M>(b);
}

// Join info, join response and server info are bare values without a header: 258 is 0x0102 and
// goes out low byte first as 02 01 00 00. The other records start with the count of their members,
// such as 05 for a login result, whose first member is the success flag worked out from the
// account id.
TEST(MessageCodec, WorkedEncodings) {
  // A string starts with the complement of its UTF-8 byte count, then its count of UTF-16 units,
  // then the bytes. For "hi" that is ~2, or FD FF FF FF, then 2. The astral character has 4 bytes
  // but 2 units, so FB FF FF FF and 2. An absent string is the single number -1 and an empty one
  // is 0, so the two stay apart.
  struct Case {
    const char* what;
    Bytes actual;
    Bytes expected;
  } cases[] = {
      {"join info", Encode(CM_JoinInfo{1}), {0x01, 0x00, 0x00, 0x00}},
      {"join response", Encode(SM_JoinResponse{SM_JoinResponse::Enum::Success}), {0x01}},
      {"server info", Encode(SM_ServerInfo{258}), {0x02, 0x01, 0x00, 0x00}},
      {"chat hi", Encode(CM_ChatMessage{"hi"}), {0x01, 0xFD, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x68, 0x69}},
      {"chat absent", Encode(CM_ChatMessage{}), {0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"chat empty", Encode(CM_ChatMessage{""}), {0x01, 0x00, 0x00, 0x00, 0x00}},
      {"e acute", Encode(CM_SetUsername{"\xC3\xA9"}), {0x01, 0xFD, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xC3, 0xA9}},
      {"astral", Encode(CM_SetUsername{"\xF0\x9F\x98\x80"}),
       {0x01, 0xFB, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0xF0, 0x9F, 0x98, 0x80}},
      {"login result", Encode(SM_LoginResult{7, std::nullopt, UserRole::Vip, SM_LoginResult::LoginMessage::None}),
       {0x05, 0x01, 0x07, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00}},
      {"login failed", Encode(SM_LoginResult{-1, "", UserRole::None, SM_LoginResult::LoginMessage::GoogleAuthError}),
       {0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
      {"login info empty", Encode(SM_LoginInfo{std::vector<ChatMessage>{}}), {0x01, 0x00, 0x00, 0x00, 0x00}},
      {"login info absent", Encode(SM_LoginInfo{}), {0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"username result", Encode(SM_SetUsernameResult{"", SM_SetUsernameResult::ResultEnum::UsernameAlreadyTaken}),
       {0x02, 0x00, 0x00, 0x00, 0x00, 0x02}},
      {"chat line",
       Encode(SM_ChatMessage{ChatMessage{NetDateTime::FromTicks(0x0102030405060708, DateTimeKind::Utc), "a", "b",
                                         UserRole::Admin}}),
       {0x01, 0x04, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x41, 0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00,
        0x61, 0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x62, 0x04}},
  };
  // In the chat line case the time's top byte is 0x41, not 0x01, because the kind sits in the top
  // two bits and Utc adds 0x40.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(MessageCodec, HeaderByteRules) {
  // Prefix: header 2 carries the bool and the id; the rest keep defaults.
  const auto prefix = Decode<SM_LoginResult>({0x02, 0x01, 0x07, 0x00, 0x00, 0x00});
  EXPECT_EQ(prefix.accountID, 7);
  EXPECT_FALSE(prefix.username.has_value());
  EXPECT_EQ(prefix.role, UserRole::None);
  EXPECT_EQ(prefix.message, SM_LoginResult::LoginMessage::None);
  // The sent bool is ignored: success always follows the id.
  EXPECT_FALSE(Decode<SM_LoginResult>({0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}).success());
  // The flag says false, but the id is 5, so the login counts as a success.
  EXPECT_TRUE(Decode<SM_LoginResult>({0x02, 0x00, 0x05, 0x00, 0x00, 0x00}).success());

  // 255: the default record, nothing follows.
  EXPECT_EQ(Decode<SM_LoginResult>({0xFF}), SM_LoginResult{});
  // The outer record has one member, and that member is the default record.
  EXPECT_EQ(Decode<SM_ChatMessage>({0x01, 0xFF}), SM_ChatMessage{});
  EXPECT_EQ(Decode<CM_Register>({0x00}), CM_Register{});

  // A login result has five members, so 6 is the first header that is too high and 0xFE the last
  // before the special 255. The body is long enough that the header alone causes the error.
  for (uint8_t header : {uint8_t{6}, uint8_t{7}, uint8_t{0xFE}})
    EXPECT_THROW(Decode<SM_LoginResult>({header, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), NetDecodeError)
        << int(header);
  // The rule holds inside a record too: a chat line has four members, so a nested header of 5 is
  // an error.
  EXPECT_THROW(Decode<SM_ChatMessage>({0x01, 0x05}), NetDecodeError);
}

TEST(MessageCodec, ShortAndHostileBodiesAreErrors) {
  // The version takes four bytes and has no header, so three bytes are one short.
  const std::vector<std::pair<const char*, Bytes>> joinInfo = {{"3 bytes", {0x01, 0x00, 0x00}}, {"empty", {}}};
  for (const auto& [what, bytes] : joinInfo) EXPECT_THROW(Decode<CM_JoinInfo>(bytes), NetDecodeError) << what;

  // Claimed sizes have to be checked against the bytes that are left before they are used:
  // 0x80000000 is the complement of 2147483647 bytes, with one byte there. The count of UTF-16
  // units must match the text exactly, so for "hi" both 3 and 1 are errors. Text that is not valid
  // UTF-8 or UTF-16 is refused instead of repaired.
  struct Case {
    const char* what;
    Bytes bytes;
  } chat[] = {
      {"no header", {}},
      {"string count cut", {0x01, 0xFD, 0xFF}},
      {"string bytes cut", {0x01, 0xFD, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x68}},
      {"2 GB string", {0x01, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x68}},
      {"huge utf16 count", {0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0x61, 0x00}},
      {"utf16 count too high", {0x01, 0xFD, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x68, 0x69}},
      {"utf16 count too low", {0x01, 0xFD, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x68, 0x69}},
      {"utf16 count negative", {0x01, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x68, 0x69}},
      {"bad utf8", {0x01, 0xFD, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0xC3, 0x28}},
      {"overlong utf8", {0x01, 0xFD, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xC0, 0xAF}},
      {"utf8 surrogate", {0x01, 0xFC, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xED, 0xA0, 0x80}},
      {"unpaired utf16 surrogate", {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0xD8}},
  };
  for (const auto& c : chat) EXPECT_THROW(Decode<CM_ChatMessage>(c.bytes), NetDecodeError) << c.what;

  // The second case claims two chat lines but has bytes for one default record. The third holds
  // -5: only -1 stands for an absent list, other negative counts are errors.
  struct ArrayCase {
    const char* what;
    Bytes bytes;
  } arrays[] = {
      {"count beyond bytes", {0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF}},
      {"count of 2", {0x01, 0x02, 0x00, 0x00, 0x00, 0xFF}},
      {"negative count", {0x01, 0xFB, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : arrays) EXPECT_THROW(Decode<SM_LoginInfo>(c.bytes), NetDecodeError) << c.what;
}

TEST(MessageCodec, StringReadForms) {
  // A positive first number: that many UTF-16 units follow (2 bytes each).
  const auto abc = Decode<CM_ChatMessage>({0x01, 0x03, 0x00, 0x00, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00});
  EXPECT_EQ(abc.message, "abc");
  // The first unit is one character, and the next two, D83D and DE00, are a surrogate pair that
  // becomes one four-byte UTF-8 character.
  const auto pair = Decode<CM_ChatMessage>({0x01, 0x03, 0x00, 0x00, 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE});
  EXPECT_EQ(pair.message, "\xC3\xA9\xF0\x9F\x98\x80");
  // Malformed UTF-8 handed to the encoder is repaired, so the peer can read it.
  const auto repaired = Decode<CM_ChatMessage>(Encode(CM_ChatMessage{"a\xFF" "b"}));
  // The stray FF byte becomes U+FFFD, which is EF BF BD in UTF-8, and its neighbours are kept.
  EXPECT_EQ(repaired.message, "a\xEF\xBF\xBD" "b");
  // Bytes after the record are not part of it.
  EXPECT_EQ(Decode<CM_JoinInfo>({0x02, 0x00, 0x00, 0x00, 0x99}).clientVersion, 2);
}

// Rests on each record's own equality. The type name is printed because a failure is reported at
// this line for every caller.
template <class M>
void ExpectRoundTrip(const M& m) {
  EXPECT_EQ(Decode<M>(Encode(m)), m) << SimpleTypeName<M>();
}

TEST(MessageCodec, EveryRecordRoundTrips) {
  const ChatMessage line{NetDateTime::FromTicks(638000000000000000, DateTimeKind::Utc), "hello \xC3\xA9", "Player_01",
                         UserRole::Moderator};
  // An absent text next to an empty name: they must not come back as the same thing. One tick and
  // the Local kind test the time away from its usual values.
  const ChatMessage local{NetDateTime::FromTicks(1, DateTimeKind::Local), std::nullopt, "", UserRole::Server};
  ExpectRoundTrip(line);
  ExpectRoundTrip(CM_JoinInfo{-5});
  ExpectRoundTrip(SM_JoinResponse{SM_JoinResponse::Enum::SmallClientVersion});
  ExpectRoundTrip(SM_ServerInfo{123456});
  ExpectRoundTrip(CM_LoginAsGuest{"0f8fad5b-d9cb-469f-a165-70867728950e"});
  ExpectRoundTrip(CM_LoginWithGoogle{"4/0AX4XfWh-code"});
  ExpectRoundTrip(CM_SetUsername{"Player_01"});
  // The server refuses chat of 257 characters, but the codec carries 300, so that limit belongs to
  // the server and not to the encoding.
  ExpectRoundTrip(CM_ChatMessage{std::string(300, 'x')});
  ExpectRoundTrip(SM_ChatMessage{line});
  // Mixes filled, partly absent and default lines, so each element has to end exactly where the
  // next begins.
  ExpectRoundTrip(SM_LoginInfo{std::vector<ChatMessage>{line, local, ChatMessage{}}});
  ExpectRoundTrip(SM_LoginInfo{});
  ExpectRoundTrip(SM_SetUsernameResult{"Player_01", SM_SetUsernameResult::ResultEnum::AccountAlreadyHasUsername});
  ExpectRoundTrip(SM_LoginResult{42, "Player_01", UserRole::Developer, SM_LoginResult::LoginMessage::None});
  ExpectRoundTrip(SM_LoginResult{-1, std::nullopt, UserRole::None, SM_LoginResult::LoginMessage::GoogleAuthError});
  ExpectRoundTrip(CM_Register{"name", "secret", std::nullopt});
  ExpectRoundTrip(Local::CM_Connect{"Player_01"});
  ExpectRoundTrip(Local::SM_ConnectResponse{"welcome"});
}

TEST(MessageCodec, DateTimeKeepsTicksAndKind) {
  // A tick is 100 nanoseconds, so 15,000,000 of them past the epoch are 1.5 seconds, or the 1500
  // milliseconds expected below.
  const auto t = NetDateTime::FromTicks(NetDateTime::kUnixEpochTicks + 15'000'000, DateTimeKind::Local);
  EXPECT_EQ(t.Ticks(), NetDateTime::kUnixEpochTicks + 15'000'000);
  EXPECT_EQ(t.Kind(), DateTimeKind::Local);
  EXPECT_EQ(t.UnixMilliseconds(), 1500);
  // The kind is kept in the top two bits, where Local is 2. Ticks() has to leave them out.
  EXPECT_EQ(t.binary >> 62, 2u);
  const auto now = NetDateTime::UtcNow();
  EXPECT_EQ(now.Kind(), DateTimeKind::Utc);
  // Also checks the unit: a result in seconds would be about a thousand times too small.
  EXPECT_GT(now.UnixMilliseconds(), 1'600'000'000'000);
}

class RouterTest : public ::testing::Test {
 protected:
  MessageRouter<IMasterMessage> router;
  engine::LogCapture log;
};

TEST_F(RouterTest, FrameErrorsAreLoggedAndDropped) {
  int calls = 0;
  router.Register<CM_JoinInfo>([&](uint32_t, const CM_JoinInfo&) { ++calls; });
  // The first three bytes of the CM_JoinInfo id, one short of a full id.
  router.Route(1, Bytes{0xAD, 0x89, 0xE6});
  EXPECT_TRUE(log.Contains("Message is too short! (3 < 4) Can't read it's length"));
  // Four bytes are enough for an id, and read low byte first they give 1.
  router.Route(1, Bytes{0x01, 0x00, 0x00, 0x00});
  EXPECT_TRUE(log.Contains("Unknown messageID: 1!"));
  // A known id without a handler is unknown to this router as well.
  router.Route(1, Bytes{0x38, 0x5F, 0xD0, 0x7E, 0x01, 0x00, 0x00, 0x00});
  // The bytes 38 5F D0 7E read low byte first are 0x7ED05F38, which is this number in decimal.
  EXPECT_TRUE(log.Contains("Unknown messageID: 2127585080!"));
  EXPECT_EQ(calls, 0);
}

TEST_F(RouterTest, RoutesDecodedMessagesWithThePeer) {
  std::vector<std::pair<uint32_t, int32_t>> seen;
  router.Register<CM_JoinInfo>([&](uint32_t peer, const CM_JoinInfo& m) { seen.emplace_back(peer, m.clientVersion); });
  Bytes frame;
  MessageProtocol<IMasterMessage>::WriteFrame(CM_JoinInfo{9}, frame);
  // The id comes first, then the version as a bare four-byte number.
  EXPECT_EQ(frame, (Bytes{0xAD, 0x89, 0xE6, 0xA1, 0x09, 0x00, 0x00, 0x00}));
  router.Route(3, frame);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(3u, 9));
  // A body that does not decode reaches the caller as an error.
  EXPECT_THROW(router.Route(3, Bytes{0xAD, 0x89, 0xE6, 0xA1, 0x09}), NetDecodeError);
  // A second handler for the same message is refused with an error and does not replace the first.
  EXPECT_THROW(router.Register<CM_JoinInfo>([](uint32_t, const CM_JoinInfo&) {}), std::logic_error);
}

}  // namespace
