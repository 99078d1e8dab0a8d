/*
 * Runs canvas-group fades and keeps a record of each running one in the shared animations list.
 * Lerp sets the start alpha and, if no record targets the group, starts a tween and lists it.
 * Completion or a kill removes the record, which lets the group fade again. LerpLatest kills an
 * opposite fade and then goes through Lerp.
 */
#include "core/uifx/UIAlpha.h"

#include <algorithm>

#include "core/routines/CoroutineUtils.h"
#include "core/routines/MCFuncExt.h"
#include "engine/World.h"

namespace {
void Forget(const std::shared_ptr<UIAlpha::Animation>& rec) {
  auto& list = UIAlpha::animations;
  list.erase(std::remove(list.begin(), list.end(), rec), list.end());
}
// The constant exists for its initialiser, which registers the list clean-up for world resets
// during static initialisation.
const bool kResetHook = [] {
  engine::World::OnReset([] { UIAlpha::animations.clear(); });
  return true;
}();
}  // namespace

bool UIAlpha::IsFading(const engine::CanvasGroup* group) {
  // The target of a destroyed group reads back as null, so without the group check a null argument
  // would match it.
  for (auto& a : animations)
    if (a->target.get() == group && group) return true;
  return false;
}

void UIAlpha::LerpLatest(engine::Object* go, bool visible, float duration, bool considerRaycastBlocking) {
  if (!go) return;
  if (auto* group = go->GetComponent<engine::CanvasGroup>())
    for (auto& a : animations)
      if (a->target.get() == group && (a->settings.endValue.x > 0.5f) != visible) {
        // The end value is 1 for a fade-in and 0 for a fade-out, so comparing with 0.5 gives the
        // direction.
        engine::Tweens::Kill(group);
        // The kill can erase this record through OnKill, so the loop must not touch the list
        // again.
        break;
      }
  Lerp(go, visible, duration, considerRaycastBlocking);
}

void UIAlpha::Lerp(engine::Object* go, bool visible, float duration, bool considerRaycastBlocking) {
  if (!go) return;
  auto* group = go->GetComponent<engine::CanvasGroup>();
  bool removeCanvasGroup = false;
  if (!group) {
    group = go->AddComponent<engine::CanvasGroup>();
    removeCanvasGroup = true;
  }
  group->alpha = visible ? 0.0f : 1.0f;
  if (IsFading(group)) return;

  const bool wasBlockingRaycasts = group->blocksRaycasts;
  if (considerRaycastBlocking) group->blocksRaycasts = false;
  if (visible) go->SetActive(true);

  engine::Ref<engine::CanvasGroup> groupRef(group);
  // The restore must outlive a level exit, which stops the shared host, and a
  // screen switched off meanwhile: it goes on the persistent host (on the
  // group itself only when there is none).
  auto restore = [groupRef, wasBlockingRaycasts] {
    if (auto* g = groupRef.get()) g->blocksRaycasts = wasBlockingRaycasts;
  };
  // A 0.4 s fade puts the earlier raycast setting back after 0.1 s.
  if (CoroutineUtils::inst) CoroutineUtils::StartOnInstance(CoroutineUtils::Wait_Realtime(duration * 0.25f, restore));
  else MCFuncExt::WaitRealtime(group, restore, duration * 0.25f);

  engine::Tweens::Kill(group);
  auto rec = std::make_shared<Animation>();
  rec->target = groupRef;
  rec->settings.property = engine::TweenProperty::Alpha;
  rec->settings.endValue = {visible ? 1.0f : 0.0f, 0, 0};
  rec->settings.ease = engine::Ease::OutSine;
  rec->settings.independentUpdate = true;
  rec->settings.timeScale = 1;
  engine::Ref<engine::Object> goRef(go);
  rec->settings.onComplete.push_back([groupRef, goRef, visible, removeCanvasGroup] {
    if (auto* g = groupRef.get()) {
      if (auto* o = goRef.get()) o->SetActive(visible);
      if (removeCanvasGroup) engine::Object::Destroy(g);
    }
  });
  // The record stores this callback itself, so a shared pointer here would form a cycle and keep
  // the record alive.
  std::weak_ptr<Animation> weak = rec;
  rec->settings.onComplete.push_back([weak] {
    if (auto r = weak.lock()) Forget(r);
  });
  auto tw = engine::Tweens::Fade(group, rec->settings.endValue.x, duration);
  tw->SetEase(rec->settings.ease).SetUpdate(true).SetTimeScale(1);
  for (auto& fn : rec->settings.onComplete) tw->OnComplete(fn);
  // A fade killed from outside must not block the group's next fade.
  tw->OnKill([weak] {
    if (auto r = weak.lock()) Forget(r);
  });
  rec->tween = tw;
  animations.push_back(rec);
}
