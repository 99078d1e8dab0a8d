#include "editor/map/MO_Block.h"

#include <cmath>

#include "editor/tag/TagContainer.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(MO_Block);

void MO_Block::Describe(engine::Fields<MO_Block> f) {
  MapObject::Describe(f);
  f("spriteSize", &MO_Block::spriteSize_);
}

void MO_Block::Write(TagContainer& tag) {
  MapObject::Write(tag);
  tag.SetVector2(Tag::SpriteSize, Vec2(spriteSize_));
}

void MO_Block::Read(const TagContainer& tag) {
  MapObject::Read(tag);
  Vec2 size = tag.GetVector2(Tag::SpriteSize, Vec2(1, 1));
  if (!std::isfinite(size.x) || !std::isfinite(size.y)) size = Vec2(1, 1);
  spriteSize_ = size;
}
