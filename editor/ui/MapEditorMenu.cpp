/*
 * Lists the stored maps and acts on the selected one. Showing the window wires the buttons once
 * and rebuilds the list from MapManager; creating or removing a map rebuilds it again. Each
 * rebuild goes through SelectMap, which sets the selection that RemoveMap and EditMap read.
 * EditMap leaves the chosen guid in MapEditor::loadArgs before the scene changes.
 */
#include "editor/ui/MapEditorMenu.h"

#include "core/app/Game.h"
#include "core/util/MFormat.h"
#include "editor/MapEditor.h"
#include "editor/map/MapManager.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/locale/Localization.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/popups/SceneTransition.h"

TUMBLER_COMPONENT(MapEditorMenu);

void MapEditorMenu::Describe(engine::Fields<MapEditorMenu> f) {
  SimpleWindow::Describe(f);
  f("closeButton", &MapEditorMenu::closeButton)("createMapButton", &MapEditorMenu::createMapButton)(
      "removeMapButton", &MapEditorMenu::removeMapButton)("editMapButton", &MapEditorMenu::editMapButton)(
      "mapButtonsContainer", &MapEditorMenu::mapButtonsContainer)("selectionRect", &MapEditorMenu::selectionRect)(
      "mapButtonTemplate", &MapEditorMenu::mapButtonTemplate);
}

void MapEditorMenu::OnShow(bool show) {
  SimpleWindow::OnShow(show);
  if (show) {
    Init();
    Draw();
  }
}

// Runs its body once; a second pass would add every listener again, and one click would then act
// twice. The listeners hold a Ref and test it before touching the menu.
void MapEditorMenu::Init() {
  if (didInit) return;
  didInit = true;
  buttons.clear();
  engine::Ref<MapEditorMenu> self(this);
  if (closeButton) closeButton->onClick.AddListener([self] {
      if (self) self->Show(false);
    });
  if (createMapButton) createMapButton->onClick.AddListener([self] {
      if (self) self->CreateMap();
    });
  if (removeMapButton) removeMapButton->onClick.AddListener([self] {
      if (self) self->RemoveMap();
    });
  if (editMapButton) editMapButton->onClick.AddListener([self] {
      if (self) self->EditMap();
    });
}

// Keeps the selection frame on the selected entry when the entry moves, for instance by scrolling
// or layout.
void MapEditorMenu::Update() {
  if (selectedButton && selectionRect && selectedButton->rectT)
    selectionRect->transform()->set_position(selectedButton->rectT->transform()->position());
}

// Removes the old entries, makes one for each header and ends by selecting the first. With no
// store, template or container the list stays empty and the selection is cleared.
void MapEditorMenu::Draw() {
  for (auto& b : buttons)
    if (b) engine::Object::DestroyImmediate(b->gameObject());
  buttons.clear();
  MapManager* store = MapManager::inst;
  if (store && mapButtonTemplate && mapButtonsContainer) {
    for (const auto& header : store->mapInfos) {
      engine::Object* made = engine::Object::Instantiate(mapButtonTemplate.get(), mapButtonsContainer->transform());
      made->SetActive(true);
      auto* button = made->GetComponent<MapButton>();
      // A template without a MapButton cannot be used as an entry, so the copy is dropped.
      if (!button) {
        engine::Object::Destroy(made);
        continue;
      }
      button->Draw(header);
      engine::Ref<MapEditorMenu> self(this);
      button->OnClick.AddListener([self](MapButton* b) {
        if (self) self->SelectMap(b);
      });
      buttons.emplace_back(button);
    }
  }
  SelectMap(buttons.empty() ? nullptr : buttons.front().get());
}

// Null clears the selection and hides the frame and the remove and edit buttons. Update is called
// directly so that the frame moves now and not at the next tick.
void MapEditorMenu::SelectMap(MapButton* button) {
  bool set = button != nullptr;
  if (selectionRect) selectionRect->gameObject()->SetActive(set);
  if (removeMapButton) removeMapButton->gameObject()->SetActive(set);
  if (editMapButton) editMapButton->gameObject()->SetActive(set);
  selectedButton = button;
  Update();
}

void MapEditorMenu::CreateMap() {
  MapManager* store = MapManager::inst;
  if (!store) return;
  auto made = store->NewMap();
  // Draw selects the first entry, so the new map can be selected only afterwards, by finding its
  // guid among the new buttons.
  Draw();
  if (!made || !made->info) return;
  for (auto& b : buttons)
    if (b && b->info && b->info->guid == made->info->guid) SelectMap(b.get());
}

void MapEditorMenu::RemoveMap() {
  MapButton* selected = selectedButton.get();
  if (!selected || !selected->info) return;
  // The answer comes through a callback, so the header is held by shared pointer: the map named in
  // the question is the one removed, even if the selection or the list has changed by then.
  std::shared_ptr<MapInfo> header = selected->info;
  engine::Ref<MapEditorMenu> self(this);
  DialogWindow::Simple(MFormat::Localize("ui.remove_map_confirmation", {header->mapName}), [self, header](bool yes) {
    if (!yes) return;
    if (MapManager::inst) MapManager::inst->Remove(*header);
    if (self) self->Draw();
  });
}

void MapEditorMenu::EditMap() {
  MapButton* selected = selectedButton.get();
  if (!selected || !selected->info) return;
  // Must be set before the scene load is started, as the chosen map is handed over through this
  // static.
  MapEditor::loadArgs = MapEditorLoadArgs{selected->info->guid};
  Show(false);
  // With a transition present the load waits for its callback; without one it starts directly.
  if (SceneTransition* fader = SceneTransition::instance()) fader->Activate(true, [] { Game::LoadScene("map_editor"); });
  else Game::LoadScene("map_editor");
}
