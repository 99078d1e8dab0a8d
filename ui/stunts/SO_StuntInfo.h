#pragma once
// One stunt of the catalogue (data/Stunts). Its asset name is the stunt's
// name everywhere: the animator state of the pose, the key it is stored and
// slotted under, and the localisation key of its display name.
#include <string>

#include "engine/Asset.h"
#include "engine/Reflect.h"
#include "engine/render/Sprite.h"

class SO_StuntInfo : public engine::Asset {
 public:
  int price = 0;
  engine::Sprite* icon = nullptr;
  bool unlockedByDefault = false;

  const std::string& stuntName() const { return name; }
  const std::string& stuntName_LKey() const { return name; }
  std::string stuntDescription_LKey() const { return name + ".descr"; }

  static void Describe(engine::Fields<SO_StuntInfo> f) {
    f("price", &SO_StuntInfo::price)("icon", &SO_StuntInfo::icon)("unlockedByDefault", &SO_StuntInfo::unlockedByDefault);
  }
};
