#pragma once
// The shops in Back Alley, booted headless with the real hub, store and
// dialog; ads come from a fake service the test answers.
#include <functional>
#include <string>
#include <vector>

#include "engine/Settings.h"
#include "engine/locale/Localization.h"
#include "levels/game/Economy.h"
#include "levels/seams/ILevelServices.h"
#include "support/GameFixture.h"
#include "ui/dialog/DialogWindow.h"

namespace shop_test {

// Ads that wait for the test to answer them.
struct FakeAds : ILevelServices {
  struct Request {
    std::string placement;
    std::function<void(int)> callback;
  };
  std::vector<Request> requests;
  // False: every request is refused (never answered), as with no ad to show.
  bool take = true;
  int refused = 0;
  void ShowInterstitial(const std::string&) override {}
  bool ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> cb) override {
    if (!take) return ++refused, false;
    requests.push_back({placement, std::move(cb)});
    return true;
  }
  void ShowRewarded(const std::string& placement, std::function<void(int)> cb) override {
    ShowInterstitialWithReward(placement, std::move(cb));
  }
  void RequestReview() override {}
  // Answers the oldest request.
  void Answer(int result) {
    if (requests.empty()) return;
    auto r = std::move(requests.front());
    requests.erase(requests.begin());
    if (r.callback) r.callback(result);
  }
  FakeAds() { ILevelServices::Register(this); }
  ~FakeAds() override { ILevelServices::Unregister(this); }
};

inline DialogWindow* Dialog() { return DialogWindow::instance; }
inline bool DialogShown() { return Dialog() && Dialog()->canvasRoot && Dialog()->canvasRoot->activeSelf(); }
inline std::string DialogText() { return Dialog() && Dialog()->dialogText ? Dialog()->dialogText->text : ""; }
// Presses the dialog's second button of two (YES) or its only one.
inline void PressYes() { Dialog()->doubleButtonGroup.buttons[1].buttonComponent->onClick.Invoke(); }
inline void PressNo() { Dialog()->doubleButtonGroup.buttons[0].buttonComponent->onClick.Invoke(); }
inline void PressOk() { Dialog()->singleButtonGroup.buttons[0].buttonComponent->onClick.Invoke(); }

}  // namespace shop_test
