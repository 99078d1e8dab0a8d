// Map files are outside input. Any file must be read as a map or refused with
// a log line: the header and body readers, the store's checks, and the map
// objects made from the records, never crash or put non-finite values into
// the scene.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "editor/map/MO_Block.h"
#include "editor/map/MO_Simple.h"
#include "editor/map/Map.h"
#include "editor/map/MapFactory.h"
#include "editor/map/MapManager.h"
#include "editor/map/SO_MapObjectInfo.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagError.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace {

const char* kGuid = "0123abcd-4567-89ef-0123-456789abcdef";

struct Scene {
  engine::World world;
  std::filesystem::path folder;
  MapManager manager;
  SO_MapObjectInfo block, simple;
  Map* map = nullptr;

  Scene()
      : folder(std::filesystem::temp_directory_path() / ("tumbler-fuzz-maps-" + std::to_string(::getpid()))),
        manager(folder) {
    engine::LogSetQuiet(true);
    std::filesystem::create_directories(folder);
    auto* blockTemplate = engine::Object::Create("BlockTemplate");
    blockTemplate->AddComponent<MO_Block>();
    blockTemplate->SetActive(false);
    auto* simpleTemplate = engine::Object::Create("SimpleTemplate");
    simpleTemplate->AddComponent<MO_Simple>();
    simpleTemplate->SetActive(false);
    block.type = MapObjectType::Ground_0;
    block.objectTemplate = blockTemplate;
    simple.type = MapObjectType::Box;
    simple.objectTemplate = simpleTemplate;
    MapFactory::mapObjectsInfo() = {&block, &simple};
    auto* root = engine::Object::Create("Map");
    map = root->AddComponent<Map>();
    map->factory = root->AddComponent<MapFactory>();
    map->Init();
  }
  ~Scene() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene* scene = new Scene();
  std::string bytes(reinterpret_cast<const char*>(data), size);

  // The readers on an in-memory stream.
  {
    std::istringstream in(bytes);
    try {
      MapManager::ReadMapInfo(in);
    } catch (const std::runtime_error&) {
    }
    try {
      MapManager::ReadMapContnet(in);
    } catch (const std::runtime_error&) {
    }
  }

  // The store on a real file.
  {
    std::ofstream out(scene->folder / (std::string(kGuid) + ".map"), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::shared_ptr<MapInfo> info;
  scene->manager.LoadMapInfo(kGuid, info);
  MapContent content;
  if (!scene->manager.LoadMapContent(kGuid, content)) {
    if (content.data && !content.data->tagMap.empty()) std::abort();
    return 0;
  }
  if (!content.data) std::abort();

  // The map made from the records.
  try {
    scene->map->Deserialize(content.data);
  } catch (const std::runtime_error&) {
  }
  for (auto& ref : scene->map->objects) {
    MapObject* o = ref.get();
    if (!o) continue;
    engine::Vec3 p = o->transform()->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
    TagContainer record;
    o->Write(record);
    float r = record.GetFloat(Tag::Rotation);
    if (!(r >= 0 && r < 360)) std::abort();
    engine::Object::Destroy(o->gameObject());
  }
  scene->map->Clear();
  scene->world.Frame(0.02f);
  return 0;
}
