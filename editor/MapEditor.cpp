/*
 * Runs a map editing session: it loads a map, turns pointer drags into selections, moves,
 * rotations and new blocks, and writes the map back. Init loads the map, then Tick runs the tools,
 * the camera and the selection outlines. currentEditMode, isSelecting and isBuildingBlock tell
 * which drag is running, and a new one starts only when none is. Finished drags become commands on
 * commandStack for Undo and Redo, and mark the map dirty until Save succeeds. Selection changes,
 * Undo and Redo first abort a running move or rotation.
 */
#include "editor/MapEditor.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_set>

#include "core/input/MInput.h"
#include "core/util/Log.h"
#include "editor/EditorPointer.h"
#include "editor/MDraw.h"
#include "editor/camera/MapEditorCamera.h"
#include "editor/camera/SelectionRect.h"
#include "editor/camera/WorldGrid.h"
#include "editor/commands/EditCmd_Copy.h"
#include "editor/commands/EditCmd_Create.h"
#include "editor/commands/EditCmd_EditData.h"
#include "editor/commands/EditCmd_Remove.h"
#include "editor/commands/EditCmd_Transform.h"
#include "editor/map/MO_Block.h"
#include "editor/map/Map.h"
#include "editor/map/MapManager.h"
#include "editor/map/MapObject.h"
#include "editor/map/SO_MapObjectInfo.h"
#include "editor/map/Tag.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagList.h"
#include "editor/ui/MapEditorUI.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/locale/Localization.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/popups/SceneTransition.h"

TUMBLER_COMPONENT(MapEditor);

using engine::Vec3;

MapEditor* MapEditor::inst = nullptr;

namespace {
void ShowNotice(const std::string& key) {
  if (DialogWindow::instance)
    DialogWindow::instance->ShowDefaultNotification(engine::Localization::Get(key), engine::Localization::Get("OK"),
                                                    nullptr);
}
}  // namespace

void MapEditor::Describe(engine::Fields<MapEditor> f) {
  f("gridSize", &MapEditor::gridSize)("map", &MapEditor::map)("camera", &MapEditor::camera)("ui", &MapEditor::ui)(
      "grid", &MapEditor::grid)("selectionArea", &MapEditor::selectionArea)("selectionRect", &MapEditor::selectionRect);
}

MapEditor::~MapEditor() {
  // The test keeps a late destruction from clearing the pointer of a newer editor.
  if (inst == this) inst = nullptr;
}

// ---------------- start ----------------

void MapEditor::Init() {
  inst = this;
  if (camera) camera->Init();
  if (ui) ui->Init();
  if (map) map->Init();
  // The drawn grid takes the same cell size that WorldToGrid snaps to.
  if (grid) grid->gridScale = gridSize;
  if (selectionArea) selectionArea->gameObject()->SetActive(false);
  LoadMap();
  if (SceneTransition* fader = SceneTransition::instance()) fader->Activate(false);
}

// Sets loadFailed_ when the header, the content or some of the objects could not be read. Save
// relies on that flag to keep a copy of the old file before writing.
void MapEditor::LoadMap() {
  loadFailed_ = false;
  keptBadCopy_ = false;
  if (!loadArgs) return;
  const std::string guid = loadArgs->mapGUID;
  MapManager* store = MapManager::inst;
  std::shared_ptr<MapInfo> info;
  MapContent content;
  bool infoOk = store && store->LoadMapInfo(guid, info);
  bool contentOk = store && store->LoadMapContent(guid, content);
  // Saving needs the header even when the body is unreadable.
  loadMapInfo = infoOk ? info : nullptr;
  if (!infoOk || !contentOk) {
    Log::Error("Can't load map file (" + guid + ")! ");
    loadFailed_ = true;
    return;
  }
  // Counted from the raw data to compare with the objects really built: 12 records but 11 objects
  // marks the load as failed.
  size_t records = 0;
  try {
    if (auto list = content.data->GetTag<TagList>(Tag::ObjectsList)) records = list->tagList.size();
  } catch (const std::exception&) {
  }
  try {
    if (map) map->Deserialize(content.data);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Error deserializing map content!\n{}", e.what()));
    loadFailed_ = true;
  }
  // Records the factory skipped would be lost by the next save.
  if (map && map->objects.size() < records) loadFailed_ = true;
}

// ---------------- frame ----------------

void MapEditor::Tick() {
  TickTools();
  if (camera) camera->Tick();
  // The outlines last one frame, so they are drawn again on each Tick, after the tools have moved
  // the objects.
  for (MapObject* o : selection()) MDraw::RotatedBounds2D(o->GetBounds());
}

engine::Vec2 MapEditor::PointerWorldPos() const {
  engine::Vec2 screen = EditorPointer::position();
  return camera ? camera->ScreenToWorld(screen) : screen;
}

void MapEditor::TickTools() {
  // Goes first so that the build and select tests below see a move or rotation that starts or ends
  // in this frame.
  Tick_EditTools();
  ToolType tool = ui ? ui->currentTool : ToolType::None;
  // A block drag runs to its release whatever the tool is by then.
  if (tool == ToolType::Build || isBuildingBlock) Tick_BuildTool();
  // The press must land on the world, not on the interface, or a button click would also start a
  // selection box.
  if (tool == ToolType::Select && !isSelecting && currentEditMode == EditMode::None && !isBuildingBlock &&
      EditorPointer::pressedOnWorld()) {
    isSelecting = true;
    selectStartWorldPos = PointerWorldPos();
    if (selectionArea) {
      selectionArea->gameObject()->SetActive(true);
      selectionArea->transform()->set_position({selectStartWorldPos.x, selectStartWorldPos.y, 0});
      selectionArea->size = {0, 0};
    }
  }
  if (isSelecting) {
    engine::Vec2 w = PointerWorldPos();
    if (selectionArea) {
      Vec3 scale = selectionArea->transform()->lossyScale();
      engine::Vec2 d = w - selectStartWorldPos;
      // The size is in local units, so the world distance is divided by the scale: 6 units at
      // scale 2 give 3. A zero scale would divide by zero and is passed over.
      selectionArea->size = {scale.x != 0 ? d.x / scale.x : d.x, scale.y != 0 ? d.y / scale.y : d.y};
    }
    // The second test ends the drag if the touch vanishes without a frame that reports its
    // release.
    if (EditorPointer::released() || !EditorPointer::held()) {
      RotatedBounds2D box((w + selectStartWorldPos) * 0.5f, w - selectStartWorldPos, 0);
      // A box dragged leftwards or downwards has a negative size; its extents
      // are made positive so every direction selects alike.
      box.m_Bounds.m_Extents = {std::fabs(box.m_Bounds.m_Extents.x), std::fabs(box.m_Bounds.m_Extents.y)};
      std::vector<MapObject*> hit;
      if (map)
        for (const auto& ref : map->objects)
          if (MapObject* o = ref.get(); o && o->GetBounds().Intersects(box)) hit.push_back(o);
      isSelecting = false;
      if (selectionArea) selectionArea->gameObject()->SetActive(false);
      // This replaces the old selection, so a box that hits nothing clears it.
      SelectObjects(hit);
    }
  }
}

void MapEditor::Tick_EditTools() {
  if (currentEditMode != EditMode::None) {
    // Objects destroyed mid-drag (by a remove or undo) drop out of it.
    engine::Vec2 w = PointerWorldPos();
    if (currentEditMode == EditMode::Rotate) {
      engine::Vec2 c = startSelectedObjectsBounds.center();
      engine::Vec2 a = w - c, b = startEditPointerWorldPos - c;
      float angle = 0;
      // The product of both arm lengths divides the dot product below. If the pointer sits on the
      // pivot it is near zero and has no direction, so the angle stays 0.
      double m = static_cast<double>(a.magnitude()) * b.magnitude();
      if (m >= 1e-15) {
        // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
        double cosv = std::clamp(static_cast<double>(engine::Vec2::Dot(a, b)) / m, -1.0, 1.0);
        angle = static_cast<float>(std::acos(cosv) * 180.0 / 3.14159265358979323846);
        // acos gives no direction, so the cross product supplies the sign: from b (1, 0) to a (0,
        // 1) it is 1 and the angle is +90; to a (0, -1) it is -1 and the angle is -90.
        if (b.x * a.y - a.x * b.y < 0) angle = -angle;
      }
      MDraw::Circle(c, 0.5f, engine::Color::white());
      for (size_t i = 0; i < dragObjects_.size() && i < startEditTransformsData.size(); ++i) {
        MapObject* o = dragObjects_[i].get();
        if (!o) continue;
        engine::Transform* t = o->transform();
        // Starting again from the saved transform applies the full angle once per frame; turning
        // the current one would add the angle up over the drag.
        t->SetPositionAndRotation(startEditTransformsData[i].position, startEditTransformsData[i].rotation);
        // The pivot is the centre of the whole selection, so several objects turn as one group.
        t->RotateAround({c.x, c.y, 0}, {0, 0, 1}, angle);
      }
    } else if (currentEditMode == EditMode::Move) {
      for (size_t i = 0; i < dragObjects_.size() && i < startEditTransformsData.size(); ++i) {
        MapObject* o = dragObjects_[i].get();
        if (!o) continue;
        Vec3 p = startEditTransformsData[i].position;
        // Adds the pointer's total travel to the saved position: a pointer going from x 2 to x 5
        // takes an object from 10 to 13. z is kept.
        o->transform()->set_position({w.x - startEditPointerWorldPos.x + p.x, w.y - startEditPointerWorldPos.y + p.y, p.z});
      }
    }
  }
  ToolType tool = ui ? ui->currentTool : ToolType::None;
  if (currentEditMode == EditMode::None && hasSelected() && !isSelecting && !isBuildingBlock &&
      EditorPointer::pressedOnWorld()) {
    if (tool == ToolType::Move) StartEditDrag(EditMode::Move);
    else if (tool == ToolType::Rotate) StartEditDrag(EditMode::Rotate);
  }
  if (currentEditMode != EditMode::None && (EditorPointer::released() || !EditorPointer::held())) {
    // Compared in screen pixels, so the zoom does not change what counts as a tap.
    if (MInput::IsVerySmallScreenDistance(startEditPointerScreenPos, EditorPointer::position())) {
      // A tap is not a move: everything goes back where it was.
      RestoreEditStart();
    } else {
      auto cmd = std::make_shared<EditCmd_Transform>();
      for (size_t i = 0; i < dragObjects_.size() && i < startEditTransformsData.size(); ++i) {
        MapObject* o = dragObjects_[i].get();
        if (!o) continue;
        // Stores the transforms before and after the drag, the pair that undo and redo need.
        cmd->entries.push_back({o->objectRef(), startEditTransformsData[i],
                                TransformDataExt::GetData(o->transform(), TransformData::Space::Global)});
      }
      // The drag is closed before the command runs, so an AbortEditDrag reached from it returns at
      // once and does not put the objects back.
      currentEditMode = EditMode::None;
      dragObjects_.clear();
      // Empty when the dragged objects were destroyed meanwhile; then no undo step is made.
      if (!cmd->entries.empty()) RegisterEditCommand(cmd, true);
    }
    currentEditMode = EditMode::None;
    dragObjects_.clear();
    if (ui) ui->RedrawUI();
  }
}

// Needs a selection with a live object, which the caller checks with hasSelected(), because the
// bounds start from the first one. dragObjects_ and startEditTransformsData are filled side by
// side, so index i means the same object in both.
void MapEditor::StartEditDrag(EditMode mode) {
  dragObjects_.clear();
  startEditTransformsData.clear();
  std::vector<MapObject*> objs = selection();
  for (MapObject* o : objs) {
    dragObjects_.push_back(o);
    startEditTransformsData.push_back(TransformDataExt::GetData(o->transform(), TransformData::Space::Global));
  }
  currentEditMode = mode;
  startEditPointerScreenPos = EditorPointer::position();
  startEditPointerWorldPos = PointerWorldPos();
  // Grown to enclose the whole selection and then left alone, so the rotation centre stays fixed
  // while the objects turn.
  startSelectedObjectsBounds = objs.front()->GetBounds();
  for (size_t i = 1; i < objs.size(); ++i) startSelectedObjectsBounds.Expand(objs[i]->GetBounds());
}

// Puts the dragged objects back to their saved transforms; those destroyed since the start are
// passed over.
void MapEditor::RestoreEditStart() {
  for (size_t i = 0; i < dragObjects_.size() && i < startEditTransformsData.size(); ++i)
    if (MapObject* o = dragObjects_[i].get()) startEditTransformsData[i].Apply(o->transform());
}

// Cancels a move or rotation without recording it. The restore must come before dragObjects_ is
// cleared, as it walks that list. With no drag running it does nothing, so callers need not check
// first.
void MapEditor::AbortEditDrag() {
  if (currentEditMode == EditMode::None) return;
  RestoreEditStart();
  currentEditMode = EditMode::None;
  dragObjects_.clear();
}

// Handles both halves of building a block: while a drag runs it stretches the block to the
// pointer, otherwise a press starts a new one. The transaction opened at the press stays open
// until FinishBuild or a cancel.
void MapEditor::Tick_BuildTool() {
  if (isBuildingBlock) {
    MO_Block* block = currentBlock.get();
    if (!block) {
      // The block went away mid-drag: nothing of this drag is kept.
      commandStack.CancelTransaction();
      isBuildingBlock = false;
      currentBlock = nullptr;
      if (ui) ui->RedrawUI();
      return;
    }
    // The block spans from the cell of the press to the cell under the pointer, so dragging back
    // shrinks it again.
    block->Set(WorldToGrid(startBuildBlockWorldPos), WorldToGrid(PointerWorldPos()));
    if (EditorPointer::released() || !EditorPointer::held()) FinishBuild();
    return;
  }
  const SO_MapObjectInfo* info = ui ? ui->currentSpawnObjectInfo : nullptr;
  if (!info || info->type == MapObjectType::None || info->category != MapObjectCategory::Block) return;
  if (ui->currentTool != ToolType::Build || isSelecting || currentEditMode != EditMode::None) return;
  if (!EditorPointer::pressedOnWorld()) return;
  engine::Vec2 w = PointerWorldPos();
  Vector2Int cell = WorldToGrid(w);
  // A refused transaction stops the build before an object has been made.
  if (!commandStack.StartTransaction()) return;
  // The origin of 0.5 aims at the middle of the cell: with gridSize 2, cell 3 covers 6 to 8 and
  // gives 7.
  auto create = std::make_shared<EditCmd_Create>(CreateObjectArgs{info, GridToWorld(cell, {0.5f, 0.5f})});
  // Run before the lookup below, which expects the new object at the end of the map's list.
  create->Do();
  commandStack.PutInsideTransaction(create);
  MapObject* last = map && !map->objects.empty() ? map->objects.back().get() : nullptr;
  // Matching the reference proves that the last object is the new one; if creation failed, an
  // older block could be last and would be changed instead.
  MO_Block* block = last && last->objectRef() == create->createRef ? dynamic_cast<MO_Block*>(last) : nullptr;
  if (!block) {
    Log::Error(fmt::format("Map object kind '{}' made no block; nothing built", info->name));
    commandStack.CancelTransaction();
    return;
  }
  isBuildingBlock = true;
  startBuildBlockWorldPos = w;
  currentBlock = block;
  blockOldData = std::make_shared<TagContainer>();
  // Taken before the first Set, so the data edit covers the block's whole growth from its newly
  // created state.
  block->Write(*blockOldData);
  block->Set(WorldToGrid(startBuildBlockWorldPos), WorldToGrid(w));
  if (EditorPointer::released()) FinishBuild();
}

// Closes a block drag and needs a live currentBlock, which Tick_BuildTool ensures before both
// calls.
void MapEditor::FinishBuild() {
  MO_Block* block = currentBlock.get();
  auto now = std::make_shared<TagContainer>();
  block->Write(*now);
  // Creation and final shape share one transaction, so they form a single step in the history.
  commandStack.PutInsideTransaction(std::make_shared<EditCmd_EditData>(block->objectRef(), blockOldData, now));
  SetDirty(true);
  commandStack.EndTransaction();
  isBuildingBlock = false;
  currentBlock = nullptr;
  if (ui) ui->RedrawUI();
}

// ---------------- selection ----------------

std::vector<MapObject*> MapEditor::selection() const {
  // Returns plain pointers to the live objects only. The pointers are for immediate use; the
  // stored references are what notice a destroyed object.
  std::vector<MapObject*> out;
  out.reserve(selectedObjects.size());
  for (const auto& r : selectedObjects)
    if (MapObject* o = r.get()) out.push_back(o);
  return out;
}

bool MapEditor::hasSelected() const {
  return std::any_of(selectedObjects.begin(), selectedObjects.end(), [](const auto& r) { return r.alive(); });
}

bool MapEditor::IsSelected(const MapObject* obj) const {
  return std::any_of(selectedObjects.begin(), selectedObjects.end(), [obj](const auto& r) { return r.get() == obj; });
}

void MapEditor::SelectObjects(const std::vector<MapObject*>& objects) {
  AbortEditDrag();
  // The highlight must go off before the list is cleared, since afterwards nothing tells which
  // objects had it.
  for (MapObject* o : selection()) o->EnableSelection(false);
  selectedObjects.clear();
  SelectObjects_Add(objects);
}

void MapEditor::SelectObjects_Add(const std::vector<MapObject*>& objects) {
  AbortEditDrag();
  // One object joins a small selection by a look through it; many go
  // through a set, so selecting thousands stays linear.
  const bool many = objects.size() > 1 || selectedObjects.size() > 16;
  std::unordered_set<const MapObject*> chosen;
  if (many) {
    chosen.reserve(selectedObjects.size() + objects.size());
    for (const auto& r : selectedObjects)
      if (MapObject* o = r.get()) chosen.insert(o);
  }
  for (MapObject* o : objects) {
    if (!o) continue;
    // False for an object already selected or listed twice in the input, so an object enters the
    // selection once.
    const bool fresh = many ? chosen.insert(o).second : !IsSelected(o);
    if (fresh) selectedObjects.emplace_back(o);
  }
  RefreshSelection();
}

void MapEditor::SelectObjects_Remove(const std::vector<MapObject*>& objects) {
  AbortEditDrag();
  for (MapObject* o : objects) {
    auto it = std::find_if(selectedObjects.begin(), selectedObjects.end(), [o](const auto& r) { return r.get() == o; });
    if (it == selectedObjects.end()) continue;
    selectedObjects.erase(it);
    // RefreshSelection only switches highlights on, and just for objects still listed, so this one
    // is switched off here.
    o->EnableSelection(false);
  }
  RefreshSelection();
}

void MapEditor::ClearSelectObjects() { SelectObjects({}); }

void MapEditor::RefreshSelection() {
  // Drops references to destroyed objects before the highlights and the interface are updated.
  std::erase_if(selectedObjects, [](const auto& r) { return !r.alive(); });
  for (MapObject* o : selection()) o->EnableSelection(true);
  if (ui) ui->RedrawUI();
}

void MapEditor::RemoveSelectedObjects() {
  if (!hasSelected()) return;
  // Returns half-dragged objects to their start first, so the command sees their recorded places.
  AbortEditDrag();
  RegisterEditCommand(std::make_shared<EditCmd_Remove>(selectedObjects), true);
}

void MapEditor::CopySelectedObjects() {
  if (!hasSelected()) return;
  AbortEditDrag();
  std::vector<ObjectRef> refs;
  // The copy command gets object references rather than pointers, so the history does not hold
  // addresses of objects that may be destroyed.
  for (MapObject* o : selection()) refs.push_back(o->objectRef());
  RegisterEditCommand(std::make_shared<EditCmd_Copy>(std::move(refs)), true);
}

// ---------------- commands ----------------

void MapEditor::RegisterEditCommand(std::shared_ptr<EditCommand> cmd, bool execute) {
  if (!cmd) return;
  SetDirty(true);
  auto t = std::make_shared<EditCommandTransaction>(cmd);
  commandStack.Put(t);
  if (execute) t->Do();
}

void MapEditor::SetDirty(bool dirty) {
  isDirty_ = dirty;
  if (OnDirtyEvent) OnDirtyEvent(dirty);
}

void MapEditor::Undo() {
  AbortEditDrag();
  // Dirty is set only if the stack really undid something, so an empty history leaves a saved map
  // unmarked.
  if (commandStack.Undo()) SetDirty(true);
}

void MapEditor::Redo() {
  AbortEditDrag();
  if (commandStack.Redo()) SetDirty(true);
}

// ---------------- saving ----------------

bool MapEditor::Save() {
  MapManager* store = MapManager::inst;
  // The header is enough here: a map whose content failed to load can still be saved.
  if (!loadMapInfo || !store || !map) {
    Log::Error("Can't save map: no map file is open");
    ShowNotice("ui.map_save_failed");
    return false;
  }
  // Done once per load. After the first save the file holds the new content, and a second copy
  // would replace the kept original with it.
  if (loadFailed_ && !keptBadCopy_) {
    // What could not be read must not be lost by writing over it.
    std::filesystem::path file = store->GetMapFilePath(loadMapInfo->guid);
    std::error_code ec;
    // With no file on disk there is nothing to keep, and the save goes on.
    if (!file.empty() && std::filesystem::exists(file, ec)) {
      std::filesystem::path bad = file;
      // Appends to the full name, so "a.map" becomes "a.map.bad" and the old extension stays
      // visible.
      bad += ".bad";
      std::filesystem::copy_file(file, bad, std::filesystem::copy_options::overwrite_existing, ec);
      // Without the copy the unread data would exist only in the file about to be overwritten, so
      // the save stops.
      if (ec) {
        Log::Error(fmt::format("Can't keep the unread map file as {}: {}", bad.string(), ec.message()));
        ShowNotice("ui.map_save_failed");
        return false;
      }
      Log::Info(fmt::format("The map file that could not be read is kept as {}", bad.string()));
    }
    keptBadCopy_ = true;
  }
  MapContent content;
  content.data = map->Serialize();
  // On failure the dirty flag is left as it was, so the changes still count as unsaved.
  if (!store->Save(*loadMapInfo, content)) {
    Log::Error("Can't save map (" + loadMapInfo->guid + ")!");
    ShowNotice("ui.map_save_failed");
    return false;
  }
  SetDirty(false);
  return true;
}

// ---------------- grid ----------------

Vector2Int MapEditor::WorldToGrid(engine::Vec2 worldPos) const {
  auto cell = [this](float v) {
    // floor keeps cells even across zero: with gridSize 1, -0.5 falls in cell -1, where a plain
    // cast would give 0 and make that cell twice as wide.
    double c = std::floor(static_cast<double>(v) / gridSize);
    // Limits the cell to a million either way before the cast, since a double outside the range of
    // int has no defined result.
    return static_cast<int>(std::clamp(c, -1.0e6, 1.0e6));
  };
  return {cell(worldPos.x), cell(worldPos.y)};
}

engine::Vec2 MapEditor::GridToWorld(Vector2Int g, engine::Vec2 origin) const {
  // The origin picks a point inside the cell: {0, 0} is its lower-left corner and {0.5, 0.5} its
  // middle.
  return {(origin.x + static_cast<float>(g.x)) * gridSize, (origin.y + static_cast<float>(g.y)) * gridSize};
}
