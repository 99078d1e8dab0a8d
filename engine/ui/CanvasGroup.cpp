/*
 * Answers whether an object may be interacted with or block rays by asking the enabled groups on
 * it and above it, nearest first.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/Object.h"
#include "engine/Registry.h"

namespace engine {

TUMBLER_COMPONENT(CanvasGroup);

void CanvasGroup::Describe(Fields<CanvasGroup> f) {
  f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)(
      "blocksRaycasts", &CanvasGroup::blocksRaycasts)("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Returns false at the first group failing the test, and true when there is no group or no object.
template <typename F>
bool WalkGroups(const Object* o, F test) {
  for (const Transform* t = o ? o->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (auto& c : t->gameObject()->components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c.get());
      if (!g || !g->enabled()) continue;
      if (!test(*g)) return false;
      // Stops only after this object's other components, and the ignoring group itself has already
      // been tested.
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return true;
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const Object* o) {
  return WalkGroups(o, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::BlocksRaycasts(const Object* o) {
  return WalkGroups(o, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

}  // namespace engine
