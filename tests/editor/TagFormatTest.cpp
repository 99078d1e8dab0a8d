/*
 * Pins down the binary tag format: payload bytes, the blob around a root container, and the answer
 * to damaged input. Payload tests call a tag's own Write and Read. Blob tests use
 * TagUtils::ToBytes and FromBytes, where a flag byte tells whether gzip follows, and the inner
 * bytes are a kind byte, a root name and the container's entries. Damage within one entry is
 * logged and skipped, while a root cut short throws TagError. Zlib and the gzip tool act as
 * independent judges of the compression, and random trees cover combinations the fixed cases lack.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <cmath>
#include <sstream>
#include <functional>
#include <random>

#include "TagTestUtil.h"
#include "editor/tag/ObjectRef.h"
#include "editor/tag/StreamExt.h"
#include "editor/tag/TagByte.h"
#include "editor/tag/TagByteArray.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagEnd.h"
#include "editor/tag/TagError.h"
#include "editor/tag/TagFloat.h"
#include "editor/tag/TagInt.h"
#include "editor/tag/TagList.h"
#include "editor/tag/TagLong.h"
#include "editor/tag/TagObjectRef.h"
#include "editor/tag/TagStream.h"
#include "editor/tag/TagString.h"
#include "editor/tag/TagUShort.h"
#include "editor/tag/TagUtils.h"
#include "editor/tag/TagVector2.h"
#include "editor/tag/Vec2.h"
#include "engine/Log.h"

using tagtest::Hex;
using tagtest::Payload;
using tagtest::ToHex;

namespace {

// Counts up from the first value and wraps past 255; the length is free, so references of a wrong
// size can be built too.
std::vector<uint8_t> Seq(size_t n, uint8_t first = 0) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
  return v;
}

// Pairs a value with its payload. The hex leaves out the kind byte and key that a container writes
// before an entry, and it serves both as the expected output of Write and as the input for Read.
struct EncodingCase {
  const char* name;
  std::function<TagPtr()> make;
  std::string hex;
};

TagPtr ContainerWithInt(uint16_t key, int32_t v) {
  auto c = std::make_shared<TagContainer>();
  c->SetTag(key, std::make_shared<TagInt>(v));
  return c;
}

// The list starts without a kind and takes Int from the first Add, so an empty argument list would
// give an untyped list.
TagPtr IntList(std::initializer_list<int32_t> values) {
  auto l = std::make_shared<TagList>();
  for (int32_t v : values) l->Add(std::make_shared<TagInt>(v));
  return l;
}

std::string Hex16Seq() { return ToHex(Seq(16, 0xA0)); }

// The table shows the layout rules. Integers are little-endian and floats big-endian. A string has
// a one-byte length up to 253; from 254 on, FE comes first and a four-byte count follows, and FF
// alone means no string. A list is its item kind and a four-byte count before the items. A
// container has no count and runs until the byte 01.
const std::vector<EncodingCase>& EncodingCases() {
  static const std::vector<EncodingCase> cases = {
      {"float one", [] { return std::make_shared<TagFloat>(1.0f); }, "3F 80 00 00"},
      {"float negative", [] { return std::make_shared<TagFloat>(-2.5f); }, "C0 20 00 00"},
      {"int one", [] { return std::make_shared<TagInt>(1); }, "01 00 00 00"},
      {"int minus one", [] { return std::make_shared<TagInt>(-1); }, "FF FF FF FF"},
      {"byte", [] { return std::make_shared<TagByte>(uint8_t{0xAB}); }, "AB"},
      {"ushort", [] { return std::make_shared<TagUShort>(uint16_t{0x1234}); }, "34 12"},
      {"long", [] { return std::make_shared<TagLong>(int64_t{0x0102030405060708}); }, "08 07 06 05 04 03 02 01"},
      {"string none", [] { return std::make_shared<TagString>(std::nullopt); }, "FF"},
      {"string empty", [] { return std::make_shared<TagString>(std::string()); }, "00"},
      {"string nbt", [] { return std::make_shared<TagString>(std::string("nbt")); }, "03 6E 62 74"},
      {"string utf8", [] { return std::make_shared<TagString>(std::string("\xC3\xA9")); }, "02 C3 A9"},
      {"string 253 bytes", [] { return std::make_shared<TagString>(std::string(253, 'a')); },
       "FD " + ToHex(std::vector<uint8_t>(253, 'a'))},
      {"string 254 bytes", [] { return std::make_shared<TagString>(std::string(254, 'a')); },
       "FE FE 00 00 00 " + ToHex(std::vector<uint8_t>(254, 'a'))},
      {"byte array none", [] { return std::make_shared<TagByteArray>(); }, "00"},
      {"byte array", [] { return std::make_shared<TagByteArray>(std::vector<uint8_t>{1, 2}); }, "01 02 00 00 00 01 02"},
      {"byte array empty", [] { return std::make_shared<TagByteArray>(std::vector<uint8_t>{}); }, "01 00 00 00 00"},
      {"object ref",
       [] { return std::make_shared<TagObjectRef>(ObjectRef(Seq(16, 0xA0), ObjectRef::Flags::IsObject)); },
       "01 00 00 00 10 00 00 00 " + Hex16Seq()},
      {"vector2", [] { return std::make_shared<TagVector2>(Vec2(1.0f, -2.0f)); }, "3F 80 00 00 C0 00 00 00"},
      {"int list", [] { return IntList({1, 2}); }, "07 02 00 00 00 01 00 00 00 02 00 00 00"},
      {"empty list", [] { return std::make_shared<TagList>(); }, "00 00 00 00 00"},
      {"empty container", [] { return std::make_shared<TagContainer>(); }, "01"},
      {"container with int", [] { return ContainerWithInt(3, 5); }, "07 03 00 05 00 00 00 01"},
      {"container key order",
       [] {
         // Entries are written in the order they were set, not sorted, so key 0x0201 comes before
         // key 7. Its little-endian bytes are 01 02.
         auto c = std::make_shared<TagContainer>();
         c->SetTag(0x0201, std::make_shared<TagByte>(uint8_t{9}));
         c->SetTag(7, std::make_shared<TagFloat>(1.0f));
         return c;
       },
       "05 01 02 09 09 07 00 3F 80 00 00 01"},
  };
  return cases;
}

}  // namespace

TEST(TagFormat, PayloadsAreByteExactAndReadBack) {
  for (const auto& c : EncodingCases()) {
    SCOPED_TRACE(c.name);
    TagPtr tag = c.make();
    std::vector<uint8_t> expected = Hex(c.hex);
    EXPECT_EQ(ToHex(Payload(*tag)), ToHex(expected));

    // The kind alone must be enough to make a blank tag that can read the payload, since that is
    // all a container knows about an entry when it meets one.
    TagPtr back = TagBase::Create(tag->type());
    ASSERT_TRUE(back);
    TagStream in(expected);
    back->Read(in);
    // A value must consume exactly its own bytes. Entries carry no length, so one byte too many or
    // too few would put the next entry out of step.
    EXPECT_EQ(in.Remaining(), 0u);
    // Writing the value again and comparing bytes checks what was read without an equality rule
    // for each kind.
    EXPECT_EQ(ToHex(Payload(*back)), ToHex(expected));
  }
}

TEST(TagFormat, StringsKeepNoneAndEmptyApart) {
  // Three strings in a row: 00 is empty, FF is none, and 05 is the length of the five bytes of
  // hello.
  TagStream s(Hex("00 FF 05 68 65 6C 6C 6F"));
  auto empty = s.ReadString();
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(*empty, "");
  EXPECT_FALSE(s.ReadString().has_value());
  EXPECT_EQ(s.ReadString().value(), "hello");
}

TEST(TagFormat, InvalidUtf8IsReplacedNotKept) {
  // The length 4 covers 61 FF C3 62. FF cannot occur in UTF-8, and C3 needs a continuation byte
  // that 62 is not, so each is replaced by U+FFFD, which is EF BF BD, while the letters on both
  // sides stay.
  TagStream s(Hex("04 61 FF C3 62"));
  // The b is a literal of its own because it is also a hex digit and would otherwise be taken into
  // the escape before it.
  EXPECT_EQ(s.ReadString().value(), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

TEST(TagFormat, EmptyContainerBlob) {
  TagContainer root;
  // The bytes are 00 for an uncompressed blob, 02 for the container kind, 03 6E 62 74 for the root
  // name nbt, and 01 for the end of the container.
  EXPECT_EQ(ToHex(TagUtils::ToBytes(root, false)), "00 02 03 6E 62 74 01");
}

TEST(TagFormat, CreateCoversTheKindTable) {
  // The numbers 1 to 12 are stored in files, so each must make a tag that reports the same number.
  // None, the first number past the table and the largest byte value give null instead of an
  // error.
  for (int k = 1; k <= 12; ++k) {
    auto tag = TagBase::Create(static_cast<TagType>(k));
    ASSERT_TRUE(tag) << k;
    EXPECT_EQ(static_cast<int>(tag->type()), k);
  }
  EXPECT_FALSE(TagBase::Create(TagType::None));
  EXPECT_FALSE(TagBase::Create(static_cast<TagType>(13)));
  EXPECT_FALSE(TagBase::Create(static_cast<TagType>(255)));
}

// --- gzip -------------------------------------------------------------------

namespace {

std::vector<uint8_t> ZlibGunzip(const std::vector<uint8_t>& gz) {
  z_stream z{};
  // The window argument 31 is 15 window bits plus 16, which makes zlib expect a gzip header and
  // trailer.
  EXPECT_EQ(inflateInit2(&z, 31), Z_OK);
  // The output is limited to 1 MiB. Longer data would not reach Z_STREAM_END in the single call
  // and would fail the check below.
  std::vector<uint8_t> out(1 << 20);
  z.next_in = const_cast<Bytef*>(gz.data());
  z.avail_in = static_cast<uInt>(gz.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

std::vector<uint8_t> ZlibGzip(const std::vector<uint8_t>& data) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // The buffer is sized from zlib's upper bound plus some spare, so one call with Z_FINISH can
  // complete the stream.
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())) + 64);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Record i holds the enum i % 5 and a reference whose bytes start at i. A later test picks record
// 3 and counts on its enum 3 and its four keys, so changes here reach that test as well.
std::shared_ptr<TagContainer> SampleTree() {
  auto root = std::make_shared<TagContainer>();
  auto list = std::make_shared<TagList>(TagType::Container);
  for (int i = 0; i < 50; ++i) {
    auto rec = std::make_shared<TagContainer>();
    rec->SetEnum(1, i % 5);
    rec->SetObjectRef(2, ObjectRef(Seq(16, static_cast<uint8_t>(i)), ObjectRef::Flags::IsObject));
    rec->SetVector2(3, Vec2(i * 1.5f, -i * 0.25f));
    rec->SetFloat(4, static_cast<float>(i * 7 % 360));
    list->Add(rec);
  }
  root->SetTag(6, list);
  root->SetTag(9, std::make_shared<TagString>(std::string("sample")));
  return root;
}

}  // namespace

TEST(TagFormat, GzipBlobIsStandardGzipOfThePlainBytes) {
  auto root = SampleTree();
  std::vector<uint8_t> plain = TagUtils::ToBytes(*root, false);
  std::vector<uint8_t> packed = TagUtils::ToBytes(*root, true);
  ASSERT_EQ(packed[0], 1);
  ASSERT_GE(packed.size(), 3u);
  // The flag byte lies outside the compressed data, and the gzip signature 1F 8B starts right
  // after it.
  EXPECT_EQ(packed[1], 0x1F);
  EXPECT_EQ(packed[2], 0x8B);
  std::vector<uint8_t> inflated = ZlibGunzip(std::vector<uint8_t>(packed.begin() + 1, packed.end()));
  // Both sides drop their flag byte, which differs by design: 1 for the packed blob and 0 for the
  // plain one. What remains must be identical.
  EXPECT_EQ(inflated, std::vector<uint8_t>(plain.begin() + 1, plain.end()));
}

TEST(TagFormat, GzipBlobDecodesWithTheGzipTool) {
  // Without a gzip program on the path the test is skipped and does not fail.
  if (std::system("command -v gzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no gzip tool";
  auto root = SampleTree();
  std::vector<uint8_t> plain = TagUtils::ToBytes(*root, false);
  std::vector<uint8_t> packed = TagUtils::ToBytes(*root, true);
  std::string dir = ::testing::TempDir();
  std::string gz = dir + "/tag_blob_test.gz";
  {
    // The file is closed at the end of this block, which flushes it, before the gzip process opens
    // it.
    FILE* f = std::fopen(gz.c_str(), "wb");
    ASSERT_TRUE(f);
    // The flag byte is left out, because the tool would not recognise a file that starts with it.
    std::fwrite(packed.data() + 1, 1, packed.size() - 1, f);
    std::fclose(f);
  }
  FILE* p = popen(("gzip -dc '" + gz + "'").c_str(), "r");
  ASSERT_TRUE(p);
  std::vector<uint8_t> out;
  unsigned char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
  // An exit status of 0 means that gzip accepted the stream, including its checksum, without an
  // error or a warning.
  EXPECT_EQ(pclose(p), 0);
  std::remove(gz.c_str());
  EXPECT_EQ(out, std::vector<uint8_t>(plain.begin() + 1, plain.end()));
}

TEST(TagFormat, ReadsGzipFromOtherWriters) {
  auto root = SampleTree();
  std::vector<uint8_t> plain = TagUtils::ToBytes(*root, false);
  // Removes the plain flag; the blobs below put the flag 1 before zlib's own output instead.
  std::vector<uint8_t> inner(plain.begin() + 1, plain.end());
  std::vector<uint8_t> blob{1};
  auto gz = ZlibGzip(inner);
  blob.insert(blob.end(), gz.begin(), gz.end());
  auto back = TagUtils::FromBytes(blob);
  ASSERT_TRUE(back);
  // Comparing the plain encoding avoids depending on how either compressor packs the data.
  EXPECT_EQ(TagUtils::ToBytes(*back, false), plain);

  // Two gzip members in a row, as gunzip accepts: the inner bytes split in two.
  size_t half = inner.size() / 2;
  std::vector<uint8_t> multi{1};
  // The cut falls at half the byte count, wherever that is within the entries, so the outputs of
  // both members must be joined before the tree is parsed.
  auto a = ZlibGzip(std::vector<uint8_t>(inner.begin(), inner.begin() + half));
  auto b = ZlibGzip(std::vector<uint8_t>(inner.begin() + half, inner.end()));
  multi.insert(multi.end(), a.begin(), a.end());
  multi.insert(multi.end(), b.begin(), b.end());
  auto back2 = TagUtils::FromBytes(multi);
  ASSERT_TRUE(back2);
  EXPECT_EQ(TagUtils::ToBytes(*back2, false), plain);
}

TEST(TagFormat, DamagedGzipIsAnError) {
  std::vector<uint8_t> packed = TagUtils::ToBytes(*SampleTree(), true);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"flag only", {1}});
  cases.push_back({"not gzip", {1, 'h', 'e', 'l', 'l', 'o'}});
  cases.push_back({"cut in the middle", std::vector<uint8_t>(packed.begin(), packed.begin() + packed.size() / 2)});
  // A gzip trailer is 8 bytes, the CRC-32 and then the length, so this cut leaves the compressed
  // data whole and removes only the means to verify it.
  cases.push_back({"no trailer", std::vector<uint8_t>(packed.begin(), packed.end() - 8)});
  auto badCrc = packed;
  // The last 8 bytes are four of CRC and four of length, so the sixth from the end is the third
  // CRC byte. XOR with a nonzero value is certain to change it.
  badCrc[badCrc.size() - 6] ^= 0x5A;
  cases.push_back({"wrong crc", badCrc});
  auto garbage = packed;
  // One byte after a complete member is an error, because 0x42 cannot begin another gzip member.
  garbage.push_back(0x42);
  cases.push_back({"trailing garbage", garbage});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(TagUtils::FromBytes(c.bytes), TagError);
  }
}

TEST(TagFormat, InflationStopsAtTheLimit) {
  // A mebibyte of zeros packs into less than 4 KiB, so the size of the input says little about the
  // size of the output.
  std::vector<uint8_t> zeros(1 << 20, 0);
  auto gz = TagUtils::Gzip(zeros);
  EXPECT_LT(gz.size(), 4096u);
  // The limit is inclusive: output of exactly that size passes, and a limit one byte lower throws.
  EXPECT_EQ(TagUtils::Gunzip(gz, zeros.size()).size(), zeros.size());
  try {
    TagUtils::Gunzip(gz, zeros.size() - 1);
    FAIL() << "no error";
  } catch (const TagError& e) {
    EXPECT_NE(std::string(e.what()).find("limit"), std::string::npos) << e.what();
  }
}

// --- FromBytes ----------------------------------------------------------------

TEST(TagFormat, FromBytesEdgeCases) {
  // No bytes at all give a null pointer, which a caller must tell apart from an empty container.
  EXPECT_EQ(TagUtils::FromBytes({}), nullptr);

  // Inner first byte other than 2: an empty container, not an error.
  for (const char* hex : {"00 05 01", "00 03", "07 00 01 02"}) {
    SCOPED_TRACE(hex);
    auto c = TagUtils::FromBytes(Hex(hex));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->tagMap.empty());
  }

  // Any flag byte other than 1 means plain bytes; the root name may be anything.
  for (const char* hex : {"00 02 03 6E 62 74 07 03 00 05 00 00 00 01", "09 02 00 07 03 00 05 00 00 00 01",
                          "FF 02 FF 07 03 00 05 00 00 00 01"}) {
    // In the second blob 09 is the flag and the name is the empty string 00; in the third, FF
    // after the kind byte means there is no name at all. The entry is the same in all three: an
    // Int under key 3 with the value 5.
    SCOPED_TRACE(hex);
    auto c = TagUtils::FromBytes(Hex(hex));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetEnum(3, -1), 5);
  }

  // Ending where a kind byte or the root's pieces should be is an error.
  for (const char* hex : {"00", "00 02", "00 02 03 6E", "00 02 03 6E 62 74", "00 02 03 6E 62 74 07 03 00 05 00 00 00"}) {
    // The last blob holds a complete Int entry and fails only because no end byte follows.
    SCOPED_TRACE(hex);
    EXPECT_THROW(TagUtils::FromBytes(Hex(hex)), TagError);
  }
}

TEST(TagFormat, DamagedEntriesAreLoggedAndSkipped) {
  // The errors field is the number of log lines expected; a case with 0 must load without
  // complaint.
  struct Case {
    const char* name;
    std::string hex;  // container payload
    int errors;
    std::function<void(const TagContainer&)> check;
  };
  // After a bad entry, reading goes on at the byte where that entry's read stopped. An unknown
  // kind uses up three bytes, the kind and the key, and a refused count is consumed before it is
  // refused. That is why the cases can expect the entry or the end byte after the damage to be
  // found.
  std::vector<Case> cases = {
      {"unknown kind, then an int", "0D 01 00  07 02 00 05 00 00 00  01", 1,
       [](const TagContainer& c) {
         EXPECT_EQ(c.tagMap.size(), 1u);
         EXPECT_EQ(c.GetEnum(2, 0), 5);
       }},
      {"kind None", "00 01 00  07 02 00 06 00 00 00  01", 1,
       [](const TagContainer& c) { EXPECT_EQ(c.GetEnum(2, 0), 6); }},
      {"list of unknown items", "03 01 00 0D 01 00 00 00  07 02 00 07 00 00 00  01", 1,
       [](const TagContainer& c) {
         // The damaged entry is dropped completely and does not stay behind as an empty list.
         EXPECT_FALSE(c.tagMap.Contains(1));
         EXPECT_EQ(c.GetEnum(2, 0), 7);
       }},
      {"untyped list with items", "03 01 00 00 02 00 00 00  01", 1,
       [](const TagContainer& c) { EXPECT_TRUE(c.tagMap.empty()); }},
      {"untyped empty list is fine", "03 01 00 00 00 00 00 00  01", 0,
       [](const TagContainer& c) { EXPECT_EQ(c.GetTag<TagList>(1)->Count(), 0); }},
      {"negative list count", "03 01 00 07 FF FF FF FF  01", 1,
       [](const TagContainer& c) { EXPECT_TRUE(c.tagMap.empty()); }},
      {"list count past the data", "03 01 00 07 00 00 00 10  01", 1,
       [](const TagContainer& c) { EXPECT_TRUE(c.tagMap.empty()); }},
      {"string count past the data", "0A 01 00 FE FF FF FF 7F  01", 1,
       [](const TagContainer& c) { EXPECT_TRUE(c.tagMap.empty()); }},
      {"byte array count negative", "04 01 00 01 00 00 00 80  01", 1,
       [](const TagContainer& c) { EXPECT_TRUE(c.tagMap.empty()); }},
      {"object ref byte count negative", "0B 01 00 01 00 00 00 FE FF FF FF  01", 1,
       [](const TagContainer& c) { EXPECT_TRUE(c.tagMap.empty()); }},
      {"byte array flag other than 1 is none", "04 01 00 07  01", 0,
       [](const TagContainer& c) { EXPECT_FALSE(c.GetTag<TagByteArray>(1)->value.has_value()); }},
      {"repeated key keeps its first place", "07 05 00 01 00 00 00  07 06 00 02 00 00 00  07 05 00 03 00 00 00  01", 0,
       [](const TagContainer& c) {
         // Key 5 is read as 1, then key 6 as 2, then key 5 again as 3. The later value wins, but
         // key 5 stays in front.
         ASSERT_EQ(c.tagMap.size(), 2u);
         EXPECT_EQ(c.tagMap[0].key, 5);
         EXPECT_EQ(c.GetEnum(5, 0), 3);
         EXPECT_EQ(c.tagMap[1].key, 6);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case starts the error count at zero.
    engine::LogCapture log;
    // The six bytes in front are a plain flag, the container kind and the root name nbt, so each
    // case only has to spell out the entries.
    auto blob = tagtest::Concat(Hex("00 02 03 6E 62 74"), Hex(c.hex));
    auto root = TagUtils::FromBytes(blob);
    ASSERT_TRUE(root);
    EXPECT_EQ(log.Count("Error reading TagContainer: "), c.errors);
    c.check(*root);
  }
}

TEST(TagFormat, NestedDamageIsContained) {
  // A nested container cut short is logged once by its parent, which then
  // fails at its own missing End.
  engine::LogCapture log;
  auto cut = Hex("00 02 03 6E 62 74  02 01 00  07 02 00 05 00 00 00");
  EXPECT_THROW(TagUtils::FromBytes(cut), TagError);
  EXPECT_EQ(log.Count("Error reading TagContainer: "), 1);
}

TEST(TagFormat, HostileStructuresEndCleanly) {
  engine::LogCapture log;
  engine::LogSetQuiet(true);
  // Containers nested a million deep.
  std::vector<uint8_t> deep = Hex("00 02 03 6E 62 74");
  // Three bytes open one more container under key 1. A reader that recursed without a bound would
  // exhaust the call stack, so a TagError has to come first.
  for (int i = 0; i < 1000000; ++i) deep.insert(deep.end(), {0x02, 0x01, 0x00});
  EXPECT_THROW(TagUtils::FromBytes(deep), TagError);

  // Lists of End values cost no data each; many such lists must not multiply
  // into a huge amount of work or memory.
  std::vector<uint8_t> ends = Hex("00 02 03 6E 62 74");
  for (int i = 0; i < 2000; ++i) {
    uint16_t key = static_cast<uint16_t>(i);
    // Each list takes 8 bytes and claims 1000 End items, as E8 03 00 00 is 1000. Together 2000
    // lists claim two million items from 16,000 bytes.
    ends.insert(ends.end(), {0x03, static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8), 0x01, 0xE8, 0x03, 0x00, 0x00});
  }
  ends.push_back(0x01);
  // The blob is 16,007 bytes long, so the lists that were kept may hold at most 16,008 items in
  // total. The load itself must not throw.
  EXPECT_NO_THROW({
    auto c = TagUtils::FromBytes(ends);
    size_t total = 0;
    for (const auto& e : c->tagMap) total += static_cast<size_t>(std::static_pointer_cast<TagList>(e.tag)->Count());
    EXPECT_LE(total, ends.size() + 1);
  });

  // Many damaged entries: a few are logged one by one, then reading stops.
  log.Clear();
  std::vector<uint8_t> junk = Hex("00 02 03 6E 62 74");
  for (int i = 0; i < 30000; ++i) junk.insert(junk.end(), {0x0D, 0x00, 0x00});
  junk.push_back(0x01);
  EXPECT_THROW(TagUtils::FromBytes(junk), TagError);
  // Of 30,000 bad entries only this many lines reach the log, so damaged input cannot flood it.
  EXPECT_EQ(log.Count("Error reading TagContainer: "), TagStream::kMaxLoggedErrors + 1);
  engine::LogSetQuiet(false);
}

// --- lists, keys, accessors -----------------------------------------------------

TEST(TagFormat, ListKindRules) {
  // An untyped list takes the kind of its first item and from then on refuses other kinds; a list
  // made with a kind refuses them from the start.
  TagList list;
  EXPECT_EQ(list.itemsType, TagType::None);
  list.Add(std::make_shared<TagInt>(1));
  EXPECT_EQ(list.itemsType, TagType::Int);
  try {
    list.Add(std::make_shared<TagFloat>(2.0f));
    FAIL() << "no error";
  } catch (const TagError& e) {
    EXPECT_STREQ(e.what(), "Item's TagType is different from the list!");
  }
  // The refused item was not added, so a caller that catches the error still has a valid list.
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(std::static_pointer_cast<TagInt>(list[0])->value, 1);
  // An index outside the list, negative or past the end, gives null and does not throw.
  EXPECT_EQ(list[-1], nullptr);
  EXPECT_EQ(list[1], nullptr);

  TagList typed(TagType::Float);
  EXPECT_THROW(typed.Add(std::make_shared<TagInt>(1)), TagError);
  EXPECT_EQ(typed.Count(), 0);
}

TEST(TagFormat, KeysKeepTheOrderOfFirstInsertion) {
  TagContainer c;
  for (uint16_t k : {5, 1, 3}) c.SetTag(k, std::make_shared<TagInt>(k));
  c.SetTag(1, std::make_shared<TagFloat>(9.0f));  // replaced, keeps its place
  auto back = TagUtils::FromBytes(TagUtils::ToBytes(c, true));
  ASSERT_TRUE(back);
  std::vector<uint16_t> keys;
  for (const auto& e : back->tagMap) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<uint16_t>{5, 1, 3}));
  EXPECT_FLOAT_EQ(back->GetFloat(1), 9.0f);

  // Past the size where lookups switch to an index, order and replacement hold.
  TagContainer big;
  // An odd multiplier makes the low 16 bits differ for each i below 65536, so these are 300
  // distinct keys in no sorted order.
  for (int i = 0; i < 300; ++i) big.SetTag(static_cast<uint16_t>((i * 7919) & 0xFFFF), std::make_shared<TagInt>(i));
  // This repeats the key set at i = 10: 79190 keeps its low 16 bits, 13654. The size therefore
  // stays 300 and the new value sits at position 10.
  big.SetTag(static_cast<uint16_t>(7919 * 10), std::make_shared<TagInt>(-1));
  ASSERT_EQ(big.tagMap.size(), 300u);
  EXPECT_EQ(big.tagMap[10].key, static_cast<uint16_t>(7919 * 10));
  EXPECT_EQ(big.GetEnum(7919 * 10, 0), -1);
  EXPECT_EQ(big.GetEnum(7919 * 299 & 0xFFFF, 0), 299);
}

namespace {
// Wide does not fit in 16 bits; its low half is 4, so it names the same entry as the plain key 4.
enum class TestKey : uint32_t { A = 3, Wide = 0x10004 };
enum class Colour : int32_t { Red = 1, Blue = 7 };
}  // namespace

TEST(TagFormat, TypedAccessors) {
  TagContainer c;
  // A missing key is not an error: the accessor returns the fallback, or a zero value or None when
  // no fallback is given.
  EXPECT_EQ(c.GetFloat(TestKey::A), 0.0f);
  EXPECT_EQ(c.GetFloat(TestKey::A, 2.5f), 2.5f);
  EXPECT_EQ(c.GetVector2(TestKey::A), Vec2(0, 0));
  EXPECT_EQ(c.GetVector2(TestKey::A, Vec2(1, 1)), Vec2(1, 1));
  EXPECT_EQ(c.GetObjectRef(TestKey::A), ObjectRef::None);
  EXPECT_EQ(c.GetEnum(TestKey::A, Colour::Blue), Colour::Blue);
  auto fallback = std::make_shared<TagInt>(4);
  EXPECT_EQ(c.GetTag<TagInt>(TestKey::A, fallback), fallback);

  c.SetEnum(TestKey::A, Colour::Blue);
  EXPECT_EQ(c.GetEnum(TestKey::A, Colour::Red), Colour::Blue);
  // An enum is stored as a plain Int, so Blue reads back as 7.
  EXPECT_EQ(c.GetTag<TagInt>(3)->value, 7);

  // Only the low 16 bits of a key count.
  c.SetFloat(TestKey::Wide, 1.5f);
  EXPECT_EQ(c.GetFloat(4), 1.5f);
  EXPECT_THROW(c.GetEnum(TestKey::Wide, Colour::Red), TagError);  // a Float is not an enum
  // The fallback covers only a missing key. An entry of another kind throws, so damaged data is
  // not mistaken for a default.
  EXPECT_THROW(c.GetTag<TagVector2>(4), TagError);
  EXPECT_EQ(c.GetTag(4)->type(), TagType::Float);

  ObjectRef ref(Seq(16, 1), ObjectRef::Flags::IsComponent);
  c.SetObjectRef(9, ref);
  c.SetVector2(10, Vec2(3, -4));
  EXPECT_EQ(c.GetObjectRef(9), ref);
  EXPECT_EQ(c.GetVector2(10), Vec2(3, -4));
  // Null tags are refused when set, so code that walks the entries can dereference them.
  EXPECT_THROW(c.SetTag(11, nullptr), TagError);
}

TEST(TagFormat, ObjectRefIdentity) {
  ObjectRef a(Seq(16, 3), ObjectRef::Flags::IsObject);
  ObjectRef b(Seq(16, 3), ObjectRef::Flags::IsObject);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.Equals(b));
  // Two references are equal only if the flags, the length and the bytes all agree; absent bytes
  // differ from present ones.
  EXPECT_FALSE(a == ObjectRef(Seq(16, 3), ObjectRef::Flags::IsComponent));
  EXPECT_FALSE(a == ObjectRef(Seq(15, 3), ObjectRef::Flags::IsObject));
  EXPECT_FALSE(a == ObjectRef(std::nullopt, ObjectRef::Flags::IsObject));
  EXPECT_TRUE(ObjectRef(std::nullopt, ObjectRef::Flags::None) == ObjectRef());
  EXPECT_EQ(ObjectRef::None.bytes, std::vector<uint8_t>(16, 0));
  EXPECT_EQ(ObjectRef::None.flags, ObjectRef::Flags::None);

  // Two generators with the same seed must give the same reference, which makes generated maps
  // repeatable. The first one has moved on after its call, so its next reference differs.
  std::mt19937 r1(42), r2(42);
  auto d1 = ObjectRef::NewDeterministic(r1, ObjectRef::Flags::IsObject);
  auto d2 = ObjectRef::NewDeterministic(r2, ObjectRef::Flags::IsObject);
  EXPECT_EQ(d1, d2);
  EXPECT_EQ(d1.bytes->size(), 16u);
  EXPECT_NE(ObjectRef::NewDeterministic(r1, ObjectRef::Flags::IsObject), d1);

  auto n1 = ObjectRef::NewObject();
  auto n2 = ObjectRef::NewObject();
  EXPECT_EQ(n1.flags, ObjectRef::Flags::IsObject);
  EXPECT_NE(n1, n2);
}

TEST(TagFormat, Vec2Text) {
  EXPECT_EQ(Vec2(1.5f, -2.0f).ToString(), "(1.50;-2.00)");
  EXPECT_EQ(Vec2(0, 0).ToString(), "(0.00;0.00)");
  // Components are rounded to two decimals, so 1234.567 shows as 1234.57 and 0.004 as 0.00.
  EXPECT_EQ(Vec2(1234.567f, 0.004f).ToString(), "(1234.57;0.00)");
  engine::Vec3 v3 = Vec2(1, 2).ToVector3();
  EXPECT_EQ(v3, engine::Vec3(1, 2, 0));
  // Converting from three components drops z.
  EXPECT_EQ(Vec2(engine::Vec3(4, 5, 6)), Vec2(4, 5));
  engine::Vec2 e = Vec2(7, 8);
  EXPECT_EQ(e, engine::Vec2(7, 8));
}

// --- random trees ---------------------------------------------------------------

namespace {

// Declared ahead because containers and values are built by calling each other.
TagPtr RandomValue(std::mt19937& r, TagType kind, int depth);

// End is offered only as a list item. As a container entry its kind byte 01 would be read as the
// end of the container, so the draw then starts at 2.
TagType RandomKind(std::mt19937& r, int depth, bool allowEnd) {
  // Deeper levels favour scalars so trees stay small.
  std::uniform_int_distribution<int> d(allowEnd ? 1 : 2, 12);
  for (;;) {
    auto k = static_cast<TagType>(d(r));
    // From depth 4 on, nesting kinds are drawn again. This bounds the tree, and the loop ends
    // because the scalar kinds remain.
    if ((k == TagType::Container || k == TagType::List) && depth >= 4) continue;
    return k;
  }
}

std::shared_ptr<TagContainer> RandomContainer(std::mt19937& r, int depth) {
  auto c = std::make_shared<TagContainer>();
  int n = std::uniform_int_distribution<int>(0, depth == 0 ? 12 : 6)(r);
  for (int i = 0; i < n; ++i) {
    // With only 41 keys, repeats are likely, so replacing an entry is exercised too and the
    // container may end up with fewer than n entries.
    auto key = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 40)(r));
    c->SetTag(key, RandomValue(r, RandomKind(r, depth, false), depth + 1));
  }
  return c;
}

std::string RandomText(std::mt19937& r) {
  static const char* pieces[] = {"a", "Z", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "0", ";"};
  // About one text in fifteen gets 260 pieces of at least one byte each, which is past the 253
  // bytes that a one-byte length can hold. The others have up to 12 pieces.
  int n = std::uniform_int_distribution<int>(0, 300)(r) < 20 ? 260 : std::uniform_int_distribution<int>(0, 12)(r);
  std::string s;
  for (int i = 0; i < n; ++i) s += pieces[std::uniform_int_distribution<int>(0, 7)(r)];
  return s;
}

TagPtr RandomValue(std::mt19937& r, TagType kind, int depth) {
  auto bits = [&] { return static_cast<uint32_t>(r()); };
  switch (kind) {
    case TagType::End: return std::make_shared<TagEnd>();
    case TagType::Container: return RandomContainer(r, depth);
    case TagType::List: {
      // One kind is drawn for the whole list, since Add refuses items of another kind.
      auto itemKind = RandomKind(r, depth, true);
      auto l = std::make_shared<TagList>(itemKind);
      int n = std::uniform_int_distribution<int>(0, 5)(r);
      for (int i = 0; i < n; ++i) l->Add(RandomValue(r, itemKind, depth + 1));
      return l;
    }
    case TagType::ByteArray: {
      // One in four has no value, which is encoded differently from an array of length zero.
      if (bits() % 4 == 0) return std::make_shared<TagByteArray>();
      std::vector<uint8_t> b(bits() % 40);
      for (auto& x : b) x = static_cast<uint8_t>(bits());
      return std::make_shared<TagByteArray>(b);
    }
    case TagType::Byte: return std::make_shared<TagByte>(static_cast<uint8_t>(bits()));
    case TagType::UShort: return std::make_shared<TagUShort>(static_cast<uint16_t>(bits()));
    case TagType::Int: return std::make_shared<TagInt>(static_cast<int32_t>(bits()));
    case TagType::Long: return std::make_shared<TagLong>(static_cast<int64_t>((uint64_t(bits()) << 32) | bits()));
    case TagType::Float: return std::make_shared<TagFloat>(std::bit_cast<float>(bits()));  // NaNs included
    case TagType::String:
      return std::make_shared<TagString>(bits() % 5 == 0 ? std::nullopt : std::optional<std::string>(RandomText(r)));
    case TagType::ObjectRef: {
      std::vector<uint8_t> b(16);
      for (auto& x : b) x = static_cast<uint8_t>(bits());
      return std::make_shared<TagObjectRef>(ObjectRef(b, static_cast<ObjectRef::Flags>(bits() % 3)));
    }
    case TagType::Vector2:
      return std::make_shared<TagVector2>(Vec2(std::bit_cast<float>(bits()), std::bit_cast<float>(bits())));
    case TagType::None: break;
  }
  // Reached only for a kind outside the table. SetTag would refuse the null, so the mistake would
  // not go unnoticed.
  return nullptr;
}

// Same tree: same kinds, keys in the same order and equal values (floats by bits).
void ExpectSame(const TagBase& a, const TagBase& b) {
  ASSERT_EQ(a.type(), b.type());
  if (a.type() == TagType::Container) {
    const auto& ca = static_cast<const TagContainer&>(a);
    const auto& cb = static_cast<const TagContainer&>(b);
    // The sizes are checked first with a fatal check, so the loop cannot index past the shorter
    // container.
    ASSERT_EQ(ca.tagMap.size(), cb.tagMap.size());
    for (size_t i = 0; i < ca.tagMap.size(); ++i) {
      ASSERT_EQ(ca.tagMap[i].key, cb.tagMap[i].key);
      ExpectSame(*ca.tagMap[i].tag, *cb.tagMap[i].tag);
    }
  } else if (a.type() == TagType::List) {
    const auto& la = static_cast<const TagList&>(a);
    const auto& lb = static_cast<const TagList&>(b);
    ASSERT_EQ(la.Count(), lb.Count());
    EXPECT_EQ(la.itemsType, lb.itemsType);
    for (int i = 0; i < la.Count(); ++i) ExpectSame(*la[i], *lb[i]);
  } else {
    // Comparing written bytes lets a NaN match itself, which == on floats would not.
    EXPECT_EQ(ToHex(Payload(a)), ToHex(Payload(b)));
  }
}

}  // namespace

TEST(TagFormat, RandomTreesRoundTrip) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    // The seed is shown with a failure, and the same seed builds the same tree again.
    SCOPED_TRACE(seed);
    std::mt19937 r(seed);
    auto tree = RandomContainer(r, 0);
    for (bool compress : {false, true}) {
      auto blob = TagUtils::ToBytes(*tree, compress);
      engine::LogCapture log;
      auto back = TagUtils::FromBytes(blob);
      ASSERT_TRUE(back);
      EXPECT_EQ(log.Count("Error"), 0);
      ExpectSame(*tree, *back);
      // Writing the loaded tree must give the same blob to the last byte, also when compressed, so
      // the packed form may depend on nothing but the contents.
      EXPECT_EQ(TagUtils::ToBytes(*back, compress), blob);
    }
  }
}

// --- StreamExt --------------------------------------------------------------------

TEST(StreamExtTest, LengthPrefixedValuesOnFileStreams) {
  // These helpers put a four-byte little-endian length before strings and arrays, unlike the
  // one-byte form inside tags. The length counts bytes, so an h and one accented letter give 3.
  std::stringstream s;
  StreamExt::WriteInt32(s, 0x01020304);
  StreamExt::WriteString(s, "h\xC3\xA9");
  StreamExt::WriteByteArray(s, std::vector<uint8_t>{9, 8, 7});
  std::string raw = s.str();
  EXPECT_EQ(ToHex(std::vector<uint8_t>(raw.begin(), raw.end())),
            "04 03 02 01 03 00 00 00 68 C3 A9 03 00 00 00 09 08 07");
  // The stream has a single read position, so the values must be read in the order they were
  // written.
  EXPECT_EQ(StreamExt::ReadInt32(s), 0x01020304);
  EXPECT_EQ(StreamExt::ReadString(s), "h\xC3\xA9");
  EXPECT_EQ(StreamExt::ReadByteArray(s), (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_THROW(StreamExt::ReadInt32(s), TagError);  // the end is not -1s

  std::stringstream skip;
  StreamExt::WriteString(skip, "skip me");
  StreamExt::WriteInt32(skip, 77);
  // Skipping has to pass the four length bytes and the seven text bytes exactly, or the next
  // integer would be read from the wrong place.
  StreamExt::SkipStringUnicode(skip);
  EXPECT_EQ(StreamExt::ReadInt32(skip), 77);
}

TEST(StreamExtTest, HostileLengthsAreErrors) {
  struct Case {
    const char* name;
    std::string hex;
    // The largest length that will be accepted; kNoCap leaves only the data itself as the limit.
    int32_t cap;
  };
  // The cap case has all four of its bytes present and fails only because 4 is more than 3. The
  // huge case claims 2147483647 bytes with one there, and the last case ends within the length
  // itself.
  std::vector<Case> cases = {
      {"negative", "FF FF FF FF", StreamExt::kNoCap},
      {"past the end", "05 00 00 00 01 02", StreamExt::kNoCap},
      {"huge", "FF FF FF 7F 01", StreamExt::kNoCap},
      {"over the cap", "04 00 00 00 01 02 03 04", 3},
      {"short length", "02 00", StreamExt::kNoCap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = Hex(c.hex);
    std::string raw(bytes.begin(), bytes.end());
    // Each call uses up its input, so every reader gets a stream of its own.
    std::istringstream a(raw), b(raw), d(raw);
    EXPECT_THROW(StreamExt::ReadByteArray(a, c.cap), TagError);
    EXPECT_THROW(StreamExt::ReadString(b, c.cap), TagError);
    EXPECT_THROW(StreamExt::SkipStringUnicode(d, c.cap), TagError);
    TagStream t(bytes);
    EXPECT_THROW(StreamExt::ReadByteArray(t, c.cap), TagError);
  }
}

TEST(TagFormat, DecodedValuesOutliveTheirTree) {
  auto root = TagUtils::FromBytes(TagUtils::ToBytes(*SampleTree(), false));
  ASSERT_TRUE(root);
  auto list = root->GetTag<TagList>(6);
  auto record = std::static_pointer_cast<TagContainer>((*list)[3]);
  // The local pointer is now what keeps the record alive, so nothing in it may depend on memory
  // that belonged to the rest of the tree.
  root.reset();
  list.reset();
  // The record's storage grows and its entries move to a heap container after
  // the rest of the tree is gone.
  for (uint16_t k = 100; k < 140; ++k) record->SetTag(k, std::make_shared<TagInt>(k));
  // Record 3 of the sample has the enum 3 % 5 = 3, and it must still be there after 40 more keys
  // were added.
  EXPECT_EQ(record->GetEnum(1, -1), 3);
  EXPECT_EQ(record->GetEnum(139, -1), 139);
  TagContainer moved;
  // Moving and copying the map must both give containers that work without the record, which is
  // released before they are read.
  moved.tagMap = std::move(record->tagMap);
  TagContainer copied;
  copied.tagMap = moved.tagMap;
  record.reset();
  EXPECT_EQ(moved.GetEnum(120, -1), 120);
  // The four keys of the sample record and the 40 added ones make 44.
  EXPECT_EQ(copied.tagMap.size(), 44u);
  EXPECT_EQ(TagUtils::ToBytes(moved, false), TagUtils::ToBytes(copied, false));
}
