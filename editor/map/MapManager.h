#pragma once
// The store of user maps: one file per map in the "maps" folder of the data
// folder, named "<guid>.map":
//   Int32 LE n, n bytes of header JSON (UTF-8),
//   Int32 LE m, m bytes of body (a gzip tag blob).
// Map files are outside input: names and header ids are validated, lengths
// are capped and checked, and saves replace the old file atomically.
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/seams/IGameSystem.h"
#include "editor/map/MapContent.h"
#include "editor/map/MapData.h"
#include "editor/map/MapInfo.h"

class TagContainer;

class MapManager : public IGameSystem {
 public:
  static constexpr const char* MAP_FILE_EXTENSION = ".map";
  static constexpr int32_t kMaxHeaderBytes = int32_t(1) << 20;
  static constexpr int32_t kMaxBodyBytes = int32_t(64) << 20;

  static MapManager* inst;

  // folderPath = the data folder's "maps".
  MapManager();
  explicit MapManager(std::filesystem::path folder);
  ~MapManager();
  MapManager(const MapManager&) = delete;
  MapManager& operator=(const MapManager&) = delete;

  // Becomes inst, creates the folder when missing, lists the stored maps.
  void Init() override;
  // Rebuilds mapInfos from the folder, in the listing's order.
  void Load();

  // Empty for an id that is not a valid guid, so no outside text can choose a
  // path on its own.
  std::filesystem::path GetMapFilePath(std::string_view guid) const;

  // A new empty map, saved and appended to mapInfos; none when it cannot be saved.
  std::optional<MapData> NewMap();
  // Writes the file through a temporary one renamed over the old file, and
  // sets info.sizeBytes to the new length. A failure is logged, returns false
  // and leaves the old file as it was.
  bool Save(MapInfo& info, const MapContent& content);
  // The header of a stored map, with sizeBytes = the file's length; false
  // (and a log line) when the file is missing or unreadable, or its header's
  // guid is not its own name.
  bool LoadMapInfo(std::string_view guid, std::shared_ptr<MapInfo>& info);
  // The body of a stored map. False when the file is missing or its body
  // cannot be read; content.data is then null or empty, never a stand-in the
  // editor could save over the user's file.
  bool LoadMapContent(std::string_view guid, MapContent& content);
  // Deletes the map's file and drops its header from mapInfos. False when the
  // file exists but cannot be deleted.
  bool Remove(const MapInfo& info);

  // The header of a map file; throws std::runtime_error("Read map info failed! ...").
  static MapInfo ReadMapInfo(std::istream& stream);
  // The body's root, or null (logged) when the body cannot be read. A header
  // that cannot be skipped throws.
  static std::shared_ptr<TagContainer> ReadMapContnet(std::istream& stream);
  // The bytes of a map file for info and content (sizeBytes in the header is
  // the returned length). Throws std::runtime_error when over the caps.
  static std::string EncodeMapFile(const MapInfo& info, const TagContainer& content);

  std::filesystem::path folderPath;
  std::vector<std::shared_ptr<MapInfo>> mapInfos;
};
