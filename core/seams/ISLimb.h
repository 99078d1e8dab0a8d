#pragma once
// One limb of either skeleton, as cameras, outfits and weapons see it.
#include <string>

namespace engine {
class Transform;
class SpriteRenderer;
}  // namespace engine

class ISLimb {
 public:
  virtual ~ISLimb() = default;
  virtual std::string GetName() const = 0;
  virtual engine::Transform* GetTransform() const = 0;
  // The limb's own sprite.
  virtual engine::SpriteRenderer* GetGraphics() const = 0;
};
