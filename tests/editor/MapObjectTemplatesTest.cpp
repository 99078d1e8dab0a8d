/*
 * Checks that each of the five kinds in the factory's list has a template with a MapObject of the
 * same type and a SpriteRenderer with a sprite.
 */
#include <gtest/gtest.h>

#include "editor/map/MapFactory.h"
#include "editor/map/MapObject.h"
#include "editor/map/SO_MapObjectInfo.h"
#include "engine/World.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

TEST(MapObjectKinds, EveryShippedKindHasATemplateOfItsOwnType) {
  World world;
  auto& kinds = MapFactory::mapObjectsInfo();
  ASSERT_EQ(kinds.size(), 5u);
  for (SO_MapObjectInfo* info : kinds) {
    // The fatal checks stand before the dereferences that depend on them.
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->objectTemplate) << info->name;
    auto* mo = info->objectTemplate->GetComponent<MapObject>();
    ASSERT_NE(mo, nullptr) << info->name;
    EXPECT_EQ(mo->type, info->type) << info->name;
    auto* sprite = info->objectTemplate->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr) << info->name;
    EXPECT_NE(sprite->sprite, nullptr) << info->name;
  }
}
