/*
 * Records in the shared RoutineState what a suspended coroutine is waiting for; the resuming is
 * done elsewhere from those fields. Each await_suspend stores its own handle as leaf, so in a
 * nested chain the state points at the innermost routine, and then sets the wait kind with the
 * values that kind needs. A routine without a state records nothing.
 */
#include "engine/Routine.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrows the exception being handled so that the catch clauses can sort it by type.
    throw;
  } catch (const std::exception& e) {
    LogError(std::string("Exception in routine: ") + e.what());
  } catch (...) {
    LogError("Exception in routine");
  }
  // The whole chain ends, not just the routine that threw.
  if (state) state->stopRequested = true;
  continuation = nullptr;
}

namespace {
RoutineState* S(Routine::Handle h) { return h.promise().state; }
int64_t NextFrameNumber() { return Time::frameCount() + 1; }
}  // namespace

void RoutineHandle::await_suspend(Routine::Handle h) const noexcept {
  if (auto* s = S(h)) {
    s->leaf = h;
    s->wait = WaitKind::Routine;
    s->awaited = state_;
    s->frame = Time::frameCount();
  }
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  if (auto* s = S(h)) {
    s->leaf = h;
    s->wait = WaitKind::Frames;
    s->frame = NextFrameNumber();
  }
}

void WaitFrames::await_suspend(Routine::Handle h) const noexcept {
  if (auto* s = S(h)) {
    s->leaf = h;
    s->wait = WaitKind::Frames;
    // At frame 10 a count of 3 gives frame 13; a count of 1 equals NextFrame.
    s->frame = Time::frameCount() + count;
  }
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  if (auto* s = S(h)) {
    s->leaf = h;
    s->wait = WaitKind::ScaledTime;
    // At time 5.0, waiting 2 seconds sets until to 7.0. With 0 seconds that limit is already met,
    // and the next frame number stored below is the only one left.
    s->until = Time::timeAsDouble() + seconds;
    s->frame = NextFrameNumber();
  }
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
  if (auto* s = S(h)) {
    s->leaf = h;
    s->wait = WaitKind::RealTime;
    s->until = Time::realtimeSinceStartupAsDouble() + seconds;
    s->frame = NextFrameNumber();
  }
}

template <bool Invert>
void ConditionWait<Invert>::await_suspend(Routine::Handle h) noexcept {
  // Takes over the raw pointer and clears pred, so the function is freed exactly once, even when
  // there is no state to move it into.
  std::unique_ptr<std::function<bool()>> owned(pred);
  pred = nullptr;
  if (auto* s = S(h)) {
    s->leaf = h;
    s->wait = WaitKind::Condition;
    s->condition = owned ? std::move(*owned) : std::function<bool()>();
    s->invert = Invert;
    s->frame = Time::frameCount();
  }
}
// The template body is only in this file, so both variants are instantiated here for other files
// to link against.
template struct ConditionWait<false>;
template struct ConditionWait<true>;

void WaitFixedUpdate::await_suspend(Routine::Handle h) const noexcept {
  if (auto* s = S(h)) {
    s->leaf = h;
    s->wait = WaitKind::FixedUpdate;
  }
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  if (auto* s = S(h)) {
    s->leaf = h;
    s->wait = WaitKind::EndOfFrame;
  }
}

}  // namespace engine
