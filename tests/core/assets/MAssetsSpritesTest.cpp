/*
 * Checks that the catalogue's pictures resolve: each UI sprite exists and has a width, three
 * clouds load, and the Fancy world has parallax sprites.
 */
#include <gtest/gtest.h>

#include "core/assets/MAssets.h"
#include "engine/World.h"
#include "engine/render/Sprite.h"

using namespace engine;

TEST(MAssetsSprites, SheetCloudsAndWorldSpritesLoad) {
  World world;
  MAssets* a = MAssets::inst();
  ASSERT_NE(a, nullptr);
  // Without this check an empty table would pass the loop below unnoticed.
  ASSERT_FALSE(a->m_ui_tex_0.empty());
  EXPECT_EQ(a->m_ui_tex_0.size(), MAssets::ui_tex_0.size());  // names are unique
  for (auto& [name, sprite] : MAssets::ui_tex_0) {
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_GT(sprite->rect.width, 0) << name;
  }
  ASSERT_EQ(a->cloudSprites.size(), 3u);
  for (auto* s : a->cloudSprites) EXPECT_NE(s, nullptr);
  SO_WorldInfo* fancy = a->GetWorldInfo(WorldType::Fancy);
  ASSERT_NE(fancy, nullptr);
  EXPECT_FALSE(fancy->parallaxItemsSprites.empty());
}
