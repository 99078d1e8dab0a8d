/*
 * Keeps a block's drawn size and its box collider in step. Awake, Read and Set all end in
 * SetSpriteSize, which limits the size and writes it to both; Set first turns a range of grid
 * cells into a position and a size.
 */
#include "editor/map/MO_Block.h"

#include <algorithm>
#include <cmath>

#include "editor/MapEditor.h"
#include "editor/tag/TagContainer.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"

TUMBLER_COMPONENT(MO_Block);

namespace {
constexpr float kGridSize = 2.0f;  // the editor's cell when no editor runs
constexpr float kMaxSize = 1.0e5f;
}  // namespace

void MO_Block::Describe(engine::Fields<MO_Block> f) {
  MapObject::Describe(f);
  f("spriteRend", &MO_Block::spriteRend);
}

// Looks the renderer up once and keeps it. Tiled drawing is switched on only for a renderer found
// this way, not for one already assigned.
engine::SpriteRenderer* MO_Block::Rend() {
  if (!spriteRend) {
    spriteRend = GetComponent<engine::SpriteRenderer>();
    if (spriteRend) spriteRend->drawMode = engine::SpriteDrawMode::Tiled;
  }
  return spriteRend.get();
}

void MO_Block::Awake() { SetSpriteSize(GetSpriteSize()); }

engine::Vec2 MO_Block::GetSpriteSize() const {
  engine::SpriteRenderer* r = spriteRend ? spriteRend.get() : GetComponent<engine::SpriteRenderer>();
  return r ? r->size : engine::Vec2{1, 1};
}

void MO_Block::SetSpriteSize(engine::Vec2 size) {
  // Checked before the clamp, because clamping does not get rid of NaN.
  if (!std::isfinite(size.x) || !std::isfinite(size.y)) size = {1, 1};
  size = {std::clamp(size.x, -kMaxSize, kMaxSize), std::clamp(size.y, -kMaxSize, kMaxSize)};
  if (engine::SpriteRenderer* r = Rend()) r->size = size;
  // The stickman stands on what the player sees.
  if (auto* box = GetComponent<engine::BoxCollider>()) {
    engine::Vec3 s = box->size;
    // The collider gets the absolute size and at least 0.01 per side, while the renderer keeps the
    // sign: (-4, 0) gives a box of 4 by 0.01.
    box->size = {std::max(std::fabs(size.x), 0.01f), std::max(std::fabs(size.y), 0.01f), s.z};
  }
}

void MO_Block::Write(TagContainer& tag) {
  MapObject::Write(tag);
  tag.SetVector2(Tag::SpriteSize, Vec2(GetSpriteSize()));
}

void MO_Block::Read(const TagContainer& tag) {
  MapObject::Read(tag);
  Vec2 size = tag.GetVector2(Tag::SpriteSize, Vec2(1, 1));
  SetSpriteSize(size);
}

void MO_Block::Set(Vector2Int start, Vector2Int end) {
  float g = MapEditor::inst ? MapEditor::inst->gridSize : kGridSize;
  Vector2Int lo{std::min(start.x, end.x), std::min(start.y, end.y)};
  Vector2Int hi{std::max(start.x, end.x), std::max(start.y, end.y)};
  engine::Vec2 a{lo.x * g, lo.y * g};
  // The + 1 takes in the end cell: with g = 2, cells (0, 0) to (2, 1) give a = (0, 0), b = (6, 4)
  // and the centre (3, 2).
  engine::Vec2 b{(hi.x + 1.0f) * g, (hi.y + 1.0f) * g};
  transform()->set_position({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0});
  engine::Vec3 s = transform()->localScale();
  engine::Vec2 d = b - a;
  // The size is in local units, so a width of 6 at scale 2 becomes 3; a zero scale is left out of
  // the division.
  SetSpriteSize({s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y});
}
