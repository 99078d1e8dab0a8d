/*
 * Pins down the map file format and how MapManager lists, loads, saves and removes such files. A
 * file is a length-prefixed JSON header followed by a length-prefixed body, which is a flag byte
 * and the tag data. The fixture points the data folder at a temporary directory and starts a
 * manager on it. Good files come from the manager, while broken ones are put together from raw
 * parts and written past it with Put. Two rules run through the tests: a failed load yields no
 * data and a log line instead of an empty map, and a failed save leaves the old file as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <set>
#include <nlohmann/json.hpp>

#include "TagTestUtil.h"
#include "editor/map/MapManager.h"
#include "editor/map/MapObjectType.h"
#include "editor/map/Tag.h"
#include "editor/tag/StreamExt.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagList.h"
#include "editor/tag/TagUtils.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/locale/Localization.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteAll(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Uses the game's own writer, so the byte order matches what its reader expects.
std::string Int32(int32_t v) {
  std::ostringstream s;
  StreamExt::WriteInt32(s, v);
  return s.str();
}

// A map file from raw parts: length-prefixed header text and body bytes.
std::string MapFile(std::string_view header, std::string_view body) {
  // Both lengths are true ones, so the file is 8 bytes longer than its two parts. Tests that need
  // a wrong length join the pieces themselves.
  return Int32(static_cast<int32_t>(header.size())) + std::string(header) +
         Int32(static_cast<int32_t>(body.size())) + std::string(body);
}

// The bytes include the leading flag, so they can serve directly as the body in MapFile.
std::string Blob(const TagContainer& root, bool compress = true) {
  auto b = TagUtils::ToBytes(root, compress);
  return std::string(b.begin(), b.end());
}

// The size of 0 does no harm, since the reader reports the real file size. The JSON library sorts
// members by name here, so this text cannot be used to check the order of a stored header.
std::string HeaderJson(const std::string& guid, const std::string& name = "m") {
  return nlohmann::json{{"guid", guid}, {"mapName", name}, {"sizeBytes", 0}, {"previewImage", nlohmann::json::array()}}
      .dump();
}

// Three object records written the way map objects write them.
std::shared_ptr<TagContainer> SampleRoot() {
  auto root = std::make_shared<TagContainer>();
  auto list = std::make_shared<TagList>(TagType::Container);
  for (int i = 0; i < 3; ++i) {
    auto rec = std::make_shared<TagContainer>();
    rec->SetEnum(Tag::Type, static_cast<MapObjectType>(i + 1));
    // Fixed ids, unlike fresh ones, make two calls give equal bytes, which the save and load test
    // relies on. The records sit at (0, -1), (2, -1) and (4, -1), turned by 0, 90 and 180 degrees,
    // and only the first has a size.
    std::vector<uint8_t> id(16, static_cast<uint8_t>(0x10 + i));
    rec->SetObjectRef(Tag::ObjectRef, ObjectRef(id, ObjectRef::Flags::IsObject));
    rec->SetVector2(Tag::Position, Vec2(i * 2.0f, -1.0f));
    rec->SetFloat(Tag::Rotation, 90.0f * i);
    if (i == 0) rec->SetVector2(Tag::SpriteSize, Vec2(4, 2));
    list->Add(rec);
  }
  root->SetTag(Tag::ObjectsList, list);
  return root;
}

const char* kGuidA = "0123abcd-4567-89ef-0123-456789abcdef";
const char* kGuidB = "fedcba98-7654-3210-fedc-ba9876543210";

class MapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the manager is made, because a manager built without a folder uses "maps"
    // under the data folder.
    engine::Files::SetDataDir(dir.path());
    manager = std::make_unique<MapManager>();
    manager->Init();
  }
  // Builds the path by hand so that the manager's own path function is not used to check itself.
  fs::path MapPath(const std::string& guid) { return dir.path() / "maps" / (guid + ".map"); }
  void Put(const std::string& fileName, std::string_view bytes) { WriteAll(dir.path() / "maps" / fileName, bytes); }

  // Declared before the manager so that it is destroyed after it, and the folder outlives its
  // user.
  testing_support::TempDir dir{"tumbler-maps"};
  std::unique_ptr<MapManager> manager;
};

}  // namespace

TEST_F(MapFiles, NewMapIsStoredWithHeaderAndEmptyBody) {
  EXPECT_EQ(MapManager::inst, manager.get());
  EXPECT_EQ(manager->folderPath, dir.path() / "maps");
  EXPECT_TRUE(fs::is_directory(manager->folderPath));

  // Taken before the call, so a creation time earlier than this would be wrong.
  auto before = std::chrono::system_clock::now();
  auto data = manager->NewMap();
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->info);
  EXPECT_TRUE(MapInfo::IsValidGuid(data->info->guid)) << data->info->guid;
  EXPECT_GE(data->info->createTime, before);
  EXPECT_EQ(data->info->mapName, engine::Localization::Get("ui.new_map_name"));
  EXPECT_FALSE(data->info->mapName.empty());
  ASSERT_EQ(manager->mapInfos.size(), 1u);
  EXPECT_EQ(manager->mapInfos[0], data->info);

  // Byte layout: n, header, m, body (flag 1 then gzip), nothing after.
  std::string file = ReadAll(MapPath(data->info->guid));
  ASSERT_GE(file.size(), 8u);
  // The size covers the whole file, including the header that states it.
  EXPECT_EQ(data->info->sizeBytes, static_cast<int32_t>(file.size()));
  std::istringstream in(file);
  int32_t n = StreamExt::ReadInt32(in);
  std::string header = file.substr(4, static_cast<size_t>(n));
  // The body length follows the header. With n = 100 it starts at byte 104, the flag is at 108 (8
  // + n) and the gzip data begins at 109.
  in.seekg(4 + n);
  int32_t m = StreamExt::ReadInt32(in);
  EXPECT_EQ(file.size(), 8u + static_cast<size_t>(n) + static_cast<size_t>(m));
  EXPECT_EQ(static_cast<uint8_t>(file[8 + n]), 1);
  EXPECT_EQ(static_cast<uint8_t>(file[9 + n]), 0x1F);
  EXPECT_EQ(static_cast<uint8_t>(file[10 + n]), 0x8B);

  // Header members in order, preview as an empty array, true file size.
  size_t g = header.find("\"guid\""), nm = header.find("\"mapName\""), sz = header.find("\"sizeBytes\""),
         pv = header.find("\"previewImage\"");
  ASSERT_NE(pv, std::string::npos) << header;
  EXPECT_LT(g, nm);
  EXPECT_LT(nm, sz);
  EXPECT_LT(sz, pv);
  auto j = nlohmann::json::parse(header);
  EXPECT_EQ(j["guid"], data->info->guid);
  EXPECT_EQ(j["sizeBytes"], file.size());
  EXPECT_EQ(j["previewImage"], nlohmann::json::array());

  MapContent content;
  ASSERT_TRUE(manager->LoadMapContent(data->info->guid, content));
  ASSERT_TRUE(content.data);
  // A new map has no object list at all, not an empty one, so readers have to cope with the tag
  // being absent.
  EXPECT_FALSE(content.data->tagMap.Contains(static_cast<uint16_t>(Tag::ObjectsList)));
}

TEST_F(MapFiles, SavedMapsListAndLoadAgain) {
  auto a = manager->NewMap();
  auto b = manager->NewMap();
  ASSERT_TRUE(a && b);
  // The name holds a two-byte UTF-8 character, which must come back unchanged from the JSON
  // header.
  a->info->mapName = "Canyon \xC3\xA9";
  a->content.data = SampleRoot();
  ASSERT_TRUE(manager->Save(*a->info, a->content));

  // A second manager knows nothing of the first one's memory, so what it lists comes from the
  // files.
  MapManager again;
  again.Init();
  ASSERT_EQ(again.mapInfos.size(), 2u);
  std::shared_ptr<MapInfo> found;
  for (auto& info : again.mapInfos)
    if (info->guid == a->info->guid) found = info;
  ASSERT_TRUE(found);
  EXPECT_EQ(found->mapName, "Canyon \xC3\xA9");
  EXPECT_EQ(found->sizeBytes, static_cast<int32_t>(fs::file_size(MapPath(a->info->guid))));
  // The empty preview array in the file reads back as no preview, not as an empty list of bytes.
  EXPECT_FALSE(found->previewImage.has_value());

  MapContent content;
  ASSERT_TRUE(again.LoadMapContent(a->info->guid, content));
  // Compared uncompressed, so the result depends on the tags and not on how gzip packed them.
  EXPECT_EQ(TagUtils::ToBytes(*content.data, false), TagUtils::ToBytes(*SampleRoot(), false));
}

TEST_F(MapFiles, ListingSkipsWhatIsNotAGoodMap) {
  TagContainer empty;
  std::string body = Blob(empty);
  Put("notes.txt", "hello");
  Put(std::string(kGuidA) + ".map", MapFile(HeaderJson(kGuidA), body));
  Put("bad-json.map", MapFile("{not json", body));
  Put(std::string(kGuidB) + ".map", MapFile("{broken", body));
  Put("ABCDEF01-4567-89ef-0123-456789abcdef.map", MapFile(HeaderJson("ABCDEF01-4567-89ef-0123-456789abcdef"), body));
  std::string other = "11111111-2222-3333-4444-555555555555";
  Put(other + ".map", MapFile(HeaderJson(kGuidA), body));  // header names another map
  // A folder with a well-formed map name: it passes the name check and is then reported as not
  // found.
  fs::create_directories(manager->folderPath / "22222222-2222-3333-4444-555555555555.map");

  engine::LogCapture log;
  manager->Load();
  ASSERT_EQ(manager->mapInfos.size(), 1u);
  EXPECT_EQ(manager->mapInfos[0]->guid, kGuidA);
  // One line per folder entry, whatever becomes of it: six files and one subfolder.
  EXPECT_EQ(log.Count("Load maps "), 7);
  EXPECT_TRUE(log.Contains("Load maps " + (manager->folderPath / "notes.txt").string()));
  // Two files have broken headers but one error is logged: bad-json.map is turned away by its name
  // before its header is read.
  EXPECT_EQ(log.Count("Deserializing map header failed! Read map info failed! "), 1);
  EXPECT_EQ(log.Count("invalid name"), 2);
  EXPECT_TRUE(log.Contains("its header names the map '" + std::string(kGuidA) + "'"));
  EXPECT_TRUE(log.Contains("Map file not found: 22222222-2222-3333-4444-555555555555"));
}

TEST_F(MapFiles, HeaderReadingRules) {
  std::string body = Blob(TagContainer());
  struct Case {
    const char* name;
    std::string header;
    bool ok;
    std::string logFragment;
  };
  std::string g = kGuidA;
  // Missing and unknown members are accepted, wrong types are not. Preview values must fit a byte,
  // so 255 passes and 256 fails. The deeply nested header must come back as an ordinary failure. A
  // header without a guid parses, but then fails because its empty id does not match the file
  // name.
  std::vector<Case> cases = {
      {"no sizeBytes", "{\"guid\":\"" + g + "\",\"mapName\":\"x\"}", true, ""},
      {"unknown members", "{\"guid\":\"" + g + "\",\"extra\":[1,{\"a\":2}],\"mapName\":\"x\"}", true, ""},
      {"preview bytes", "{\"guid\":\"" + g + "\",\"previewImage\":[1,2,255]}", true, ""},
      {"empty text", "", false, "Deserializing map header failed! Read map info failed! String is null or empty!"},
      {"not an object", "[1,2]", false, "Read map info failed! "},
      {"guid not a string", "{\"guid\":5}", false, "Read map info failed! "},
      {"preview not bytes", "{\"guid\":\"" + g + "\",\"previewImage\":[256]}", false, "Read map info failed! "},
      {"deep nesting", std::string(200000, '[') + std::string(200000, ']'), false, "Read map info failed! "},
      {"no guid", "{\"mapName\":\"x\"}", false, "its header names the map ''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = MapFile(c.header, body);
    // The same file is overwritten for each case, since a header is accepted only under the name
    // it carries.
    Put(g + ".map", file);
    engine::LogCapture log;
    std::shared_ptr<MapInfo> info;
    EXPECT_EQ(manager->LoadMapInfo(g, info), c.ok);
    if (c.ok) {
      ASSERT_TRUE(info);
      // The size comes from the file itself, as the first case loads without any sizeBytes member.
      EXPECT_EQ(info->sizeBytes, static_cast<int32_t>(file.size()));
    } else {
      EXPECT_FALSE(info);
      EXPECT_TRUE(log.Contains(c.logFragment)) << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
  }
  std::shared_ptr<MapInfo> info;
  Put(g + ".map", MapFile("{\"guid\":\"" + g + "\",\"previewImage\":[1,2,255]}", body));
  ASSERT_TRUE(manager->LoadMapInfo(g, info));
  EXPECT_EQ(info->previewImage, (std::vector<uint8_t>{1, 2, 255}));
}

TEST_F(MapFiles, MissingFiles) {
  engine::LogCapture log;
  // Starts out set, so the check below shows that a failed load clears the pointer instead of
  // leaving an old header in it.
  std::shared_ptr<MapInfo> info = std::make_shared<MapInfo>();
  EXPECT_FALSE(manager->LoadMapInfo(kGuidA, info));
  EXPECT_FALSE(info);
  MapContent content;
  EXPECT_FALSE(manager->LoadMapContent(kGuidA, content));
  EXPECT_EQ(log.Count(std::string("Map file not found: ") + kGuidA), 2);
}

TEST_F(MapFiles, BodyFailuresAreReportedNotEmptyMaps) {
  std::string header = HeaderJson(kGuidA);
  std::string good = Blob(*SampleRoot());
  // The declared length is one more than the cap while the real data is short. The log must name
  // the limit, so the cap is tested even though the file also ends too early.
  std::string overCap = Int32(static_cast<int32_t>(header.size())) + header + Int32(MapManager::kMaxBodyBytes + 1) + good;
  struct Case {
    const char* name;
    std::string file;
    std::string logFragment;
  };
  // The two messages tell the halves apart: trouble in the body logs "Read map content failed!",
  // and trouble reaching it past the header logs "Deserializing map content failed!".
  std::vector<Case> cases = {
      {"empty body", MapFile(header, ""), "Read map content failed! "},
      {"flag only", MapFile(header, std::string(1, '\x01')), "Read map content failed! "},
      {"not gzip", MapFile(header, "\x01garbage"), "Read map content failed! corrupt gzip"},
      {"body length negative", Int32(static_cast<int32_t>(header.size())) + header + Int32(-4) + good,
       "Read map content failed! "},
      {"body length past the end", Int32(static_cast<int32_t>(header.size())) + header + Int32(1 << 20) + good,
       "Read map content failed! "},
      {"body length over the cap", overCap, "over the limit"},
      {"header length negative", Int32(-1) + header, "Deserializing map content failed! "},
      {"header length over the cap", Int32(MapManager::kMaxHeaderBytes + 1) + std::string(MapManager::kMaxHeaderBytes + 8, ' '),
       "Deserializing map content failed! "},
      {"header length past the end", Int32(1000) + header, "Deserializing map content failed! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(std::string(kGuidA) + ".map", c.file);
    engine::LogCapture log;
    MapContent content;
    EXPECT_FALSE(manager->LoadMapContent(kGuidA, content));
    // A null result lets callers tell a damaged map from one that has no objects.
    EXPECT_FALSE(content.data);
    EXPECT_TRUE(log.Contains(c.logFragment)) << (log.Lines().empty() ? "" : log.Lines().back().text);
  }

  // An oversized header is refused on listing as well.
  Put(std::string(kGuidA) + ".map", cases[7].file);
  std::shared_ptr<MapInfo> info;
  EXPECT_FALSE(manager->LoadMapInfo(kGuidA, info));
}

TEST_F(MapFiles, InflatedBodyIsCapped) {
  // A few hundred kilobytes of gzip that would inflate past the cap.
  z_stream z{};
  // The window value 31 is zlib's largest window, 15, plus 16, which asks for a gzip wrapper
  // instead of a zlib one.
  ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<uint8_t> zeros(1 << 20, 0), out;
  std::vector<uint8_t> buf(1 << 16);
  // The loop below also runs for i == chunks, so chunks + 1 blocks of 1 MiB go in. A cap of 64
  // MiB, for example, gives 65 chunks and 66 MiB of zeros, safely past the cap.
  size_t chunks = TagUtils::kMaxInflatedBytes / zeros.size() + 1;
  for (size_t i = 0; i <= chunks; ++i) {
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(zeros.size());
    int flush = i == chunks ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled buffer means deflate may hold more output, so it is called again until
    // it leaves room. On the last block Z_FINISH also writes the gzip trailer.
    do {
      z.next_out = buf.data();
      z.avail_out = static_cast<uInt>(buf.size());
      deflate(&z, flush);
      out.insert(out.end(), buf.data(), buf.data() + (buf.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  std::string body = "\x01" + std::string(out.begin(), out.end());
  Put(std::string(kGuidA) + ".map", MapFile(HeaderJson(kGuidA), body));
  engine::LogCapture log;
  MapContent content;
  EXPECT_FALSE(manager->LoadMapContent(kGuidA, content));
  EXPECT_TRUE(log.Contains("Read map content failed! gzip data inflates past the limit"));
}

TEST_F(MapFiles, TruncatedAtEveryOffset) {
  MapInfo info;
  info.guid = kGuidA;
  info.mapName = "sample";
  ASSERT_TRUE(manager->Save(info, MapContent{SampleRoot()}));
  std::string full = ReadAll(MapPath(kGuidA));
  std::string header = HeaderJson(kGuidA);
  // Every cut logs failures, which would flood the output. The loop uses EXPECT and not ASSERT, so
  // the line that turns logging back on is reached even when checks fail.
  engine::LogSetQuiet(true);
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    Put(std::string(kGuidA) + ".map", std::string_view(full).substr(0, cut));
    engine::LogCapture log;
    MapContent content;
    EXPECT_FALSE(manager->LoadMapContent(kGuidA, content));
    EXPECT_FALSE(content.data);
    // Exactly one of the two messages for each cut: the failure is reported, and not twice.
    EXPECT_EQ(log.Count("Read map content failed! ") + log.Count("Deserializing map content failed! "), 1);
    std::shared_ptr<MapInfo> loaded;
    // Reading a header needs nothing after it, so it succeeds once the closing brace is in. The
    // sum comes to the brace's offset plus 1: for a 100-byte header the brace is at 103, and cuts
    // from 104 on load. This holds because the header contains a single closing brace.
    bool headerWhole = cut >= 4 + static_cast<size_t>(full.find('}') + 1 - 4);
    EXPECT_EQ(manager->LoadMapInfo(kGuidA, loaded), headerWhole);
  }
  engine::LogSetQuiet(false);
  // The uncut file must load, which shows that the failures above came from the cuts.
  Put(std::string(kGuidA) + ".map", full);
  MapContent content;
  EXPECT_TRUE(manager->LoadMapContent(kGuidA, content));
}

TEST_F(MapFiles, IdsNeverChooseAPath) {
  // Lies one level above the maps folder, exactly where the id "../victim" would lead if it were
  // joined to the path.
  fs::path victim = dir.path() / "victim.map";
  WriteAll(victim, "keep me");
  engine::LogCapture log;
  // Covers climbing out, an absolute path, upper-case letters, an empty id, extra text after a
  // good id, misplaced hyphens and a letter that is not a hex digit.
  for (std::string bad : {"../victim", "/tmp/x", "0123ABCD-4567-89ef-0123-456789abcdef", "", "0123abcd-4567-89ef-0123-456789abcdef/..",
                          "0123abcd4567-89ef-0123-456789abcdef0", "0123abcd-4567-89ef-0123-456789abcdeg"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(manager->GetMapFilePath(bad).empty());
    MapInfo info;
    info.guid = bad;
    EXPECT_FALSE(manager->Save(info, MapContent()));
    // Added by hand because such an id cannot get in through listing. Remove still has to drop the
    // entry, though it has no file to delete.
    manager->mapInfos.push_back(std::make_shared<MapInfo>(info));
    manager->Remove(info);
    EXPECT_TRUE(manager->mapInfos.empty());
    std::shared_ptr<MapInfo> loaded;
    EXPECT_FALSE(manager->LoadMapInfo(bad, loaded));
    MapContent content;
    EXPECT_FALSE(manager->LoadMapContent(bad, content));
  }
  EXPECT_EQ(ReadAll(victim), "keep me");
  // None of the refused saves left a file behind, not even a temporary one.
  EXPECT_TRUE(fs::is_empty(manager->folderPath));
  EXPECT_EQ(manager->GetMapFilePath(kGuidA), manager->folderPath / (std::string(kGuidA) + ".map"));
}

TEST_F(MapFiles, LinksAreReplacedOrRemovedNeverFollowed) {
  fs::path outside = dir.path() / "outside.txt";
  WriteAll(outside, "outside");
  fs::create_symlink(outside, MapPath(kGuidA));
  MapInfo info;
  info.guid = kGuidA;
  ASSERT_TRUE(manager->Save(info, MapContent()));
  EXPECT_EQ(ReadAll(outside), "outside");
  // The save puts a regular file in the link's place; writing through the link would have changed
  // the outside file.
  EXPECT_FALSE(fs::is_symlink(MapPath(kGuidA)));

  // The save left a regular file here, and a link cannot be created over an existing path.
  fs::remove(MapPath(kGuidA));
  fs::create_symlink(outside, MapPath(kGuidA));
  EXPECT_TRUE(manager->Remove(info));
  // Asks about the link itself; a plain exists call would follow it to its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(MapPath(kGuidA))));
  EXPECT_EQ(ReadAll(outside), "outside");
}

TEST_F(MapFiles, FailedSaveKeepsTheOldMap) {
  MapInfo info;
  info.guid = kGuidA;
  ASSERT_TRUE(manager->Save(info, MapContent{SampleRoot()}));
  std::string before = ReadAll(MapPath(kGuidA));
  // The temporary file cannot be made: a folder is in its way.
  fs::path tmp = MapPath(kGuidA);
  // Has to match the temporary name the manager uses, the map's path plus ".tmp-" and the process
  // id; otherwise nothing blocks the save. The folder inside keeps it from being empty, so a
  // simple remove cannot clear it.
  tmp += ".tmp-" + std::to_string(::getpid());
  fs::create_directories(tmp / "blocker");
  engine::LogCapture log;
  EXPECT_FALSE(manager->Save(info, MapContent()));
  EXPECT_TRUE(log.Contains(std::string("Save map failed! ") + kGuidA));
  EXPECT_EQ(ReadAll(MapPath(kGuidA)), before);
  // Cleared away so that the refusals below happen for their own reasons and not because of the
  // blocked temporary file.
  fs::remove_all(tmp);

  // A map too large for the reader to accept is refused, not written.
  info.mapName = std::string(MapManager::kMaxHeaderBytes, 'n');
  EXPECT_FALSE(manager->Save(info, MapContent()));
  EXPECT_TRUE(log.Contains("over the limit"));
  EXPECT_EQ(ReadAll(MapPath(kGuidA)), before);

  MapContent none;
  // A default MapContent can be saved, as the link test shows; content whose data is null is
  // refused.
  none.data = nullptr;
  info.mapName = "x";
  EXPECT_FALSE(manager->Save(info, none));
  EXPECT_EQ(ReadAll(MapPath(kGuidA)), before);
}

TEST_F(MapFiles, RemoveDropsFileAndHeader) {
  auto a = manager->NewMap();
  auto b = manager->NewMap();
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(manager->Remove(*a->info));
  // The guid can still be read, because a shares ownership of the info that the manager has
  // dropped.
  EXPECT_FALSE(fs::exists(MapPath(a->info->guid)));
  ASSERT_EQ(manager->mapInfos.size(), 1u);
  EXPECT_EQ(manager->mapInfos[0]->guid, b->info->guid);

  // Already deleted: only the header goes.
  fs::remove(MapPath(b->info->guid));
  // A file that is already gone counts as removed, so the call succeeds and the entry does not
  // stay in the list.
  EXPECT_TRUE(manager->Remove(*b->info));
  EXPECT_TRUE(manager->mapInfos.empty());
}

TEST(MapInfoTest, Guids) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string g = MapInfo::NewGuid();
    EXPECT_TRUE(MapInfo::IsValidGuid(g)) << g;
    // The insert reports false for a value already in the set, so a repeated guid fails here.
    EXPECT_TRUE(seen.insert(g).second);
  }
  EXPECT_TRUE(MapInfo::IsValidGuid(kGuidA));
  // One character short, then a trailing space, then an underscore where a hyphen belongs: length
  // and separators are both strict.
  EXPECT_FALSE(MapInfo::IsValidGuid("0123abcd-4567-89ef-0123-456789abcde"));
  EXPECT_FALSE(MapInfo::IsValidGuid("0123abcd-4567-89ef-0123-456789abcdef "));
  EXPECT_FALSE(MapInfo::IsValidGuid("0123abcd_4567-89ef-0123-456789abcdef"));
}
