/*
 * Moves a map object's state between the scene and its tag record, and works out its selection
 * tint and covered box from its sprites. Write and Read share four keys and both pass the angle
 * through NormalizeAngle, so stored and applied angles lie in the same range. EnableSelection and
 * GetBounds both go through rends(), whose list is built once per object.
 */
#include "editor/map/MapObject.h"

#include <cmath>

#include "core/assets/MAssets.h"
#include "editor/tag/TagContainer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

TUMBLER_COMPONENT(MapObject);

// "type" in a component entry names the component's class, so the kind goes
// by another name in templates.
void MapObject::Describe(engine::Fields<MapObject> f) { f("mapObjectType", &MapObject::type); }

// fmod keeps the sign of its input, so -90 stays -90 and then becomes 270, while 725 becomes 5.
// NaN and infinity give 0.
float MapObject::NormalizeAngle(float degrees) {
  if (!std::isfinite(degrees)) return 0.0f;
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle rounds up to 360 itself.
  if (a >= 360.0f) a -= 360.0f;
  return a == 0.0f ? 0.0f : a;  // no -0
}

void MapObject::Write(TagContainer& tag) {
  tag.SetEnum(Tag::Type, type);
  tag.SetObjectRef(Tag::ObjectRef, m_objectRef);
  engine::Vec3 p = transform()->position();
  tag.SetVector2(Tag::Position, Vec2(p.x, p.y));
  tag.SetFloat(Tag::Rotation, NormalizeAngle(transform()->eulerAngles().z));
}

void MapObject::Read(const TagContainer& tag) {
  type = tag.GetEnum(Tag::Type, MapObjectType::None);
  m_objectRef = tag.GetObjectRef(Tag::ObjectRef, ObjectRef::None);
  // A damaged file must not put NaNs or infinities into the scene.
  Vec2 p = tag.GetVector2(Tag::Position, Vec2::zero);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = Vec2::zero;
  float angle = NormalizeAngle(tag.GetFloat(Tag::Rotation, 0.0f));
  // The transform is set last, so a TagError from a getter above leaves the object where it stood.
  transform()->SetPositionAndRotation(engine::Vec3(p.x, p.y, 0), engine::Quat::Euler(0, 0, angle));
}

void MapObject::ResetFromTag(const TagContainer& tag) { Read(tag); }

void MapObject::SetPosition(engine::Vec2 position) {
  transform()->set_position(engine::Vec3(position.x, position.y, 0));
}

void MapObject::DestroyObject() { engine::Object::Destroy(gameObject()); }

const std::vector<engine::SpriteRenderer*>& MapObject::rends() {
  // The flag, not an empty list, records that the search was done, so an object without sprites is
  // searched once. Renderers added later do not join the list.
  if (!rendsCollected_) {
    rendsCollected_ = true;
    rends_ = gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
  }
  return rends_;
}

void MapObject::EnableSelection(bool enable) {
  // highlighted_ starts at -1, which matches neither 0 nor 1, so the first call goes through even
  // for false.
  if (highlighted_ == static_cast<int>(enable)) return;
  highlighted_ = enable;
  auto it = MAssets::colors.find("object_selection");
  engine::Color tint = it != MAssets::colors.end() ? it->second : engine::Color{0.3f, 0.7f, 1.0f, 1.0f};
  for (engine::SpriteRenderer* r : rends()) {
    engine::MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    block.SetColor("_LerpColor", tint);
    block.SetFloat("_LerpAmount", enable ? 0.4f : 0.0f);
    r->SetPropertyBlock(block);
  }
}

RotatedBounds2D MapObject::GetBounds() {
  const auto& list = rends();
  if (list.empty()) {
    engine::Vec3 p = transform()->position();
    return RotatedBounds2D({p.x, p.y}, {2, 2}, NormalizeAngle(transform()->eulerAngles().z));
  }
  // The first sprite's rotation becomes the whole box's; the others are hulled into that frame.
  RotatedBounds2D b = RotatedBounds2D::WorldRotatedBoundsFromRenderer(*list.front());
  for (size_t i = 1; i < list.size(); ++i) b.Expand(RotatedBounds2D::WorldRotatedBoundsFromRenderer(*list[i]));
  return b;
}
