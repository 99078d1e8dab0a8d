#pragma once
// The top and bottom slice borders of a renderer's sprite, in units.
namespace engine {
class SpriteRenderer;
}

struct SlicedBorders {
  float top = 0, bottom = 0;
  static SlicedBorders Of(const engine::SpriteRenderer* sr);
};
