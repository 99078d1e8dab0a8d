/*
 * Tests sound at several levels: mixing of sample buffers, loading of clips, opening of a device,
 * and sources placed in a world. The mixer tests start voices on constant samples, give them gains
 * and pitch with Set and carry them forward with Mix, so an expected output is just sample times
 * gain. The source tests check the computed gain and the number of voices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

using namespace engine;

namespace {

std::shared_ptr<ClipData> Constant(int frames, float value, int rate = 44100) {
  auto d = std::make_shared<ClipData>();
  d->rate = rate;
  d->samples.assign(static_cast<size_t>(frames) * 2, value);
  return d;
}

// Returns the number of the Mix call after which no voice was left. It gives up with -1 after 9999
// calls, so a voice that never ends can't hang the test.
int BlocksUntilSilent(AudioMixer& m, int block) {
  std::vector<float> out(static_cast<size_t>(block) * 2);
  for (int i = 1; i < 10000; ++i) {
    m.Mix(out.data(), block);
    if (m.voiceCount() == 0) return i;
  }
  return -1;
}

TEST(AudioMixer, PitchChangesSpeedAndLength) {
  struct Case {
    float pitch;
    int blocks;
  } cases[] = {{1, 10}, {2, 5}, {0.5f, 20}};
  // The clip has 4410 frames and each block 441, so pitch 1 takes 10 blocks. Pitch 2 uses the
  // samples up twice as fast, in 5, and pitch 0.5 takes 20.
  for (auto& c : cases) {
    AudioMixer m(44100);
    auto id = m.Start(Constant(4410, 0.5f), false);
    m.Set(id, 1, 1, c.pitch);
    EXPECT_EQ(BlocksUntilSilent(m, 441), c.blocks) << "pitch " << c.pitch;
  }
}

TEST(AudioMixer, AVoiceIsSilentUntilSetUpAndLoopsUntilStopped) {
  AudioMixer m(44100);
  auto id = m.Start(Constant(100, 0.5f), true);
  std::vector<float> out(2 * 256);
  m.Mix(out.data(), 256);
  for (float v : out) ASSERT_EQ(v, 0);
  m.Set(id, 0.5f, 1.0f, 1);
  m.Mix(out.data(), 256);
  // Indexes 510 and 511 are the two channels of the last frame, where the new gains are fully
  // reached: 0.5 * 0.5 and 0.5 * 1.
  EXPECT_FLOAT_EQ(out[510], 0.25f);
  EXPECT_FLOAT_EQ(out[511], 0.5f);
  // This mixes 12800 frames from a clip of 100, so the voice has to wrap many times to be still
  // playing.
  for (int i = 0; i < 50; ++i) m.Mix(out.data(), 256);
  EXPECT_TRUE(m.Playing(id));
  m.Stop(id);
  EXPECT_FALSE(m.Playing(id));
  m.Mix(out.data(), 256);
  EXPECT_EQ(out[0], 0);
}

TEST(AudioMixer, GainChangesRampAcrossABufferAndTheSumIsClamped) {
  AudioMixer m(44100);
  auto a = m.Start(Constant(44100, 0.8f), false);
  m.Set(a, 1, 1, 1);
  std::vector<float> out(2 * 100);
  m.Mix(out.data(), 100);
  // The drop to 0 is spread over the next buffer, because a sudden jump would be heard as a click.
  // Index 198 is the first channel of the last frame.
  m.Set(a, 0, 0, 1);
  m.Mix(out.data(), 100);
  EXPECT_GT(out[0], 0.7f);  // starts near the old gain
  EXPECT_NEAR(out[198], 0, 0.01f);
  auto b = m.Start(Constant(44100, 0.8f), false);
  m.Set(a, 1, 1, 1);
  m.Set(b, 1, 1, 1);
  m.Mix(out.data(), 100);
  // The first Mix ramps both gains up; in the second both are full, and 0.8 + 0.8 = 1.6 is clamped
  // to 1.
  m.Mix(out.data(), 100);
  EXPECT_FLOAT_EQ(out[100], 1.0f);
}

TEST(AudioClip, LoadsByPathWithItsLengthAndRefusesBadPaths) {
  LogCapture log;
  AudioClip* click = AudioClip::Load("sounds/click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->name, "click");
  EXPECT_GT(click->length(), 0.01f);
  EXPECT_LT(click->length(), 0.2f);
  EXPECT_FLOAT_EQ(click->length(), static_cast<float>(click->samples()) / click->frequency());
  EXPECT_EQ(AudioClip::Load("sounds/click"), click);  // cached
  EXPECT_EQ(AudioClip::Load("sounds/no_such_sound"), nullptr);
  EXPECT_TRUE(log.Contains("Sound file 'sounds/no_such_sound' not found"));
  // A path that climbs out of the sound folder is refused with its own message, unlike a sound
  // that is merely absent.
  EXPECT_EQ(AudioClip::Load("../etc/passwd"), nullptr);
  EXPECT_TRUE(log.Contains("Bad sound path"));
  auto all = AudioClip::LoadFolder("sounds");
  EXPECT_GE(all.size(), 40u);
}

TEST(AudioDevice, AMissingDeviceIsALogLineAndTheDummyDriverTakesOver) {
  LogCapture log;
  AudioDevice::Close();
  // Opening still succeeds with an unknown driver name, because it falls back to the dummy driver.
  EXPECT_TRUE(AudioDevice::Open("no_such_driver"));
  EXPECT_TRUE(log.Contains("No audio device"));
  EXPECT_EQ(AudioDevice::driverName(), "dummy");
  AudioDevice::Close();
  EXPECT_TRUE(AudioDevice::Open());
  EXPECT_EQ(AudioDevice::driverName(), "dummy");  // no window: headless
}

class AudioSourceTest : public ::testing::Test {
 protected:
  World world;
};

TEST_F(AudioSourceTest, PositionalShareFadesLinearlyBetweenMinAndMaxDistance) {
  Object* listener = Object::Create("Listener");
  listener->AddComponent<AudioListener>();
  Object* o = Object::Create("Source");
  auto* src = o->AddComponent<AudioSource>();
  src->rolloffMode = AudioRolloffMode::Linear;
  src->minDistance = 15;
  src->maxDistance = 40;
  src->volume = 0.8f;
  // At 27.5 the share is (40 - 27.5) / 25 = 0.5, so the gain is 0.8 * 0.5 = 0.4. A blend of 0.5
  // averages that with the full 0.8 and gives 0.6; a blend of 0 ignores distance.
  struct Case {
    float distance, blend, gain;
  } cases[] = {{10, 1, 0.8f}, {15, 1, 0.8f}, {27.5f, 1, 0.4f}, {40, 1, 0}, {60, 1, 0},
               {27.5f, 0.5f, 0.6f}, {60, 0, 0.8f}};
  Vec3 at = AudioListener::current()->transform()->position();
  for (auto& c : cases) {
    o->transform()->set_position({0, c.distance, 0});
    src->spatialBlend = c.blend;
    EXPECT_NEAR(src->GainAt(&at), c.gain, 1e-5) << c.distance << " " << c.blend;
  }
  src->mute = true;
  EXPECT_EQ(src->GainAt(&at), 0);
}

TEST_F(AudioSourceTest, PlayStopAndOneShotsFollowTheSource) {
  AudioClip* music = AudioClip::Load("sounds/background-music");
  ASSERT_NE(music, nullptr);
  Object* o = Object::Create("Source");
  auto* src = o->AddComponent<AudioSource>();
  src->clip = music;
  src->loop = true;
  src->Play();
  // A one-shot gets a voice of its own beside the one from Play, hence the count of 2, and Stop
  // ends both.
  src->PlayOneShot(music, 0.5f);
  world.Frame(0.016f);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->voiceCount(), 2);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->voiceCount(), 0);
  src->PlayOneShot(music);
  o->SetActive(false);  // a disabled source falls silent
  EXPECT_EQ(src->voiceCount(), 0);
}

}  // namespace
