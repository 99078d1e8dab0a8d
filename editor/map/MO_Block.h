#pragma once
// A block of ground dragged out over grid cells. Its sprite is tiled over
// the block's size, and a box collider on it follows that size.
#include "editor/map/MapObject.h"
#include "editor/map/Vector2Int.h"
#include "engine/Ref.h"
#include "engine/render/SpriteRenderer.h"

class MO_Block : public MapObject {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRend;

  // Base record, then SpriteSize = the drawn size (width, height).
  void Write(TagContainer& tag) override;
  // Base record, then the drawn size from SpriteSize (default (1, 1)).
  void Read(const TagContainer& tag) override;

  // Covers every grid cell from start to end, both included.
  void Set(Vector2Int start, Vector2Int end);

  // The drawn size of spriteRend, in the block's local units.
  engine::Vec2 GetSpriteSize() const;
  void SetSpriteSize(engine::Vec2 size);

  void Awake() override;
  static void Describe(engine::Fields<MO_Block> f);

 private:
  engine::SpriteRenderer* Rend();
};
