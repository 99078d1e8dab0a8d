#pragma once
// Component on the root of every placed map object: its kind and identity,
// and how its state is written to and read from a map record.
#include "editor/map/MapObjectType.h"
#include "editor/map/RotatedBounds2D.h"
#include "editor/map/Tag.h"
#include "editor/tag/ObjectRef.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

#include <vector>

namespace engine {
class SpriteRenderer;
}

class TagContainer;

class MapObject : public engine::Component {
 public:
  MapObjectType type = MapObjectType::None;

  const ObjectRef& objectRef() const { return m_objectRef; }
  void SetObjectRef(ObjectRef objectRef) { m_objectRef = std::move(objectRef); }

  // Type, ObjectRef, Position (world x, y) and Rotation (world z angle in
  // degrees, in [0, 360)).
  virtual void Write(TagContainer& tag);
  // The same keys; a missing one gives its default. A value of the wrong
  // kind throws TagError.
  virtual void Read(const TagContainer& tag);
  // Puts the object back into a stored state (undo and redo).
  virtual void ResetFromTag(const TagContainer& tag);
  // World position (x, y, 0).
  virtual void SetPosition(engine::Vec2 position);

  void DestroyObject();

  // Blends the object's sprites toward "object_selection" while selected.
  void EnableSelection(bool enable);
  // The box the object covers: its sprites' boxes together, or a 2 by 2 box
  // at its position when it draws nothing.
  virtual RotatedBounds2D GetBounds();
  // The object's sprite renderers and its children's, collected on first use.
  const std::vector<engine::SpriteRenderer*>& rends();

  // An angle in degrees brought into [0, 360).
  static float NormalizeAngle(float degrees);

  static void Describe(engine::Fields<MapObject> f);

 protected:
  ObjectRef m_objectRef;

 private:
  std::vector<engine::SpriteRenderer*> rends_;
  bool rendsCollected_ = false;
  // The highlight as last set, so a selection redrawn again costs nothing.
  int highlighted_ = -1;
};
