/*
 * Drives the effects manager through a simulated world and checks how it throttles, configures,
 * pools and stops sounds. A play request is held back by clip name or by tag, then takes a pooled
 * player, which goes back to the pool by a timer. Tests advance the clock by hand with frames,
 * because throttles and timers compare clock values and a second request in the same frame is
 * refused. Other tests cover preset sounds, vibration, the saw action moment and the weighted
 * sound component. The manager, time scale, save data and action handler are reached through
 * statics, so tear-down resets the ones the tests change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/effects/EffectsManager.h"
#include "core/save/GameData_v2.h"
#include "core/pools/ScenePoolManager.h"
#include "core/effects/SoundEffect.h"
#include "core/effects/SoundPlayerInstance.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/haptics/Haptics.h"

namespace {

using engine::Time;

// Members are built in order: the log capture comes before the world, so messages from world and
// manager set-up are caught too. The manager pointer is fetched in SetUp, once the world exists.
class EffectsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx = EffectsManager::instance();
    ASSERT_NE(fx, nullptr);
    ASSERT_TRUE(fx->soundInstnaceTemplate);
  }
  // These statics outlive a test. The handler matters most: the saw test stores a lambda that
  // refers to a local vector, which is gone by the time this runs.
  void TearDown() override {
    Time::set_timeScale(1);
    GameData_v2::data.reset();
    EffectsManager::actionMomentHandler = nullptr;
  }
  // Frames of dt until the scaled clock reaches t.
  void RunTo(double t, float dt = 0.01f) {
    while (Time::timeAsDouble() + 1e-7 < t) world.Frame(dt);
  }
  // Uses fresh settings for each request, since the manager changes the record it is given. The
  // default tag is the text "null", which sends the request down the name path. The result is null
  // when the request is throttled or the clip is missing.
  SoundPlayerInstance* Once(const std::string& name, float delay = 0, const std::string& tag = "null") {
    SoundPlaySettings s;
    return fx->PlaySoundOnce(name, s, delay, tag);
  }
  // Looks the group up with find, so counting does not create an empty group. Before the first
  // push there may be no group, which counts as 0.
  size_t Pooled() {
    auto& g = ScenePoolManager::instance()->poolManager->objects;
    auto it = g.find("SoundInstance");
    return it == g.end() ? 0 : it->second.size();
  }
  engine::LogCapture log;
  engine::World world;
  EffectsManager* fx = nullptr;
};

TEST_F(EffectsManagerTest, EveryClipTheGameAsksForIsLoaded) {
  for (const char* name :
       {"click", "purchase", "explosion", "impact_1", "impact_3", "impact_4", "impact_5", "bone-crack", "scream_0",
        "scream_1", "scream_2", "scream_3", "scream_5", "background-music", "swoosh", "ui_swoosh", "ui_smash",
        "ui_pop_1", "win_music", "lose_music", "error", "error_0", "error_1", "success_0", "success_beep_0",
        "flag_collect", "death", "glass_break", "glass_no_break", "glass_break_long", "zipline_0", "switch",
        "SlowmotionIn", "SlowmotionOut", "blood_0", "blood_1", "blood_2", "blood_3", "rifle_reload", "dry_fire",
        "equip_0"}) {
    // Stops the test on a missing name, because the next line would insert a null entry through
    // operator[] and follow it.
    ASSERT_TRUE(fx->sounds.count(name)) << name;
    EXPECT_GT(fx->sounds[name]->length(), 0) << name;
    EXPECT_EQ(fx->soundsPlayDelays[name], 0) << name;
  }
  EXPECT_TRUE(fx->soundTagPlayDelays.empty());
  // This is the lowest finite float, so the first saw action moment passes its time check however
  // early it comes.
  EXPECT_EQ(fx->lastCircularSawActionEffectTime, -3.4028235e38f);
  // The floating icons of the screens, by object name; set-up logs no error.
  for (const char* icon : {"coin", "star"}) {
    ASSERT_TRUE(fx->floatingIcons.count(icon)) << icon;
    EXPECT_EQ(fx->floatingIcons[icon]->name, icon);
  }
  // The capture began before the world was built, so this covers everything logged during set-up.
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(EffectsManagerTest, NamePathNeedsTheTimeStrictlyPastTheLastPlayPlusTheDelay) {
  // Steps of 0.25 are exact in binary, so the clock lands exactly on the limits and the strict
  // comparison can be tested without rounding.
  world.Frame(0.25f);  // scaled time 0.25
  // Within the first d seconds of the run the clip's last time is still 0.
  EXPECT_EQ(Once("click", 0.25f), nullptr);
  // With a last time of 0, 0.25 is later than 0 + 0.2 and plays, while the request above needed
  // more than 0 + 0.25.
  EXPECT_NE(Once("click", 0.2f), nullptr);
  EXPECT_EQ(fx->soundsPlayDelays["click"], 0.25f);
  // Same frame, delay 0: equal times are not later.
  EXPECT_EQ(Once("click", 0), nullptr);
  world.Frame(0.25f);  // 0.5: exactly last + 0.25
  EXPECT_EQ(Once("click", 0.25f), nullptr);
  world.Frame(0.25f);
  // The refused request at 0.5 left the last time at 0.25, so 0.75 is past the limit of 0.5.
  EXPECT_NE(Once("click", 0.25f), nullptr);
  // A throttled request writes nothing.
  EXPECT_EQ(fx->soundsPlayDelays["click"], 0.75f);
}

TEST_F(EffectsManagerTest, TagPathThrottlesByTagAloneAndRestartForgetsTags) {
  world.Frame(0.1f);
  // The delay of 100 has no effect here, because the tag has no recorded time to measure from.
  EXPECT_NE(Once("impact_1", 100, "playerImpact"), nullptr);  // a new tag always plays
  EXPECT_EQ(fx->soundTagPlayDelays["playerImpact"], 0.1f);
  EXPECT_EQ(Once("impact_3", 0.25f, "playerImpact"), nullptr);  // another clip, same tag
  EXPECT_EQ(fx->soundsPlayDelays["impact_1"], 0);              // the tag path leaves names alone
  EXPECT_NE(Once("impact_1"), nullptr);                         // and does not hold back the name path
  EXPECT_NE(Once("impact_1", 0, "other"), nullptr);             // nor the name path a tag
  world.Frame(0.2f);
  // The clock is at 0.3 and the tag last played at 0.1, so 0.35 has not been passed. The next
  // frame brings it to 0.4, which is enough.
  EXPECT_EQ(Once("impact_3", 0.25f, "playerImpact"), nullptr);
  world.Frame(0.1f);
  EXPECT_NE(Once("impact_3", 0.25f, "playerImpact"), nullptr);

  float nameTime = fx->soundsPlayDelays["impact_1"];
  // A restart clears the tag times but keeps the name times. The tag then counts as new, so a
  // request with a delay of 100 plays at once.
  fx->OnRestart();
  EXPECT_TRUE(fx->soundTagPlayDelays.empty());
  EXPECT_NE(Once("impact_4", 100, "playerImpact"), nullptr);
  EXPECT_EQ(fx->soundsPlayDelays["impact_1"], nameTime);
}

TEST_F(EffectsManagerTest, MissingClipLogsOnBothPathsAndWritesNoThrottle) {
  world.Frame(0.1f);
  EXPECT_EQ(Once("nope"), nullptr);
  EXPECT_EQ(Once("nope", 0, "someTag"), nullptr);
  // One message comes from each path: the name request and the tagged request.
  EXPECT_EQ(log.Count("Sound 'nope' not found! "), 2);
  EXPECT_FALSE(fx->soundTagPlayDelays.count("someTag"));
  EXPECT_FALSE(fx->soundsPlayDelays.count("nope"));
  SoundPlaySettings s;
  EXPECT_EQ(fx->PlaySoundLoop("nope", s), nullptr);
  EXPECT_EQ(log.Count("not found"), 2);  // loops stay quiet
}

// The settings go in by reference and the volume is tripled on each call: 0.2 becomes 0.6, then
// 1.8. A caller that reuses one record gets a louder sound each time, so it needs a fresh record
// or must set the volume again.
TEST_F(EffectsManagerTest, TheCallersRecordIsAmplifiedInPlace) {
  world.Frame(0.1f);
  SoundPlaySettings s;
  s.volume = 0.2f;
  fx->PlaySoundOnce("nope", s);
  EXPECT_FLOAT_EQ(s.volume, 0.6f);  // even when nothing plays
  fx->PlaySoundOnce("click", s);
  EXPECT_FLOAT_EQ(s.volume, 1.8f);
}

TEST_F(EffectsManagerTest, ReturnTimerIsLengthOverPitchPlusHalfASecondOnTheChosenClock) {
  const float length = fx->sounds["click"]->length();
  // Half pitch doubles the playing time, and the half second is added afterwards without being
  // stretched.
  EXPECT_FLOAT_EQ(SoundPlayerInstance::ReturnDelay(fx->sounds["click"], 0.5f), 2 * length + 0.5f);
  struct Case {
    float pitch;
    bool unscaled;
    float timeScale;
  } cases[] = {{0.5f, false, 1}, {2, false, 1}, {0.5f, false, 0.5f}, {0.5f, true, 0.5f}};
  for (auto& c : cases) {
    Time::set_timeScale(c.timeScale);
    // The frame moves the scaled clock past the last click. At an equal time the name throttle
    // would refuse the request, even with a delay of 0.
    world.Frame(0.01f);
    SoundPlaySettings s;
    s.pitch = c.pitch;
    s.unscaledTime = c.unscaled;
    SoundPlayerInstance* p = fx->PlaySoundOnce("click", s);
    ASSERT_NE(p, nullptr);
    engine::Ref<SoundPlayerInstance> ref(p);
    EXPECT_EQ(p->audioSource->pitch, c.pitch);
    // Every case is measured on the real clock. At pitch 0.5 and time scale 0.5, a scaled timer
    // takes (2 * length + 0.5) / 0.5 = 4 * length + 1 real seconds, while the unscaled one still
    // takes 2 * length + 0.5. The player must be out 0.02 s before that moment and back 0.02 s
    // after it.
    double realStart = Time::unscaledTimeAsDouble();
    // Scaled timers stretch in slow motion; real-time ones do not.
    double realDelay = (length / c.pitch + 0.5) / (c.unscaled ? 1.0 : c.timeScale);
    while (Time::unscaledTimeAsDouble() < realStart + realDelay - 0.02) world.Frame(0.01f);
    EXPECT_TRUE(ref->isOut()) << c.pitch << " " << c.unscaled << " " << c.timeScale;
    while (Time::unscaledTimeAsDouble() < realStart + realDelay + 0.02) world.Frame(0.01f);
    EXPECT_FALSE(ref->isOut()) << c.pitch << " " << c.unscaled << " " << c.timeScale;
    EXPECT_FALSE(ref->gameObject()->activeSelf());
  }
}

TEST_F(EffectsManagerTest, AStaleReturnTimerLeavesAReusedPlayerAlone) {
  world.Frame(0.1f);
  SoundPlayerInstance* p = Once("click");
  ASSERT_NE(p, nullptr);
  // Returns the player early while the timer of its click is still pending. That timer must not
  // push the player again once it serves another sound.
  p->ForcePush();
  EXPECT_FALSE(p->isOut());
  EXPECT_TRUE(p->pushed);
  world.Frame(0.01f);
  SoundPlayerInstance* q = Once("background-music");  // long clip, same pooled player
  ASSERT_EQ(q, p);
  EXPECT_FALSE(q->pushed);
  // The click's timer ends at its length plus 0.5, so waiting for the length plus 1.0 passes it.
  // The music clip must last long enough for its own timer not to end in that time.
  RunTo(Time::timeAsDouble() + fx->sounds["click"]->length() + 1.0);  // the click's timer is long past
  EXPECT_TRUE(q->isOut());
  // Reusing a pooled player does not add a second entry to the list.
  EXPECT_EQ(fx->soundPlayerInstances.size(), 1u);
}

TEST_F(EffectsManagerTest, StopAllPushesOnlyPlayersThatAreOutAndDestroyedPlayersDropOut) {
  world.Frame(0.1f);
  SoundPlayerInstance* a = Once("click");
  SoundPlayerInstance* b = Once("background-music");
  SoundPlayerInstance* c = Once("purchase");
  ASSERT_TRUE(a && b && c);
  ASSERT_EQ(fx->soundPlayerInstances.size(), 3u);
  // Waits 0.1 s beyond the click's return time. Just one pooled player is then expected, so the
  // purchase clip has to be longer than the click by more than that margin.
  RunTo(Time::timeAsDouble() + fx->sounds["click"]->length() + 0.6);
  EXPECT_FALSE(a->isOut());
  EXPECT_EQ(Pooled(), 1u);

  engine::Object::Destroy(c->gameObject());
  // Destroy takes effect with the frame, so the frame has to run before the lists are checked.
  world.Frame(0.01f);
  fx->StopAllSoundInstances();
  EXPECT_EQ(fx->soundPlayerInstances.size(), 2u);  // the destroyed one is gone
  EXPECT_EQ(Pooled(), 2u);                         // a pushed once, b now; never twice
  EXPECT_TRUE(b->pushed);
  // Both remaining players are already in the pool, so a second stop must leave the count at 2.
  fx->StopAllSoundInstances();
  EXPECT_EQ(Pooled(), 2u);

  // A player destroyed while pooled leaves the pool as well.
  engine::Object::Destroy(a->gameObject());
  world.Frame(0.01f);
  EXPECT_EQ(Pooled(), 1u);
  // With the other pooled player destroyed, b is the one left to hand out.
  EXPECT_EQ(Once("error"), b);
}

TEST_F(EffectsManagerTest, RestartStopsSourcesButLeavesPlayersOutForTheirTimers) {
  world.Frame(0.1f);
  SoundPlayerInstance* p = Once("background-music");
  ASSERT_NE(p, nullptr);
  world.Frame(0.01f);
  EXPECT_EQ(p->audioSource->voiceCount(), 1);
  // Stopping the source and returning the player are separate steps. After a restart the player is
  // silent but still out, and its pending timer is what brings it back to the pool.
  fx->OnRestart();
  EXPECT_EQ(p->audioSource->voiceCount(), 0);
  EXPECT_TRUE(p->isOut());
}

TEST_F(EffectsManagerTest, MusicStartsOnceAsAQuietFlatLoop) {
  // The second call must find the music already running. One player in the list shows that no
  // second loop was started.
  fx->PlayMusic();
  fx->PlayMusic();
  ASSERT_TRUE(fx->musicPlayer);
  EXPECT_EQ(fx->soundPlayerInstances.size(), 1u);
  auto* src = fx->musicPlayer->audioSource.get();
  EXPECT_TRUE(src->loop);
  EXPECT_FLOAT_EQ(src->volume, 0.12f);
  EXPECT_EQ(src->spatialBlend, 0);
  EXPECT_EQ(src->clip, fx->sounds["background-music"]);
  RunTo(60);
  EXPECT_TRUE(fx->musicPlayer->isOut());  // loops never return by timer
}

// Each row plays one preset and gives the ranges its source must fall in. The volumes include the
// tripling: the swoosh at 0.5 has a factor of 0.85 to 1.15, so 0.5 * 3 gives 1.275 to 1.725, and
// its pitch of 2 gives 1.7 to 2.3. The bone crack at 0.5 and the scream at 2 scale the impact
// range of 0.3 to 0.9 by their argument.
TEST_F(EffectsManagerTest, PresetSoundsUseTheirClipsVolumesPitchesPlacesAndClocks) {
  Time::set_timeScale(0.5f);
  // Were the two clocks equal, the recorded time could not show which one a preset used.
  world.Frame(0.2f);  // scaled 0.1, real 0.2: the two clocks differ
  struct Case {
    const char* what;
    std::function<void()> play;
    const char* clip;  // name path, or null
    const char* tag;   // tag path, or null
    float volLo, volHi, pitchLo, pitchHi, blend;
    bool unscaled;
  };
  const engine::Vec3 at{3, 4, 0};
  Case cases[] = {
      {"click", [] { EffectsManager::PlayClickSound(); }, "click", nullptr, 0.6f, 0.6f, 0.8f, 1.2f, 0, true},
      {"purchase", [&] { fx->PlayPurchaseSound(); }, "purchase", nullptr, 0.15f, 0.15f, 1, 1, 0, true},
      {"2D", [] { EffectsManager::Play2DSound_SlightRandom("swoosh", 0.5f, 2); }, "swoosh", nullptr, 1.275f, 1.725f,
       1.7f, 2.3f, 0, true},
      {"placed", [] { EffectsManager::PlaySound_SlightRandom("glass_break", {3, 4}, 0.4f); }, "glass_break", nullptr,
       1.02f, 1.38f, 0.85f, 1.15f, 1, false},
      {"explosion", [&] { EXPECT_FALSE(fx->PlayExplosionSound(at)); }, "explosion", nullptr, 0.6f, 1.05f, 0.8f, 1.2f,
       1, false},
      {"impact", [&] { EXPECT_FALSE(fx->PlayPlayerImpact(at)); }, nullptr, "playerImpact", 0.3f, 0.9f, 0.8f, 1, 1,
       false},
      {"bone", [&] { EXPECT_FALSE(fx->PlayBoneCrackImpact(0.5f, "arm", at)); }, nullptr, "armBoneCrack", 0.15f,
       0.45f, 0.8f, 1, 1, false},
      {"scream", [&] { EXPECT_FALSE(fx->PlayPlayerScream(at, 2)); }, nullptr, "playerScream", 0.6f, 1.8f, 0.8f, 1, 1,
       false},
  };
  for (auto& c : cases) {
    // No frame runs between the rows, so no timer returns a player. Each play therefore adds a new
    // one, and it is the last in the list.
    size_t before = fx->soundPlayerInstances.size();
    c.play();
    ASSERT_EQ(fx->soundPlayerInstances.size(), before + 1) << c.what;
    SoundPlayerInstance* p = fx->soundPlayerInstances.back().get();
    auto* src = p->audioSource.get();
    EXPECT_GE(src->volume, c.volLo - 1e-5f) << c.what;
    EXPECT_LE(src->volume, c.volHi + 1e-5f) << c.what;
    EXPECT_GE(src->pitch, c.pitchLo - 1e-5f) << c.what;
    EXPECT_LE(src->pitch, c.pitchHi + 1e-5f) << c.what;
    EXPECT_EQ(src->spatialBlend, c.blend) << c.what;
    EXPECT_EQ(src->minDistance, 15) << c.what;
    EXPECT_EQ(src->maxDistance, 40) << c.what;
    EXPECT_EQ(src->rolloffMode, engine::AudioRolloffMode::Linear) << c.what;
    if (c.blend > 0) {
      EXPECT_EQ(p->transform()->position(), at) << c.what;
    }
    float clock = c.unscaled ? Time::unscaledTime() : Time::time();
    // The clock has not moved since the play, so the recorded time must equal the current one
    // exactly.
    if (c.clip) EXPECT_EQ(fx->soundsPlayDelays[c.clip], clock) << c.what;
    if (c.tag) EXPECT_EQ(fx->soundTagPlayDelays[c.tag], clock) << c.what;
  }
  // The flag presets say true when nothing played.
  EXPECT_TRUE(fx->PlayPlayerImpact(at));
  // Still the same frame, so the tag used in the table holds these repeats back.
  EXPECT_TRUE(fx->PlayPlayerScream(at, 1));
  EXPECT_TRUE(fx->PlayBoneCrackImpact(1, "arm", at));
  // The bone name is part of the tag, so "leg" has its own throttle and plays while "arm" is
  // refused.
  EXPECT_FALSE(fx->PlayBoneCrackImpact(1, "leg", at));
}

TEST_F(EffectsManagerTest, RandomNamesComeFromTheirLists) {
  // Checks that no draw leaves the list. It does not require each name to turn up, so it cannot
  // fail by chance.
  for (int i = 0; i < 50; ++i) {
    std::string s = EffectsManager::GetPlayerRandomScreamSoundName();
    EXPECT_TRUE(s == "scream_0" || s == "scream_2" || s == "scream_3") << s;
    std::string m = EffectsManager::GetPlayerRandomImpactSoundName();
    EXPECT_TRUE(m == "impact_4" || m == "impact_5" || m == "impact_3" || m == "impact_1") << m;
  }
}

TEST_F(EffectsManagerTest, VibrationFollowsTheSaveDocumentAndEachPresetHasAPattern) {
  GameData_v2::data = std::make_unique<GameDataContainer>();
  // The request count is static and may already hold requests from other tests, so only the
  // difference is compared.
  int before = engine::Haptics::requestCount();
  EffectsManager::Vibrate(engine::HapticPreset::HeavyImpact);
  EXPECT_EQ(engine::Haptics::requestCount(), before + 1);
  EXPECT_EQ(engine::Haptics::lastPreset(), engine::HapticPreset::HeavyImpact);
  GameData_v2::data->enableVibration = false;
  EffectsManager::Vibrate(engine::HapticPreset::LightImpact);
  EXPECT_EQ(engine::Haptics::requestCount(), before + 1);
  EXPECT_FALSE(log.Contains("[E]"));

  // Strength grows from light to heavy; every preset is short and felt.
  using P = engine::HapticPreset;
  // Adds both motor strengths, so presets are ranked by their total and not by one motor.
  auto strength = [](P p) {
    auto r = engine::Haptics::PatternOf(p);
    return int(r.lowFrequency) + int(r.highFrequency);
  };
  EXPECT_LT(strength(P::LightImpact), strength(P::MediumImpact));
  EXPECT_LT(strength(P::MediumImpact), strength(P::HeavyImpact));
  for (P p : {P::LightImpact, P::MediumImpact, P::HeavyImpact, P::RigidImpact, P::SoftImpact}) {
    auto r = engine::Haptics::PatternOf(p);
    EXPECT_GT(r.durationMs, 0u);
    EXPECT_LE(r.durationMs, 200u);
    EXPECT_EQ(engine::Haptics::Play(p), 0);  // no gamepad here: nothing, and no error
  }
}

// The first call is at 0.5. At 5 only 4.5 s have passed and the call is dropped, and at 10.75 the
// gap is 10.25 s, so it goes through. The sizes 3 and 4 show that the refused call never reached
// the handler.
TEST_F(EffectsManagerTest, SawActionMomentRunsAtMostOncePerTenScaledSeconds) {
  std::vector<float> sizes;
  EffectsManager::actionMomentHandler = [&](engine::Transform*, float size) { sizes.push_back(size); };
  world.Frame(0.5f);
  fx->CircularSawActionMoment(nullptr, 3);
  RunTo(5, 0.25f);
  fx->CircularSawActionMoment(nullptr, 3);
  EXPECT_EQ(sizes.size(), 1u);
  RunTo(10.75, 0.25f);
  fx->CircularSawActionMoment(nullptr, 4);
  EXPECT_EQ(sizes, (std::vector<float>{3, 4}));
}

TEST_F(EffectsManagerTest, SoundEffectPlaysAWeightedPickWithItsOwnVolumeAndPitch) {
  engine::Object* o = engine::Object::Create("Speaker");
  // The object stays inactive while it is put together. Otherwise the component could be enabled,
  // and try to play, before it has a source and clips.
  o->SetActive(false);
  auto* src = o->AddComponent<engine::AudioSource>();
  src->playOnAwake = false;
  auto* se = o->AddComponent<SoundEffect>();
  se->audioSource = src;
  ClipInfo never;
  never.clip = fx->sounds["error"];
  // A weight of 0 rules this clip out, so the pick is certain despite being random, and the long
  // clip is the one that sounds.
  never.chance_ = 0;
  ClipInfo always;
  always.clip = fx->sounds["background-music"];
  se->clips = {never, always};
  o->SetActive(true);  // playOnEnable
  EXPECT_EQ(src->voiceCount(), 1);
  EXPECT_GE(src->volume, 0.5f);
  EXPECT_LE(src->volume, 0.6f);
  EXPECT_GE(src->pitch, 0.9f);
  EXPECT_LE(src->pitch, 1.1f);
  // A fresh value replaces the default range, so the constant gives exactly 0.25 and not a random
  // volume from 0.5 to 0.6.
  se->clips[1].volume = FloatValue();
  se->clips[1].volume.constant = 0.25f;
  se->Play();
  EXPECT_EQ(src->volume, 0.25f);
  // Playing again adds a voice and does not cut off the first, which is still sounding because the
  // clip is long.
  EXPECT_EQ(src->voiceCount(), 2);
}

}  // namespace
