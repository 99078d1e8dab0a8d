/*
 * Tints a tool's icon to show whether the tool is active.
 */
#include "editor/ui/ToolButton.h"

#include "core/assets/MAssets.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(ToolButton);

void ToolButton::Describe(engine::Fields<ToolButton> f) {
  f("rectT", &ToolButton::rectT)("toolType", &ToolButton::toolType)("icon", &ToolButton::icon)("button",
                                                                                               &ToolButton::button);
}

void ToolButton::SetToolActive(bool active) {
  if (!icon) return;
  // The colour is looked up on each call, so a changed table takes effect at the next one. Without
  // the entry, a fixed yellow is used.
  auto it = MAssets::colors.find("tool_active");
  engine::Color tint = it != MAssets::colors.end() ? it->second : engine::Color{1.0f, 0.8f, 0.2f, 1.0f};
  icon->color = active ? tint : engine::Color::white();
}
