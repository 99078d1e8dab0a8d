#pragma once
// A stored map's header: its identity (also its file name), its name in the
// map list and its file size. Written into the map file as JSON.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MapInfo {
 public:
  // 32 lower-case hex digits grouped 8-4-4-4-12, joined by hyphens.
  std::string guid;
  std::string mapName;
  // Set when the map is created; not kept in the file.
  std::chrono::system_clock::time_point createTime{};
  // The map file's length in bytes.
  int32_t sizeBytes = 0;
  // Absent in this game; the header stores absence as an empty array.
  std::optional<std::vector<uint8_t>> previewImage;

  // One JSON object with "guid", "mapName", "sizeBytes", "previewImage" in
  // that order.
  std::string ToJson() const;
  // Missing members keep their defaults and unknown ones are ignored; a value
  // of the wrong type throws std::runtime_error.
  static MapInfo FromJson(std::string_view text);

  static std::string NewGuid();
  static bool IsValidGuid(std::string_view guid);
};
