#pragma once
// Alpha and input switches for a whole branch of the UI. Nested groups
// multiply their alphas; any group that is not interactable or does not block
// rays turns that off for everything below, unless a group below ignores its
// parents.
#include "engine/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Whether the groups above `o` (and on it) allow interaction / block rays.
  static bool AllowsInteraction(const Object* o);
  static bool BlocksRaycasts(const Object* o);

  static void Describe(Fields<CanvasGroup> f);
};

}  // namespace engine
