#pragma once
// One clip a SoundEffect may pick, with its weight and its volume and pitch.
#include "core/util/FloatValue.h"
#include "core/util/IWeightedRandomItem.h"
#include "engine/Reflect.h"
#include "engine/audio/AudioClip.h"

class ClipInfo : public IWeightedRandomItem {
 public:
  engine::AudioClip* clip = nullptr;
  float chance_ = 1;
  FloatValue volume{0.5f, 0.6f};
  FloatValue pitch{0.9f, 1.1f};

  float chance() const override { return chance_; }

  static void Describe(engine::Fields<ClipInfo> f);
};
