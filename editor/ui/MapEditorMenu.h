#pragma once
// The map list of the main menu: creates, removes and opens stored maps.
#include <memory>
#include <string>
#include <vector>

#include "editor/ui/MapButton.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/popups/SimpleWindow.h"

class MapEditorMenu : public SimpleWindow {
 public:
  engine::Ref<engine::Button> closeButton, createMapButton, removeMapButton, editMapButton;
  engine::Ref<engine::RectTransform> mapButtonsContainer;
  engine::Ref<engine::RectTransform> selectionRect;
  engine::Ref<engine::Object> mapButtonTemplate;
  engine::Ref<MapButton> selectedButton;
  std::vector<engine::Ref<MapButton>> buttons;
  bool didInit = false;

  void OnShow(bool show) override;
  void Init();
  void Update() override;
  void Draw();
  void SelectMap(MapButton* button);
  void Button_OnClick(MapButton* button) { SelectMap(button); }
  void CreateMap();
  void RemoveMap();
  void EditMap();

  static void Describe(engine::Fields<MapEditorMenu> f);
};
