#pragma once
// Draws a sprite on the object's x-y plane, placed by the full transform.
// Sliced mode keeps the sprite's borders at their size and stretches the
// middle to `size`; tiled mode repeats the sprite over `size`.
#include "engine/render/Renderer.h"

namespace engine {

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

class SpriteRenderer : public Renderer {
 public:
  Sprite* sprite = nullptr;
  Color color = Color::white();
  bool flipX = false, flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec2 size{1, 1};  // draw size in sliced and tiled modes

  // The rectangle in the object's own units, and in the world.
  Bounds localBounds() const;
  Bounds bounds() const override;
  void Emit(DrawList& list, const RenderView& view) override;

  static void Describe(Fields<SpriteRenderer> f);

 private:
  Vec2 drawSize() const;
};

}  // namespace engine
