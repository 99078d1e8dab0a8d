#pragma once
// A sprite in a rect: simple (stretched, or fitted with preserveAspect),
// sliced (borders kept, middle stretched), tiled (repeated at native size) or
// filled (a part shown: horizontal, vertical or radial, from an origin, by
// fillAmount). alphaHitTestMinimumThreshold > 0 lets rays through where the
// sprite is more transparent than the threshold.
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Fill origins: Horizontal Left/Right; Vertical Bottom/Top; Radial90
  // BottomLeft/TopLeft/TopRight/BottomRight; Radial180 and Radial360
  // Bottom/Left/Top/Right.
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  Sprite* sprite = nullptr;
  // Drawn instead of sprite when set.
  Sprite* overrideSprite = nullptr;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  bool fillClockwise = true;
  int fillOrigin = 0;
  float alphaHitTestMinimumThreshold = 0;
  float pixelsPerUnitMultiplier = 1;

  Sprite* activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
  // Sizes the rect to the sprite's pixels.
  void SetNativeSize();
  float preferredWidth() const override;
  float preferredHeight() const override;
  bool Raycast(Vec2 screen) const override;
  void Populate(UIMesh& mesh) override;

  static void Describe(Fields<Image> f);

 private:
  void Simple(UIMesh& mesh, const Rect& r, const Color& c);
  void Sliced(UIMesh& mesh, const Rect& r, const Color& c);
  void Tiled(UIMesh& mesh, const Rect& r, const Color& c);
  void Filled(UIMesh& mesh, const Rect& r, const Color& c);
  Rect DrawRect() const;
};

// A texture (or part of one, uvRect in 0..1) in a rect; the texture can be
// set at any time, including one made from downloaded bytes.
class RawImage : public Graphic {
 public:
  Texture* texture = nullptr;
  Rect uvRect{0, 0, 1, 1};
  void SetNativeSize();
  void Populate(UIMesh& mesh) override;
  static void Describe(Fields<RawImage> f);
};

}  // namespace engine
