#pragma once
// Base of the popup windows: a window over a dimming background, shown and
// hidden as one, with a short pop-in when it opens. A request for the state
// it is already in does nothing.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class SimpleWindow : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> window;
  engine::Ref<engine::Image> background;

  bool isShown() const { return isShown_; }

  void Awake() override;
  void Show(bool show);
  virtual void OnShow(bool /*show*/) {}

  // Shared by every popup: background and window switched to match.
  static void ApplyShown(engine::RectTransform* window, engine::Image* background, bool show);
  // Stops the window's tweens and punches its scale, in real time.
  static void PopIn(engine::Transform* window);

  static void Describe(engine::Fields<SimpleWindow> f);

 protected:
  bool isShown_ = false;
};
