#pragma once
// A block of ground dragged out over grid cells; its record also carries the
// drawn size of its sprite.
#include "editor/map/MapObject.h"

class MO_Block : public MapObject {
 public:
  // Base record, then SpriteSize = the drawn size (width, height).
  void Write(TagContainer& tag) override;
  // Base record, then the drawn size from SpriteSize (default (1, 1)).
  void Read(const TagContainer& tag) override;

  // Drawn size of the block's sprite, in the block's local units.
  engine::Vec2 GetSpriteSize() const { return spriteSize_; }
  void SetSpriteSize(engine::Vec2 size) { spriteSize_ = size; }

  static void Describe(engine::Fields<MO_Block> f);

 private:
  // Kept here until sprite renderers exist; then it is spriteRend's size.
  engine::Vec2 spriteSize_{1, 1};
};
