#pragma once
// Base of everything a canvas draws: a colour, whether it catches pointer
// rays, and the geometry it adds. Graphics draw in hierarchy order (parent
// before children, siblings in order), which is also the ray order reversed.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"

namespace engine {

class Canvas;
class RectTransform;
class UIMesh;

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  Material* material = nullptr;

  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) this object; null outside any canvas.
  Canvas* canvas() const;

  // The alpha of this graphic's own renderer, multiplied into what it draws.
  void SetAlpha(float a) { rendererAlpha_ = a; }
  float GetAlpha() const { return rendererAlpha_; }
  // The tint a selectable puts on its target; 0 duration sets it at once.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  const Color& tint() const { return tint_; }
  void set_tint(const Color& c) { tint_ = c; }

  // Colour as drawn: colour x tint x renderer alpha x canvas-group alphas.
  Color FinalColor() const;
  // Whether a screen point hits this graphic (inside its rect and its own test).
  virtual bool Raycast(Vec2 screen) const;
  // Preferred size for layout; negative when it has no opinion.
  virtual float preferredWidth() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  // Adds this frame's geometry in own units (the mesh holds the matrix).
  virtual void Populate(UIMesh& mesh) = 0;

  // ---- set by the canvas pass ----
  float groupAlpha = 1;
  bool groupBlocksRaycasts = true;
  bool clipped = false;
  Rect clipRect;

  static void Describe(Fields<Graphic> f);

 protected:
  float rendererAlpha_ = 1;
  Color tint_ = Color::white();
  TweenPtr tintTween_;
};

}  // namespace engine
