/*
 * Stores each map as one file named by its guid, with a JSON header followed by the body, and
 * keeps the loaded headers in mapInfos. Init makes this manager current, creates the folder and
 * loads the headers; a body is read only when LoadMapContent asks for it. Most failures are logged
 * and returned as false or an empty result, but EncodeMapFile and the two stream readers can
 * throw, and their callers here catch that.
 */
#include "editor/map/MapManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "core/util/Log.h"
#include "editor/tag/StreamExt.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagUtils.h"
#include "engine/Files.h"
#include "engine/locale/Localization.h"

namespace fs = std::filesystem;

MapManager* MapManager::inst = nullptr;

MapManager::MapManager() : MapManager(engine::Files::DataDir() / "maps") {}

// Only remembers the folder; the disk is not touched until Init.
MapManager::MapManager(fs::path folder) : folderPath(std::move(folder)) {}

MapManager::~MapManager() {
  if (inst == this) inst = nullptr;
}

void MapManager::Init() {
  inst = this;
  std::error_code ec;
  fs::create_directories(folderPath, ec);
  if (ec) Log::Error(fmt::format("Can't create the maps folder {}: {}", folderPath.string(), ec.message()));
  Load();
}

void MapManager::Load() {
  mapInfos = {};
  // The names are collected first and the files opened afterwards, so the folder listing is
  // finished before any header is read.
  std::vector<std::string> ids;
  std::error_code ec;
  fs::directory_iterator it(folderPath, ec), end;
  if (ec) {
    Log::Error(fmt::format("Can't list the maps folder {}: {}", folderPath.string(), ec.message()));
    return;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) {
      Log::Error(fmt::format("Listing the maps folder failed: {}", ec.message()));
      break;
    }
    const fs::path& path = it->path();
    Log::Info("Load maps " + path.string());
    if (path.extension() == MAP_FILE_EXTENSION) ids.push_back(path.stem().string());
  }
  for (const auto& id : ids) {
    std::shared_ptr<MapInfo> info;
    // A file whose header cannot be loaded is left out and the rest still load.
    if (LoadMapInfo(id, info)) mapInfos.push_back(std::move(info));
  }
}

fs::path MapManager::GetMapFilePath(std::string_view guid) const {
  // An empty path means the guid was refused; callers test for it before they touch the disk.
  if (!MapInfo::IsValidGuid(guid)) return {};
  return folderPath / (std::string(guid) + MAP_FILE_EXTENSION);
}

std::optional<MapData> MapManager::NewMap() {
  MapData data;
  data.info = std::make_shared<MapInfo>();
  data.info->guid = MapInfo::NewGuid();
  data.info->createTime = std::chrono::system_clock::now();
  data.info->mapName = engine::Localization::Get("ui.new_map_name");
  // Saved before it is listed, so a map that could not be written never appears in mapInfos. The
  // default content is an empty container, not null, which Save accepts.
  if (!Save(*data.info, data.content)) return std::nullopt;
  // The list and the returned data share one MapInfo, so a later Save through either updates the
  // size in both.
  mapInfos.push_back(data.info);
  return data;
}

std::string MapManager::EncodeMapFile(const MapInfo& info, const TagContainer& content) {
  std::vector<uint8_t> body = TagUtils::ToBytes(content, true);
  // Checked on the full size_t, before the total is narrowed to int32_t below.
  if (body.size() > static_cast<size_t>(kMaxBodyBytes))
    throw std::runtime_error(fmt::format("the map body of {} bytes is over the limit of {}", body.size(), kMaxBodyBytes));
  // The header carries the file's length, which depends on the header's own
  // length; two rounds settle it.
  MapInfo header = info;
  std::string json;
  size_t total = 0;
  for (int round = 0; round < 3; ++round) {
    json = header.ToJson();
    total = 8 + json.size() + body.size();
    // Equal means json already states the right length. With a 100-byte header showing 0 and a
    // body of 892, the total is 1000; showing 1000 makes the header 103 bytes and the total 1003;
    // the third round writes 1003 at the same length and stops.
    if (header.sizeBytes == static_cast<int32_t>(total)) break;
    header.sizeBytes = static_cast<int32_t>(total);
  }
  if (json.size() > static_cast<size_t>(kMaxHeaderBytes))
    throw std::runtime_error(fmt::format("the map header of {} bytes is over the limit of {}", json.size(), kMaxHeaderBytes));
  std::ostringstream out(std::ios::binary);
  StreamExt::WriteString(out, json);
  StreamExt::WriteByteArray(out, body);
  return std::move(out).str();
}

// Encodes everything in memory first, so a map that cannot be encoded leaves the existing file as
// it was.
bool MapManager::Save(MapInfo& info, const MapContent& content) {
  fs::path path = GetMapFilePath(info.guid);
  if (path.empty()) {
    Log::Error(fmt::format("Save map failed! Invalid map id '{}'", info.guid));
    return false;
  }
  if (!content.data) {
    Log::Error(fmt::format("Save map failed! {}: the map has no content", info.guid));
    return false;
  }
  std::string bytes;
  try {
    bytes = EncodeMapFile(info, *content.data);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Save map failed! {}: {}", info.guid, e.what()));
    return false;
  }
  if (auto error = engine::Files::WriteAtomic(path, bytes)) {
    Log::Error(fmt::format("Save map failed! {}: {}", info.guid, *error));
    return false;
  }
  // Updated only after the write succeeded; a failed save leaves info unchanged.
  info.sizeBytes = static_cast<int32_t>(bytes.size());
  return true;
}

namespace {

// Regular files only: a folder, device or pipe named like a map is no map.
bool IsMapFile(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

}  // namespace

bool MapManager::LoadMapInfo(std::string_view guid, std::shared_ptr<MapInfo>& info) {
  info = nullptr;
  fs::path path = GetMapFilePath(guid);
  if (path.empty()) {
    Log::Error(fmt::format("Skipping map file with an invalid name: {}", guid));
    return false;
  }
  if (!IsMapFile(path)) {
    Log::Error(fmt::format("Map file not found: {}", guid));
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error(fmt::format("Map file not found: {}", guid));
    return false;
  }
  MapInfo header;
  try {
    header = ReadMapInfo(in);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Deserializing map header failed! {}", e.what()));
    return false;
  }
  // Save picks the file from the header's guid, so a copied file under another name would
  // otherwise write to the wrong map. A header without a guid fails here too.
  if (header.guid != guid) {
    Log::Error(fmt::format("Skipping map file {}: its header names the map '{}'", path.string(), header.guid));
    return false;
  }
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  // The real length on disk replaces the one in the header; it is capped at the int32_t maximum,
  // and is 0 if it cannot be read.
  header.sizeBytes = ec ? 0 : static_cast<int32_t>(std::min<uintmax_t>(size, std::numeric_limits<int32_t>::max()));
  info = std::make_shared<MapInfo>(std::move(header));
  return true;
}

// Returns false in two states: a file that is missing or cannot be opened leaves content with a
// fresh empty root, while an unreadable body leaves data null, which Save refuses to write.
bool MapManager::LoadMapContent(std::string_view guid, MapContent& content) {
  content = MapContent();
  fs::path path = GetMapFilePath(guid);
  if (!IsMapFile(path)) {
    Log::Error(fmt::format("Map file not found: {}", guid));
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error(fmt::format("Map file not found: {}", guid));
    return false;
  }
  std::shared_ptr<TagContainer> root;
  try {
    root = ReadMapContnet(in);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Deserializing map content failed! {}", e.what()));
    content.data = nullptr;
    return false;
  }
  content.data = root;
  return root != nullptr;
}

bool MapManager::Remove(const MapInfo& info) {
  fs::path path = GetMapFilePath(info.guid);
  if (!path.empty()) {
    std::error_code ec;
    // Removes a link itself, never what it points to.
    if (!fs::remove(path, ec) && ec) {
      Log::Error(fmt::format("Can't delete map file {}: {}", path.string(), ec.message()));
      return false;
    }
  } else {
    Log::Error(fmt::format("Not deleting a map with an invalid id '{}'", info.guid));
  }
  // Looks for this very object first and falls back to an equal guid, so a copy of the header
  // works as well.
  auto it = std::find_if(mapInfos.begin(), mapInfos.end(),
                         [&](const std::shared_ptr<MapInfo>& m) { return m.get() == &info; });
  if (it == mapInfos.end())
    it = std::find_if(mapInfos.begin(), mapInfos.end(),
                      [&](const std::shared_ptr<MapInfo>& m) { return m && m->guid == info.guid; });
  // Must stay last: info may be the listed object itself, and erasing the entry can destroy it.
  if (it != mapInfos.end()) mapInfos.erase(it);
  return true;
}

MapInfo MapManager::ReadMapInfo(std::istream& stream) {
  try {
    // Clears earlier error flags, since seekg does nothing on a stream that has failed; this lets
    // the caller pass a stream that was already read.
    stream.clear();
    stream.seekg(0);
    std::string text = StreamExt::ReadString(stream, kMaxHeaderBytes);
    if (text.empty()) throw std::runtime_error("String is null or empty!");
    return MapInfo::FromJson(text);
  } catch (const std::exception& e) {
    // Every cause, from a short read to bad JSON, leaves as one std::runtime_error with the
    // original message attached.
    throw std::runtime_error(std::string("Read map info failed! ") + e.what());
  }
}

std::shared_ptr<TagContainer> MapManager::ReadMapContnet(std::istream& stream) {
  stream.clear();
  stream.seekg(0);
  // Stands outside the try, so a header that cannot be skipped throws to the caller, while a bad
  // body is logged below and gives null. LoadMapContent ends with null data either way.
  StreamExt::SkipStringUnicode(stream, kMaxHeaderBytes);
  try {
    std::vector<uint8_t> body = StreamExt::ReadByteArray(stream, kMaxBodyBytes);
    auto root = TagUtils::FromBytes(body);
    if (!root) throw std::runtime_error("the map body is empty");
    return root;
  } catch (const std::exception& e) {
    Log::Error(std::string("Read map content failed! ") + e.what());
    return nullptr;
  }
}
