/*
 * Holds the scene references of the editor interface and its current choices: the active tool and
 * the kind to place. Init must run before the buttons respond, and RedrawUI has to be called after
 * a change in the editor's history or selection for the buttons to match it.
 */
#pragma once
// The editor's own interface: tool bar, object panel and the save, undo,
// redo, remove, copy, play and exit buttons.
#include <vector>

#include "editor/ToolType.h"
#include "editor/ui/MapObjectButton.h"
#include "editor/ui/ToolButton.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class SO_MapObjectInfo;

class MapEditorUI : public engine::Component {
 public:
  // Set by Init, not by construction, so it is null until then.
  static inline MapEditorUI* inst = nullptr;

  engine::Ref<engine::Button> saveButton, exitButton, playButton, undoButton, redoButton, removeObjectButton,
      copyObjectButton;
  engine::Ref<engine::Button> spawnMenuButton;
  engine::Ref<engine::Image> spawnMenuButtonIcon;
  engine::Ref<engine::RectTransform> spawnPanelRootT;
  engine::Ref<engine::RectTransform> spawnButtonsContainerT;
  engine::Ref<engine::Object> mapObjectButtonTemplate;
  engine::Ref<engine::Button> closeSpawnPanelButton;
  engine::Ref<engine::RectTransform> toolsContainerT;
  std::vector<engine::Ref<ToolButton>> toolButtons;
  // Null when no button matches currentTool.
  engine::Ref<ToolButton> currentToolButton;
  ToolType currentTool = ToolType::None;
  std::vector<engine::Ref<MapObjectButton>> mapObjectSpawnButtons;
  // A plain pointer to the kind chosen in the panel, not owned here; null until an entry with a
  // kind is selected.
  SO_MapObjectInfo* currentSpawnObjectInfo = nullptr;
  // Tools that need a selected object. Their buttons are hidden without one.
  std::vector<ToolType> objectTools{ToolType::Move, ToolType::Rotate};

  ~MapEditorUI() override;

  void Init();
  void Tick() {}
  void SetActiveTool(ToolType type);
  void OnClick_ToolButton(ToolButton* button);
  void DrawSpawnPanel();
  void SelectSpawnObject(MapObjectButton* button);
  void OnClick_SpawnMapObject(MapObjectButton* button) { SelectSpawnObject(button); }
  bool canUseObjectTools() const;
  void EnableObjectTools(bool enable);
  void RedrawUI();

  static void Describe(engine::Fields<MapEditorUI> f);

 private:
  // Set after the first Init has attached the listeners.
  bool wired_ = false;
};
