/*
 * Checks when coroutines resume, which clock they follow and what ends them. A routine started on
 * a host runs immediately up to its first wait, then world frames move it on. The sample routines
 * report progress through references to locals of the test, so those locals must outlive every
 * resume. Later tests cover stopping, inactive or destroyed hosts, and waits on conditions.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/World.h"

using namespace engine;

namespace {

class Host : public Component {};

Routine Steps(std::vector<std::string>& log) {
  log.push_back("start");
  co_await NextFrame();
  log.push_back("frame");
  co_await WaitFrames(2);
  log.push_back("frames2");
}

Routine Scaled(bool& done, double s) {
  co_await WaitSeconds(s);
  done = true;
}

Routine Real(bool& done, double s) {
  co_await WaitRealSeconds(s);
  done = true;
}

Routine Child(std::vector<std::string>& log) {
  log.push_back("child-a");
  co_await NextFrame();
  log.push_back("child-b");
}

Routine Parent(std::vector<std::string>& log) {
  log.push_back("parent-a");
  // Awaiting a child runs it up to its own first wait, and the parent goes on once the child has
  // finished.
  co_await Child(log);
  log.push_back("parent-b");
}

Routine Forever(int& ticks) {
  for (;;) {
    // Counts the immediate first run as well as every resumed frame.
    ++ticks;
    co_await NextFrame();
  }
}

class Routines : public ::testing::Test {
 protected:
  World world;
  // Declared after world because members initialise in order, and creating the object needs a live
  // world.
  Host* host = Object::Create("host")->AddComponent<Host>();
};

TEST_F(Routines, RunAtOnceToFirstWaitThenByFrames) {
  std::vector<std::string> log;
  host->StartCoroutine(Steps(log));
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  world.Frame(0.016f);
  EXPECT_EQ(log.size(), 2u);
  // WaitFrames(2) began in the previous frame, so this one passes without a log entry and the next
  // resumes the routine.
  world.Frame(0.016f);
  EXPECT_EQ(log.size(), 2u);
  world.Frame(0.016f);
  EXPECT_EQ(log.back(), "frames2");
}

TEST_F(Routines, ZeroSecondsResumesNextFrame) {
  bool done = false;
  host->StartCoroutine(Scaled(done, 0));
  // Even a zero wait suspends; it does not complete inside StartCoroutine.
  EXPECT_FALSE(done);
  world.Frame(0.016f);
  EXPECT_TRUE(done);
}

TEST_F(Routines, ScaledAndRealClocksStaySeparate) {
  bool scaled = false, real = false;
  host->StartCoroutine(Scaled(scaled, 0.5));
  host->StartCoroutine(Real(real, 0.5));
  Time::set_timeScale(0);
  for (int i = 0; i < 40; ++i) world.Frame(0.025f);  // 1 s of real time
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  Time::set_timeScale(0.5f);
  for (int i = 0; i < 39; ++i) world.Frame(0.025f);  // 0.4875 s scaled
  EXPECT_FALSE(scaled);
  // The 40th frame lands on 0.5 s exactly, where rounding could decide; a second one brings it to
  // 0.5125 s, clearly past the wait.
  world.Frame(0.025f);
  world.Frame(0.025f);
  EXPECT_TRUE(scaled);
}

TEST_F(Routines, NestedRoutinesRunInline) {
  std::vector<std::string> log;
  host->StartCoroutine(Parent(log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent-a", "child-a"}));
  world.Frame(0.016f);
  // The child's end and the parent's continuation fall in the same frame, with no extra frame for
  // the return.
  EXPECT_EQ(log, (std::vector<std::string>{"parent-a", "child-a", "child-b", "parent-b"}));
}

TEST_F(Routines, EndWithTheirHost) {
  int ticks = 0;
  host->StartCoroutine(Forever(ticks));
  world.Frame(0.016f);
  EXPECT_EQ(ticks, 2);
  host->gameObject()->SetActive(false);
  world.Frame(0.016f);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(world.routineCount(), 0u);

  // Reactivating the host does not revive the ended routine, so a new one is started with its own
  // counter.
  host->gameObject()->SetActive(true);
  int ticks2 = 0;
  host->StartCoroutine(Forever(ticks2));
  Object::Destroy(host->gameObject());
  world.Frame(0.016f);  // the routine still runs in the frame of the destroy call
  world.Frame(0.016f);
  // One tick at the start and one in the destroy frame; the frame after adds none.
  EXPECT_EQ(ticks2, 2);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(Routines, StopAndRefuseOnInactive) {
  int ticks = 0;
  auto h = host->StartCoroutine(Forever(ticks));
  host->StopCoroutine(h);
  world.Frame(0.016f);
  // The single tick comes from the immediate run before the stop.
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(h.running());
  host->gameObject()->SetActive(false);
  // An inactive host refuses the routine, and the returned handle tests false.
  EXPECT_FALSE(host->StartCoroutine(Forever(ticks)));
}

}  // namespace

namespace {

struct Flag {
  bool set = false;
};

Routine WaitOnShared(std::shared_ptr<Flag> flag, int& done) {
  // A predicate that owns things is named before the wait.
  std::function<bool()> isSet = [flag] { return flag->set; };
  co_await WaitUntil(isSet);
  ++done;
  co_await WaitWhile(isSet);
  ++done;
}

Routine WaitOnPointer(const Flag* flag, int& done) {
  // Captures a bare pointer, so the flag must outlive the wait.
  co_await WaitUntil([flag] { return flag->set; });
  ++done;
}

TEST_F(Routines, ConditionWaitsOwnTheirCapturedState) {
  int done = 0;
  auto flag = std::make_shared<Flag>();
  host->StartCoroutine(WaitOnShared(flag, done));
  world.Frame(0.016f);
  EXPECT_EQ(done, 0);
  flag->set = true;
  world.Frame(0.016f);
  EXPECT_EQ(done, 1);
  // Clearing the flag ends the second wait, which holds for as long as the predicate is true.
  flag->set = false;
  world.Frame(0.016f);
  EXPECT_EQ(done, 2);
  world.Frame(0.016f);
  // Only the test's own pointer is left, so the parameter and the copies captured by the predicate
  // have been released.
  EXPECT_EQ(flag.use_count(), 1);  // the routine's copies are gone

  Flag plain;
  int done2 = 0;
  host->StartCoroutine(WaitOnPointer(&plain, done2));
  plain.set = true;
  world.Frame(0.016f);
  EXPECT_EQ(done2, 1);
}

}  // namespace
