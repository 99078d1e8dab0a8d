/*
 * Runs a pooled audio player from request to return. A one-shot schedules its own push from clip
 * length and pitch, while a loop stays out until someone calls Push or ForcePush. The out_ flag
 * allows one push per hand-out, token_ ties a timer to the play that set it, and pushed disarms
 * timers after a forced return.
 */
#include "core/effects/SoundPlayerInstance.h"

#include "core/routines/MCFuncExt.h"
#include "core/pools/ScenePoolManager.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

TUMBLER_COMPONENT(SoundPlayerInstance);

void SoundPlayerInstance::Describe(engine::Fields<SoundPlayerInstance> f) {
  f("audioSource", &SoundPlayerInstance::audioSource)("pushed", &SoundPlayerInstance::pushed);
}

float SoundPlayerInstance::ReturnDelay(const engine::AudioClip* clip, float pitch) {
  // A 2 second clip at pitch 2 gives 1.5 seconds; a null clip counts as length 0 and gives 0.5.
  float len = clip ? clip->length() : 0.0f;
  // Pitch is positive by contract; a bad one must not make the timer endless.
  return (pitch > 0 ? len / pitch : len) + 0.5f;
}

void SoundPlayerInstance::PlaySoundOnce(engine::AudioClip* clip, const SoundPlaySettings& s) {
  pushed = false;
  out_ = true;
  uint64_t token = ++token_;
  transform()->set_position(s.position);
  if (auto* src = audioSource.get()) {
    src->loop = false;
    src->volume = s.volume;
    src->pitch = s.pitch;
    src->PlayOneShot(clip);
    src->spatialBlend = s.spatialBlend;
    src->rolloffMode = engine::AudioRolloffMode::Linear;
    src->minDistance = s.minDistance;
    src->maxDistance = s.maxDistance;
  }
  float delay = ReturnDelay(clip, s.pitch);
  // The handle reads as null once the player is destroyed, which the callback checks before
  // touching it.
  engine::Ref<SoundPlayerInstance> self(this);
  auto back = [self, token] {
    SoundPlayerInstance* p = self.get();
    if (!p || p->pushed || p->token_ != token) return;
    p->Push();
  };
  // The timer lives on the player, not on the shared host that a level exit
  // stops: whatever sounds at the exit still goes back to the pool.
  if (s.unscaledTime) MCFuncExt::WaitRealtime(this, back, delay);
  else MCFuncExt::Wait(this, back, delay);
}

void SoundPlayerInstance::PlaySoundLoop(engine::AudioClip* clip, const SoundPlaySettings& s) {
  pushed = false;
  out_ = true;
  // A loop sets no timer, but the new token disarms one left by an earlier one-shot, which would
  // otherwise cut the loop off.
  ++token_;
  if (auto* src = audioSource.get()) {
    src->loop = true;
    src->volume = s.volume;
    src->pitch = s.pitch;
    src->clip = clip;
    src->spatialBlend = s.spatialBlend;
    src->rolloffMode = engine::AudioRolloffMode::Linear;
    src->minDistance = s.minDistance;
    src->maxDistance = s.maxDistance;
    src->Play();
  }
}

void SoundPlayerInstance::ForcePush() {
  pushed = true;
  Push();
}

void SoundPlayerInstance::Create() {
  ScenePoolObject::Create();
  // Push closed this gate on the last return; unless it reopens here, a reused player's next push
  // could be refused.
  out_ = true;
}

void SoundPlayerInstance::OnPush() {
  if (auto* src = audioSource.get()) src->Stop();
  ScenePoolObject::OnPush();
}

void SoundPlayerInstance::Push() {
  if (!out_) return;
  // Cleared before the base call, so a second push arriving during it is refused.
  out_ = false;
  ++token_;
  ScenePoolObject::Push();
}

void SoundPlayerInstance::OnDestroy() {
  // Only a player waiting in the pool has entries to remove there.
  if (out_) return;
  auto* pool = ScenePoolManager::InstanceIfExist();
  if (!pool || !pool->poolManager) return;
  auto& groups = pool->poolManager->objects;
  if (auto it = groups.find(Group()); it != groups.end()) {
    std::erase(it->second, static_cast<ScenePoolObject*>(this));
    if (it->second.empty()) groups.erase(it);
  }
  pool->poolManager->RemoveFromCache(this, typeid(*this));
}
