/*
 * Checks how message names become ids, how a protocol's tables and checksum are built from them,
 * and which characters a name may hold. The expected ids are written out below in table order and
 * serve two tests: one hashes each name alone, the other compares the ids and the CRC-32 that
 * MessageProtocol builds. A renamed, added or reordered message therefore shows up as a mismatch
 * here.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "online/messages/LocalMessages.h"
#include "online/messages/MasterMessages.h"
#include "online/transport/NetworkUtils.h"

namespace {

using namespace Net;

struct IdRow {
  std::string name;
  uint32_t id;
};

// The published id tables, in table order.
const std::vector<IdRow> kMasterTable = {
    {"IMasterMessage", 0xBA8682AE}, {"CM_Register", 0x47A2024A},     {"CM_ChatMessage", 0x798B1364},
    {"CM_LoginWithGoogle", 0xC98E2A7D}, {"CM_LoginAsGuest", 0xDDBC4D60}, {"CM_SetUsername", 0xF3D99901},
    {"CM_JoinInfo", 0xA1E689AD},    {"SM_JoinResponse", 0x98AD23E4}, {"SM_ServerInfo", 0x7ED05F38},
    {"SM_ChatMessage", 0xFE9B5354}, {"SM_LoginInfo", 0xAC6F4BFC},    {"SM_LoginResult", 0x116115AF},
    {"SM_SetUsernameResult", 0x2C090798}};
// The order of the rows counts as much as their values, since the checksum is taken over the ids
// in sequence.
const std::vector<IdRow> kLocalTable = {
    {"ILocalMessage", 0xB0FC03CB}, {"SM_ConnectResponse", 0x0035DB48}, {"CM_Connect", 0x1816151F}};

// Computes the expected checksum independently of MessageProtocol. Each id adds four bytes, lowest
// first, whatever the machine's byte order: 0x0035DB48 becomes 48 DB 35 00, and the 13 master ids
// make 52 bytes.
uint32_t Crc32OfIds(const std::vector<IdRow>& table) {
  std::vector<uint8_t> bytes;
  for (const auto& row : table)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(row.id >> (8 * i)));
  return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(NetworkUtils, StableHashKnownValues) {
  EXPECT_EQ(static_cast<uint32_t>(NetworkUtils::GetStableHashCode("")), 0x162A16FEu);
  EXPECT_EQ(static_cast<uint32_t>(NetworkUtils::GetStableHashCode("abc")), 0x418632AAu);
  for (const auto& row : kMasterTable) EXPECT_EQ(NetworkUtils::StableHash(row.name), row.id) << row.name;
  for (const auto& row : kLocalTable) EXPECT_EQ(NetworkUtils::StableHash(row.name), row.id) << row.name;
}

TEST(NetworkUtils, StableHashStopsAtNulAndWalksUtf16Units) {
  // The length is given because the constructor would otherwise stop at the NUL itself: 11
  // letters, the NUL and "tail" make 16.
  const std::string withNul("CM_JoinInfo\0tail", 16);
  EXPECT_EQ(NetworkUtils::StableHash(withNul), 0xA1E689ADu);
  // Odd position of the NUL matters too: "ab\0c" hashes like "ab".
  EXPECT_EQ(NetworkUtils::StableHash(std::string("ab\0c", 4)), NetworkUtils::StableHash("ab"));
  // UTF-8 text hashes like its UTF-16 units: é is one unit, 😀 two.
  EXPECT_EQ(NetworkUtils::StableHash("\xC3\xA9x"), NetworkUtils::StableHash(u"\u00E9x"));
  EXPECT_EQ(NetworkUtils::StableHash("\xF0\x9F\x98\x80!"), NetworkUtils::StableHash(u"\U0001F600!"));
}

TEST(NetworkUtils, SetIdsAndChecksumFollowTheTable) {
  const auto& master = MessageProtocol<Master::IMasterMessage>::Shared();
  ASSERT_EQ(master.ids.size(), kMasterTable.size());
  for (size_t i = 0; i < kMasterTable.size(); ++i) EXPECT_EQ(master.ids[i], kMasterTable[i].id) << i;
  EXPECT_EQ(master.crc32, Crc32OfIds(kMasterTable));
  // The two maps must be inverses: one finds the type for an id, the other the id for a type.
  EXPECT_EQ(master.uintToMessageType.at(0xA1E689AD), std::type_index(typeid(Master::CM_JoinInfo)));
  EXPECT_EQ(master.messageTypeToUInt.at(typeid(Master::SM_LoginResult)), 0x116115AFu);

  const auto& local = MessageProtocol<Local::ILocalMessage>::Shared();
  ASSERT_EQ(local.ids.size(), kLocalTable.size());
  for (size_t i = 0; i < kLocalTable.size(); ++i) EXPECT_EQ(local.ids[i], kLocalTable[i].id) << i;
  EXPECT_EQ(local.crc32, Crc32OfIds(kLocalTable));
  EXPECT_NE(local.crc32, master.crc32);

  // Building again gives the same tables.
  MessageProtocol<Master::IMasterMessage> again;
  again.Init();
  EXPECT_EQ(again.crc32, master.crc32);
  EXPECT_EQ(again.ids, master.ids);
}

TEST(NetworkUtils, OverlappingNamesAreRefused) {
  // The equal names are not neighbours, so comparing each name only with the one before it would
  // miss them.
  const std::string_view names[] = {"CM_JoinInfo", "SM_ServerInfo", "CM_JoinInfo"};
  try {
    HashMessageNames(names);
    // Reached only if nothing was thrown; an exception of another type is not caught here and
    // fails the test as well.
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Message types hash overlap!");
  }
}

TEST(NetworkUtils, AllowedCharacters) {
  EXPECT_EQ(NetworkUtils::AllowedChars(), "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
  // Covers all 256 byte values. Where char is signed, 128 to 255 turn negative, and they must be
  // refused like any other character outside the list.
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const bool expected = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    EXPECT_EQ(NetworkUtils::IsAllowedChar(ch), expected) << c;
  }
  // Empty text passes because it holds no forbidden character, so this check alone does not refuse
  // an empty name. Letters outside ASCII fail because their UTF-8 bytes are not in the list.
  struct Case {
    const char* text;
    bool allowed;
  } cases[] = {{"Player_01", true}, {"", true}, {"Player-01", false}, {"Pl ayer", false},
               {"J\xC3\xBCrgen", false}, {"\xD0\x98\xD0\xB2", false}};
  for (const auto& c : cases) EXPECT_EQ(NetworkUtils::ContainsOnlyAllowedCharacters(c.text), c.allowed) << c.text;
}

}  // namespace
