#pragma once
// A tool bar button: its tool and its icon, tinted while the tool is active.
#include "editor/ToolType.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class ToolButton : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rectT;
  ToolType toolType = ToolType::None;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Button> button;

  // "tool_active" while active, white otherwise.
  void SetToolActive(bool active);

  static void Describe(engine::Fields<ToolButton> f);
};
