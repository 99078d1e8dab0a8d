#pragma once
// Switches parts of the level screens off for tutorial levels and for two
// groups of early levels, a few frames after the level starts (once the
// screens have set themselves up).
#include <vector>

#include "core/assets/SO_LevelInfo.h"
#include "engine/Component.h"
#include "engine/Reflect.h"

class TutorialHelper : public engine::Component {
 public:
  static constexpr int DelayFrames = 4;
  std::vector<SO_LevelInfo*> group0Levels;
  std::vector<SO_LevelInfo*> group1Levels;

  void Start() override;
  // What the delayed set-up does; public for the level's screens to run again.
  void Apply();

  static void Describe(engine::Fields<TutorialHelper> f) {
    f("group0Levels", &TutorialHelper::group0Levels)("group1Levels", &TutorialHelper::group1Levels);
  }
};
