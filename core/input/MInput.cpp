/*
 * Answers touch, pointer and input-type questions through static methods. Init must run first: it
 * publishes the instance, fills in the UI raycast and starts the routine that refreshes the input
 * type.
 */
#include "core/input/MInput.h"

#include <algorithm>

#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"

TUMBLER_COMPONENT(MInput);

namespace {
bool g_resetHook = [] {
  engine::World::OnReset([] {
    MInput::inst = nullptr;
    MInput::uiRaycast = nullptr;
  });
  return true;
}();

// Decides before the first wait, then once a second, overwriting any override. The reference must
// outlive the routine; Init passes a static.
engine::Routine DecideEverySecond(InputType& out, InputType (*decide)()) {
  while (true) {
    out = decide();
    co_await engine::WaitSeconds(1);
  }
}
}  // namespace

void MInput::Init() {
  inst = this;
  if (!uiRaycast) uiRaycast = [](engine::Vec2 p) { return engine::EventSystem::ObjectUnder(p) != nullptr; };
  engine::Input::Install();
  StartCoroutine(DecideEverySecond(inputType_, &MInput::DecideInputType));
}

void MInput::OnDestroy() {
  // A newer instance may have taken over, and its pointer must stay.
  if (inst == this) inst = nullptr;
}

bool MInput::GetTouchByFingerId(int fingerID, engine::Touch& touch) {
  for (auto& t : engine::Input::touches()) {
    if (t.fingerId == fingerID) {
      touch = t;
      return true;
    }
  }
  // On failure the caller's touch is reset, so no stale data remains.
  touch = engine::Touch{};
  return false;
}

bool MInput::GetTouchClosestToPosition(engine::Vec2 position, engine::Touch& touch) {
  const auto& all = engine::Input::touches();
  if (all.empty()) {
    touch = engine::Touch{};
    return false;
  }
  size_t best = 0;
  float bestD = engine::Vec2::Distance(all[0].position, position);
  for (size_t i = 1; i < all.size(); ++i) {
    float d = engine::Vec2::Distance(all[i].position, position);
    // The strict comparison keeps the earlier touch on a tie.
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  touch = all[best];
  return true;
}

bool MInput::IsPointerOverUIObject() { return IsPointerOverUIObject(engine::Input::mousePosition()); }

bool MInput::IsPointerOverUIObject(engine::Vec2 position) { return uiRaycast && uiRaycast(position); }

bool MInput::IsVerySmallScreenDistance(engine::Vec2 start, engine::Vec2 end) {
  engine::Vec2 screen = engine::Input::screenSize();
  // The limit is 1% of the shorter side: on 1920x1080 it is 10.8, so a move of 10 counts as tiny
  // and 11 does not.
  return (end - start).magnitude() < std::min(screen.x, screen.y) * 0.01f;
}
