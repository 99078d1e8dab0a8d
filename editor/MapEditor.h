#pragma once
// The map editor: loads the chosen map, runs the active tool every frame
// (pan, rectangle selection, move, rotate, block building), keeps the
// selection with its highlight, turns finished drags into undoable commands
// and saves the map.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editor/EditMode.h"
#include "editor/MapEditorLoadArgs.h"
#include "editor/commands/EditCommandStack.h"
#include "editor/commands/TransformData.h"
#include "editor/map/MapInfo.h"
#include "editor/map/RotatedBounds2D.h"
#include "editor/map/Vector2Int.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "engine/render/SpriteRenderer.h"

class Map;
class MapEditorCamera;
class MapEditorUI;
class WorldGrid;
class SelectionRect;
class MapObject;
class MO_Block;
class TagContainer;
class EditCommand;

class MapEditor : public engine::Component {
 public:
  static constexpr int MAX_UNDO_COUNT = 64;
  static MapEditor* inst;

  float gridSize = 2;
  engine::Ref<Map> map;
  engine::Ref<MapEditorCamera> camera;
  engine::Ref<MapEditorUI> ui;
  engine::Ref<WorldGrid> grid;
  engine::Ref<engine::SpriteRenderer> selectionArea;
  bool isSelecting = false;
  engine::Vec2 selectStartWorldPos;
  engine::Ref<SelectionRect> selectionRect;
  static inline std::optional<MapEditorLoadArgs> loadArgs;
  static inline std::shared_ptr<MapInfo> loadMapInfo;
  // Weak handles: an object destroyed elsewhere drops out.
  std::vector<engine::Ref<MapObject>> selectedObjects;
  engine::Vec2 startBuildBlockWorldPos;
  bool isBuildingBlock = false;
  engine::Ref<MO_Block> currentBlock;
  EditCommandStack commandStack{MAX_UNDO_COUNT};
  std::function<void(bool)> OnDirtyEvent;
  std::vector<TransformData> startEditTransformsData;
  EditMode currentEditMode = EditMode::None;
  engine::Vec2 startEditPointerScreenPos;
  engine::Vec2 startEditPointerWorldPos;
  RotatedBounds2D startSelectedObjectsBounds;
  std::shared_ptr<TagContainer> blockOldData;

  ~MapEditor() override;

  void Init();
  void Tick();
  void TickTools();
  void Tick_EditTools();
  void Tick_BuildTool();

  void SelectObjects(const std::vector<MapObject*>& objects);
  void SelectObjects_Add(const std::vector<MapObject*>& objects);
  void SelectObjects_Remove(const std::vector<MapObject*>& objects);
  void ClearSelectObjects();
  void RefreshSelection();
  bool hasSelected() const;
  // The selection's live objects, in order.
  std::vector<MapObject*> selection() const;
  bool IsSelected(const MapObject* obj) const;

  void RemoveSelectedObjects();
  void CopySelectedObjects();
  // Writes the map; true when the file was written. The dirty flag clears
  // only then. After a failed load the old file is kept aside first.
  bool Save();

  Vector2Int WorldToGrid(engine::Vec2 worldPos) const;
  engine::Vec2 GridToWorld(Vector2Int grid, engine::Vec2 origin) const;

  void RegisterEditCommand(std::shared_ptr<EditCommand> cmd, bool execute);
  void SetDirty(bool dirty);
  bool isDirty() const { return isDirty_; }
  int undoCount() const { return commandStack.undoCount(); }
  int redoCount() const { return commandStack.redoCount(); }
  // Both end any drag first and mark the map changed when they ran something.
  void Undo();
  void Redo();

  // Whether the last load left the stored file unread or half read.
  bool loadFailed() const { return loadFailed_; }

  engine::Vec2 PointerWorldPos() const;

  static void Describe(engine::Fields<MapEditor> f);

 private:
  void StartEditDrag(EditMode mode);
  // Puts the dragged objects back where the drag found them.
  void RestoreEditStart();
  // A selection change or an undo in the middle of a drag: the drag ends,
  // leaving the objects at its start.
  void AbortEditDrag();
  void FinishBuild();
  void LoadMap();

  bool isDirty_ = false;
  bool loadFailed_ = false;
  bool keptBadCopy_ = false;
  std::vector<engine::Ref<MapObject>> dragObjects_;
};
