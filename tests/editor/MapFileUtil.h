/*
 * Tests describe a map as a list of Record values; Content turns these into the tag tree and
 * WriteMap stores it through a temporary MapManager. ReadRecords goes the other way with the
 * game's own body reader, while SpoilBody damages a stored file but leaves its header whole.
 */
#pragma once
// Map files written and read the way the game stores them, for tests.
#include <filesystem>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/map/MapContent.h"
#include "editor/map/MapManager.h"
#include "editor/map/MapObjectType.h"
#include "editor/map/Tag.h"
#include "editor/tag/ObjectRef.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagList.h"

namespace editortest {

struct Record {
  MapObjectType type;
  Vec2 position;
  // Written for Ground_0 records; other types get no SpriteSize tag.
  Vec2 size{1, 1};
  float rotation = 0;
};

inline std::shared_ptr<TagContainer> Content(const std::vector<Record>& records) {
  auto root = std::make_shared<TagContainer>();
  auto list = std::make_shared<TagList>(TagType::Container);
  for (const Record& r : records) {
    auto c = std::make_shared<TagContainer>();
    c->SetEnum(Tag::Type, r.type);
    // Each record gets a fresh reference, so two calls with the same records give different bytes.
    c->SetObjectRef(Tag::ObjectRef, ObjectRef::NewObject());
    c->SetVector2(Tag::Position, r.position);
    c->SetFloat(Tag::Rotation, r.rotation);
    if (r.type == MapObjectType::Ground_0) c->SetVector2(Tag::SpriteSize, r.size);
    list->Add(c);
  }
  root->SetTag(Tag::ObjectsList, list);
  return root;
}

// A stored map in dataDir/maps; returns its guid.
inline std::string WriteMap(const std::filesystem::path& dataDir, const std::vector<Record>& records) {
  // A new MapManager takes over MapManager::inst, so the running one is remembered and put back
  // before the function returns.
  MapManager* running = MapManager::inst;
  std::string guid;
  {
    MapManager store(dataDir / "maps");
    store.Init();
    auto made = store.NewMap();
    MapContent content;
    content.data = Content(records);
    // If creating or saving fails, guid stays empty, which callers can test for.
    if (made && store.Save(*made->info, content)) guid = made->info->guid;
    MapManager::inst = running;
  }
  return guid;
}

// Replaces the body of a stored map with bytes that are no tag blob.
inline void SpoilBody(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  int32_t n = 0;
  std::memcpy(&n, bytes.data(), 4);
  // Keeps the length prefix and the header: with n = 100, the first 104 bytes. The file must hold
  // at least the 4 prefix bytes.
  std::string out = bytes.substr(0, 4 + static_cast<size_t>(n));
  // Said to be gzip, and is not.
  const char junk[] = "\x07\x00\x00\x00\x01garbag";
  // The count is explicit because the bytes contain zeros, where a plain string append would stop;
  // it also leaves out the array's closing zero.
  out.append(junk, 11);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << out;
}

// The stored body's records.
inline std::vector<std::shared_ptr<TagContainer>> ReadRecords(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  auto root = MapManager::ReadMapContnet(in);
  std::vector<std::shared_ptr<TagContainer>> out;
  if (!root) return out;
  if (auto list = root->GetTag<TagList>(Tag::ObjectsList))
    for (const auto& t : list->tagList) out.push_back(std::static_pointer_cast<TagContainer>(t));
  return out;
}

}  // namespace editortest
