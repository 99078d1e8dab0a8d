/*
 * Plays sounds by name through pooled players, and passes on vibration and action moments.
 * OnCreated must run first, since it loads the player template and the table of clips. The
 * one-shot helpers build their settings with Flat or Placed and go through PlaySoundOnce, which
 * finds the clip, checks the repeat delay, then takes a player and tracks it. The tracked players
 * are held by Ref and can be destroyed or reused by the pool, so the list is pruned before it is
 * walked.
 */
#include "core/effects/EffectsManager.h"

#include <algorithm>

#include "core/save/GameData_v2.h"
#include "core/util/Log.h"
#include "core/util/MRandom.h"
#include "core/assets/ResourceFolder.h"
#include "core/pools/ScenePoolManager.h"
#include "core/util/VUtils.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Time.h"

TUMBLER_COMPONENT(EffectsManager);

namespace {
constexpr const char* kPlayerTemplate = "SoundsManagement/SoundInstance";

float Now(bool unscaled) { return unscaled ? engine::Time::unscaledTime() : engine::Time::time(); }
}  // namespace

void EffectsManager::OnCreated() {
  SinglentonComponent<EffectsManager>::OnCreated();
  particleEffects = ParticleEffect::CreateRegistry();
  soundInstnaceTemplate = engine::Resources::Load<SoundPlayerInstance>(kPlayerTemplate);
  if (!soundInstnaceTemplate) Log::Error(std::string("Sound player template '") + kPlayerTemplate + "' is missing");
  sounds.clear();
  soundTagPlayDelays.clear();
  soundsPlayDelays.clear();
  // "Sounds" lists the clips in load order.
  if (const engine::Json* j = engine::Resources::LoadJson("Sounds")) {
    auto clips = j->find("clips");
    if (clips != j->end() && clips->is_array()) {
      for (auto& path : *clips) {
        // Entries that are not strings or do not load are skipped, so one bad entry does not cost
        // the rest of the list.
        if (!path.is_string()) continue;
        engine::AudioClip* clip = engine::AudioClip::Load(path.get<std::string>());
        if (!clip) continue;
        if (sounds.count(clip->name)) {
          Log::Warning("Sound '" + clip->name + "' is listed twice; the first one stays");
          continue;
        }
        sounds[clip->name] = clip;
        // Zero as the last play time lets a sound with no delay play as soon as the clock has
        // passed 0.
        soundsPlayDelays[clip->name] = 0;
      }
    }
  } else {
    Log::Error("The sound list 'Sounds' is missing");
  }
  floatingIcons.clear();
  for (auto& path : ResourceFolder::List("FloatingIcons"))
    if (engine::Object* t = engine::Resources::LoadTemplate(path)) floatingIcons[t->name] = t;
}

// Returns null without a template or a pool; both play methods then give up and return null too.
SoundPlayerInstance* EffectsManager::TakePlayer() {
  if (!soundInstnaceTemplate) return nullptr;
  auto* pool = ScenePoolManager::instance();
  if (!pool) return nullptr;
  return pool->PopOrCreate<SoundPlayerInstance>(soundInstnaceTemplate.get());
}

void EffectsManager::DropDeadPlayers() {
  soundPlayerInstances.erase(std::remove_if(soundPlayerInstances.begin(), soundPlayerInstances.end(),
                                            [](const engine::Ref<SoundPlayerInstance>& r) { return !r; }),
                             soundPlayerInstances.end());
  if (musicPlayer.destroyed()) musicPlayer.reset();
}

void EffectsManager::Track(SoundPlayerInstance* player) {
  DropDeadPlayers();
  // The pool can hand out a player that is already listed. Without this check the list would grow
  // with each reuse.
  for (auto& r : soundPlayerInstances)
    if (r.get() == player) return;
  soundPlayerInstances.emplace_back(player);
}

SoundPlayerInstance* EffectsManager::PlaySoundOnce(const std::string& name, SoundPlaySettings& s, float timeDelay,
                                                   const std::string& timeDelayTag) {
  // Changes the caller's object, so pass fresh settings for each call. With localVolume 0.5, a
  // volume of 0.2 becomes 0.1, and a second call with the same object would make it 0.05.
  s.volume *= localVolume;
  auto it = sounds.find(name);
  if (it == sounds.end()) {
    Log::Error("Sound '" + name + "' not found! ");
    return nullptr;
  }
  float now = Now(s.unscaledTime);
  // The tag "null" means that the delay is counted per sound name. Any other tag is one shared
  // delay for all sounds played under it.
  bool namePath = timeDelayTag == "null";
  if (namePath) {
    // The comparison is strict, so even with a delay of 0 the same sound is refused twice at one
    // clock reading.
    if (!(now > soundsPlayDelays[name] + timeDelay)) return nullptr;
  } else {
    auto tag = soundTagPlayDelays.find(timeDelayTag);
    // A tag without an entry passes at once. With a delay of 0.25 and a last play at 10, a call at
    // 10.2 is refused and one at 10.3 passes.
    if (tag != soundTagPlayDelays.end() && !(now > tag->second + timeDelay)) return nullptr;
    soundTagPlayDelays[timeDelayTag] = now;
  }
  SoundPlayerInstance* player = TakePlayer();
  if (!player) return nullptr;
  player->PlaySoundOnce(it->second, s);
  if (namePath) soundsPlayDelays[name] = now;
  Track(player);
  return player;
}

// Has no repeat delay and does not apply localVolume, so the caller must include it in the volume,
// as PlayMusic does.
SoundPlayerInstance* EffectsManager::PlaySoundLoop(const std::string& name, const SoundPlaySettings& s, float) {
  auto it = sounds.find(name);
  if (it == sounds.end()) return nullptr;
  SoundPlayerInstance* player = TakePlayer();
  if (!player) return nullptr;
  player->PlaySoundLoop(it->second, s);
  Track(player);
  return player;
}

void EffectsManager::PlayMusic() {
  // Repeated calls do not stack the music. If no player could be taken, the Ref stays empty and
  // the next call tries again.
  if (musicPlayer) return;
  SoundPlaySettings s;
  s.pitch = 1;
  s.spatialBlend = 0;
  s.volume = localVolume * 0.04f;
  musicPlayer = PlaySoundLoop("background-music", s);
}

void EffectsManager::OnRestart() {
  // Forgets the tag delays only; the times kept per sound name stay. The players below are
  // silenced but not pushed back to the pool.
  soundTagPlayDelays = {};
  DropDeadPlayers();
  for (auto& r : soundPlayerInstances)
    if (auto* p = r.get())
      if (auto* src = p->audioSource.get()) src->Stop();
}

void EffectsManager::StopAllSoundInstances() {
  DropDeadPlayers();
  // Copy: a push may destroy a player the pool refuses.
  auto players = soundPlayerInstances;
  for (auto& r : players) {
    SoundPlayerInstance* p = r.get();
    if (!p || !p->isOut()) continue;  // already back in the pool
    p->pushed = true;
    p->Push();
  }
  DropDeadPlayers();
}

std::string EffectsManager::GetPlayerRandomScreamSoundName() {
  return VUtils::GetRandomFromList(std::vector<std::string>{"scream_0", "scream_2", "scream_3"});
}

std::string EffectsManager::GetPlayerRandomImpactSoundName() {
  return VUtils::GetRandomFromList(std::vector<std::string>{"impact_4", "impact_5", "impact_3", "impact_1"});
}

namespace {
// For sounds without a place in the world. The unscaled clock keeps their delay check moving while
// game time is slowed or stopped.
SoundPlaySettings Flat(float volume, float pitch) {
  SoundPlaySettings s;
  s.volume = volume;
  s.pitch = pitch;
  s.spatialBlend = 0;
  s.unscaledTime = true;
  return s;
}
// Leaves the spatial blend and the choice of clock at the defaults of SoundPlaySettings.
SoundPlaySettings Placed(float volume, float pitch, engine::Vec3 position) {
  SoundPlaySettings s;
  s.volume = volume;
  s.pitch = pitch;
  s.position = position;
  return s;
}
}  // namespace

void EffectsManager::PlayClickSound() {
  auto s = Flat(0.2f, MRandom::Range(0.8f, 1.2f));
  // Uses instance() instead of this object, and plays nothing when there is none.
  if (auto* m = instance()) m->PlaySoundOnce("click", s, 0, "null");
}

void EffectsManager::PlayPurchaseSound() {
  auto s = Flat(0.05f, 1);
  PlaySoundOnce("purchase", s, 0, "null");
}

void EffectsManager::Play2DSound_SlightRandom(const std::string& soundName, float volume, float pitch) {
  // Volume and pitch are varied by separate picks of up to 15 percent: a volume of 0.2 lands
  // between 0.17 and 0.23.
  auto s = Flat(volume * MRandom::Range(0.85f, 1.15f), pitch * MRandom::Range(0.85f, 1.15f));
  if (auto* m = instance()) m->PlaySoundOnce(soundName, s, 0, "null");
}

void EffectsManager::PlaySound_SlightRandom(const std::string& soundName, engine::Vec2 position, float volume) {
  auto s = Placed(volume * MRandom::Range(0.85f, 1.15f), MRandom::Range(0.85f, 1.15f), {position.x, position.y, 0});
  if (auto* m = instance()) m->PlaySoundOnce(soundName, s, 0, "null");
}

bool EffectsManager::PlayExplosionSound(engine::Vec3 position) {
  auto s = Placed(MRandom::Range(0.2f, 0.35f), MRandom::Range(0.8f, 1.2f), position);
  return PlaySoundOnce("explosion", s, 0, "null") == nullptr;
}

bool EffectsManager::PlayPlayerImpact(engine::Vec3 position) {
  auto s = Placed(MRandom::Range(0.1f, 0.3f), MRandom::Range(0.8f, 1.0f), position);
  std::string name = VUtils::GetRandomFromList(std::vector<std::string>{"impact_4", "impact_5", "impact_3", "impact_1"});
  // The clips share the tag, so a different impact sound within 0.25 seconds is refused as well.
  return PlaySoundOnce(name, s, 0.25f, "playerImpact") == nullptr;
}

bool EffectsManager::PlayBoneCrackImpact(float percent, const std::string& additionalTag, engine::Vec3 position) {
  auto s = Placed(MRandom::Range(0.1f, 0.3f) * percent, MRandom::Range(0.8f, 1.0f), position);
  // The caller's tag becomes part of the key, so each one has its own delay: "leftBoneCrack" does
  // not hold back "rightBoneCrack".
  return PlaySoundOnce("bone-crack", s, 0.25f, additionalTag + "BoneCrack") == nullptr;
}

bool EffectsManager::PlayPlayerScream(engine::Vec3 position, float volume) {
  auto s = Placed(MRandom::Range(0.1f, 0.3f) * volume, MRandom::Range(0.8f, 1.0f), position);
  std::string name = VUtils::GetRandomFromList(std::vector<std::string>{"scream_0", "scream_1", "scream_5"});
  return PlaySoundOnce(name, s, 0.5f, "playerScream") == nullptr;
}

void EffectsManager::Vibrate(engine::HapticPreset preset) {
  // Before save data exists there is no setting to read, so nothing vibrates.
  if (GameData_v2::data && GameData_v2::data->enableVibration) engine::Haptics::Play(preset);
}

void EffectsManager::ActionMomentEffect(engine::Transform* trackTarget, float camSize) {
  // Does nothing until a handler has been installed.
  if (actionMomentHandler) actionMomentHandler(trackTarget, camSize);
}

void EffectsManager::CircularSawActionMoment(engine::Transform* trackTarget, float camSize) {
  float now = engine::Time::time();
  // Lets through one effect per 10 seconds of game time: after one at 30, a call at 40 is still
  // refused and one at 40.1 passes. Slow motion stretches this wait in real time.
  if (!(now > lastCircularSawActionEffectTime + 10)) return;
  ActionMomentEffect(trackTarget, camSize);
  lastCircularSawActionEffectTime = now;
}
