/*
 * Connects the editor's buttons to MapEditor and mirrors the editor's state back into the
 * interface. Init collects the tool buttons, attaches the listeners and starts with the Hand tool.
 * RedrawUI then shows or hides buttons by the undo and redo counts and the selection. The object
 * panel is rebuilt from MapFactory when opened, and the kind chosen there stays in
 * currentSpawnObjectInfo.
 */
#include "editor/ui/MapEditorUI.h"

#include <algorithm>

#include "core/app/Game.h"
#include "core/effects/EffectsManager.h"
#include "editor/GM_Map.h"
#include "editor/MapEditor.h"
#include "editor/map/MapFactory.h"
#include "editor/map/SO_MapObjectInfo.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "ui/popups/SceneTransition.h"

TUMBLER_COMPONENT(MapEditorUI);

namespace {
// Accepts null, so optional references can be passed unchecked, and skips SetActive when the state
// already matches.
void Show(engine::Component* c, bool show) {
  if (c && c->gameObject()->activeSelf() != show) c->gameObject()->SetActive(show);
}

// The scene name is captured by value because the callback may run after the caller's string is
// gone.
void FadeThenLoad(const std::string& scene) {
  if (SceneTransition* fader = SceneTransition::instance()) fader->Activate(true, [scene] { Game::LoadScene(scene); });
  else Game::LoadScene(scene);
}
}  // namespace

void MapEditorUI::Describe(engine::Fields<MapEditorUI> f) {
  f("saveButton", &MapEditorUI::saveButton)("exitButton", &MapEditorUI::exitButton)(
      "playButton", &MapEditorUI::playButton)("undoButton", &MapEditorUI::undoButton)(
      "redoButton", &MapEditorUI::redoButton)("removeObjectButton", &MapEditorUI::removeObjectButton)(
      "copyObjectButton", &MapEditorUI::copyObjectButton)("spawnMenuButton", &MapEditorUI::spawnMenuButton)(
      "spawnMenuButtonIcon", &MapEditorUI::spawnMenuButtonIcon)("spawnPanelRootT", &MapEditorUI::spawnPanelRootT)(
      "spawnButtonsContainerT", &MapEditorUI::spawnButtonsContainerT)(
      "mapObjectButtonTemplate", &MapEditorUI::mapObjectButtonTemplate)(
      "closeSpawnPanelButton", &MapEditorUI::closeSpawnPanelButton)("toolsContainerT", &MapEditorUI::toolsContainerT);
}

// Clears inst only while it still points here, so destroying an old instance does not wipe out a
// newer one.
MapEditorUI::~MapEditorUI() {
  if (inst == this) inst = nullptr;
}

// Can be called again: the tool button list is rebuilt and the tool goes back to Hand, while
// wired_ keeps the listeners from being added twice.
void MapEditorUI::Init() {
  inst = this;
  toolButtons.clear();
  if (toolsContainerT)
    for (ToolButton* b : toolsContainerT->gameObject()->GetComponentsInChildren<ToolButton>(true)) toolButtons.emplace_back(b);
  for (auto& ref : toolButtons) {
    ToolButton* b = ref.get();
    if (!wired_ && b->button) b->button->onClick.AddListener([this, ref] { OnClick_ToolButton(ref.get()); });
    b->SetToolActive(false);
  }
  SetActiveTool(ToolType::Hand);
  if (!wired_) {
    wired_ = true;
    auto on = [](engine::Ref<engine::Button>& b, std::function<void()> fn) {
      if (b) b->onClick.AddListener(std::move(fn));
    };
    on(saveButton, [] {
      if (MapEditor::inst) MapEditor::inst->Save();
    });
    on(spawnMenuButton, [this] {
      // The panel is made visible first and then filled anew, so it shows the current set of
      // kinds.
      Show(spawnPanelRootT.get(), true);
      DrawSpawnPanel();
    });
    on(closeSpawnPanelButton, [this] { Show(spawnPanelRootT.get(), false); });
    // Undo changes both counts and may change the selection, so the buttons are refreshed right
    // after it; redo does the same.
    on(undoButton, [this] {
      if (MapEditor::inst) MapEditor::inst->Undo();
      RedrawUI();
    });
    on(redoButton, [this] {
      if (MapEditor::inst) MapEditor::inst->Redo();
      RedrawUI();
    });
    on(removeObjectButton, [] {
      if (MapEditor::inst) MapEditor::inst->RemoveSelectedObjects();
    });
    on(copyObjectButton, [] {
      if (MapEditor::inst) MapEditor::inst->CopySelectedObjects();
    });
    on(exitButton, [] { FadeThenLoad("main_menu"); });
    on(playButton, [] {
      // The guid is stored before the fade begins, as the play scene takes its map from this
      // static. Without map info it is set to empty, which replaces a guid left from an earlier
      // run.
      GM_Map::mapToLoadGUID = MapEditor::loadMapInfo ? MapEditor::loadMapInfo->guid : std::string();
      FadeThenLoad("map_play");
    });
  }
  RedrawUI();
}

// Turns all tool buttons off and then lights the first one of the given type. currentTool is set
// even when no button has that type; currentToolButton is then null.
void MapEditorUI::SetActiveTool(ToolType type) {
  for (auto& b : toolButtons)
    if (b) b->SetToolActive(false);
  currentTool = type;
  currentToolButton = nullptr;
  for (auto& b : toolButtons)
    if (b && b->toolType == type) {
      currentToolButton = b;
      break;
    }
  if (currentToolButton) currentToolButton->SetToolActive(true);
}

void MapEditorUI::OnClick_ToolButton(ToolButton* button) {
  if (!button) return;
  SetActiveTool(button->toolType);
  engine::Transform* t = button->rectT ? button->rectT->transform() : button->transform();
  // Finishes a punch still running on this transform before starting the next, so quick clicks do
  // not build on a half-scaled button.
  engine::Tweens::Complete(t);
  engine::Tweens::PunchScale(t, {0.1f, 0.1f, 0.1f}, 0.15f, 10, 1);
  EffectsManager::PlayClickSound();
}

// Replaces the entries with one for each kind. The selection survives the rebuild because each
// kind is compared with currentSpawnObjectInfo, not with an old button.
void MapEditorUI::DrawSpawnPanel() {
  for (auto& b : mapObjectSpawnButtons)
    if (b) engine::Object::Destroy(b->gameObject());
  mapObjectSpawnButtons.clear();
  if (!mapObjectButtonTemplate || !spawnButtonsContainerT) return;
  for (SO_MapObjectInfo* kind : MapFactory::mapObjectsInfo()) {
    engine::Object* made = engine::Object::Instantiate(mapObjectButtonTemplate.get(), spawnButtonsContainerT->transform());
    made->SetActive(true);
    auto* button = made->GetComponent<MapObjectButton>();
    if (!button) {
      engine::Object::Destroy(made);
      continue;
    }
    engine::Ref<MapObjectButton> ref(button);
    button->OnClick.AddListener([this, ref] { SelectSpawnObject(ref.get()); });
    button->Draw(kind);
    button->SetSelected(kind == currentSpawnObjectInfo);
    mapObjectSpawnButtons.push_back(ref);
  }
}

// Clears the mark on every entry before setting the new one, so at most one is marked. The menu
// icon changes only if the entry has a kind.
void MapEditorUI::SelectSpawnObject(MapObjectButton* button) {
  if (!button) return;
  for (auto& b : mapObjectSpawnButtons)
    if (b) b->SetSelected(false);
  currentSpawnObjectInfo = button->info;
  if (spawnMenuButtonIcon && button->info)
    spawnMenuButtonIcon->sprite = engine::Sprite::Load(button->info->icon);
  button->SetSelected(true);
}

bool MapEditorUI::canUseObjectTools() const { return MapEditor::inst && MapEditor::inst->hasSelected(); }

// Touches only the buttons whose type is listed in objectTools; the others keep their visibility.
void MapEditorUI::EnableObjectTools(bool enable) {
  for (auto& b : toolButtons)
    if (b && std::find(objectTools.begin(), objectTools.end(), b->toolType) != objectTools.end()) Show(b.get(), enable);
}

// Derives everything from the editor's present state; without an editor the undo, redo, remove and
// copy buttons are hidden.
void MapEditorUI::RedrawUI() {
  MapEditor* editor = MapEditor::inst;
  Show(undoButton.get(), editor && editor->undoCount() > 0);
  Show(redoButton.get(), editor && editor->redoCount() > 0);
  bool selected = editor && editor->hasSelected();
  Show(removeObjectButton.get(), selected);
  Show(copyObjectButton.get(), selected);
  EnableObjectTools(canUseObjectTools());
  // An object tool cannot stay active without a selection. If Rotate is active and the selection
  // becomes empty, its button is hidden above and Hand takes over here.
  if (std::find(objectTools.begin(), objectTools.end(), currentTool) != objectTools.end() && !selected)
    SetActiveTool(ToolType::Hand);
}
