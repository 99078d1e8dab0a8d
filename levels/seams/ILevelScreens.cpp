#include "levels/seams/ILevelScreens.h"

#include <algorithm>

#include "engine/World.h"
#include "levels/game/GameController.h"
#include "levels/seams/ILevelServices.h"

namespace {
ILevelScreens* g_screens = nullptr;
// The constant exists so that its initializer installs the reset hook at program start.
const bool g_resetHook = [] {
  engine::World::OnReset([] {
    g_screens = nullptr;
    LevelScreensStandIn& s = LevelScreensStandIn::Shared();
    // Assigns over the same object, so pointers already obtained from current() stay valid.
    s = LevelScreensStandIn{};
    ILevelScreens::isNewRecordOnWin = false;
    ILevelScreens::lastLevelFinishTime = 0;
  });
  return true;
}();
}  // namespace

ILevelScreens* ILevelScreens::current() { return g_screens ? g_screens : &LevelScreensStandIn::Shared(); }

void ILevelScreens::Register(ILevelScreens* screens) { g_screens = screens; }

void ILevelScreens::Unregister(ILevelScreens* screens) {
  if (g_screens == screens) g_screens = nullptr;
}

LevelScreensStandIn& LevelScreensStandIn::Shared() {
  static LevelScreensStandIn s;
  return s;
}

int LevelScreensStandIn::Count(const std::string& call) const {
  // Matches whole strings: "SceneTransition(true)" and "SceneTransition(false)" are counted apart,
  // and calls dropped at the list's cap are not counted.
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void LevelScreensStandIn::ShowGameplayEndScreen() {
  Note("ShowGameplayEndScreen");
  if (GameController::instance && GameController::instance->gameResult == GameResult::win)
    ILevelServices::AskForReviewAfterWin();
}

void LevelScreensStandIn::ActivateSceneTransition(bool cover, std::function<void()> done) {
  Note(cover ? "SceneTransition(true)" : "SceneTransition(false)");
  // Runs inside this call, before the ad request, so callers must be ready for it before they
  // return.
  if (done) done();
  if (!cover) ILevelServices::current()->ShowInterstitial("interstitial_default");
}
