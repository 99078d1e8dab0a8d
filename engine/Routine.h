#pragma once
// Routines: C++20 coroutines that spread work over frames. Each is owned by a
// component (Component::StartCoroutine) and ends with it. Waits:
//   co_await NextFrame();            // resumes on the next frame
//   co_await WaitFrames(n);          // after n frames
//   co_await WaitSeconds(s);         // after s seconds of scaled game time
//   co_await WaitRealSeconds(s);     // after s seconds of real time
//   co_await WaitUntil(pred);        // on the first frame pred() holds
//   co_await WaitWhile(pred);
//   co_await WaitFixedUpdate();      // after the next physics step
//   co_await WaitEndOfFrame();       // at the end of this frame
//   co_await OtherRoutine();         // runs it inline until it finishes
// Frames, scaled seconds and real seconds are separate clocks; a routine
// waiting on scaled time never fires while the time scale is 0.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Component;
struct Life;

enum class WaitKind : uint8_t { None, Frames, ScaledTime, RealTime, Condition, FixedUpdate, EndOfFrame, Routine };

struct RoutineState {
  uint64_t id = 0;
  Component* owner = nullptr;
  std::shared_ptr<Life> ownerLife;
  std::coroutine_handle<> top;
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::None;
  int64_t frame = 0;     // Frames: resume when frame count >= this
  double until = 0;      // ScaledTime / RealTime targets
  bool invert = false;   // WaitWhile
  std::function<bool()> condition;
  std::shared_ptr<RoutineState> awaited;  // WaitKind::Routine
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) {
          if (p.state) p.state->leaf = p.continuation;
          return p.continuation;
        }
        if (p.state) p.state->finished = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() {
    auto h = handle_;
    handle_ = nullptr;
    return h;
  }

  // Awaiting a routine runs it inline; the awaiting routine continues when it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->leaf = handle_;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// Handle to a started routine, for StopCoroutine and for waiting on it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const { return state_ && !state_->finished && !state_->stopRequested; }
  explicit operator bool() const { return static_cast<bool>(state_); }
  const std::shared_ptr<RoutineState>& state() const { return state_; }

  bool await_ready() const noexcept { return !running(); }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<RoutineState> state_;
};

namespace detail {
RoutineState* StateOf(Routine::Handle h);
int64_t CurrentFrame();
double CurrentScaledTime();
double CurrentRealTime();
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitFrames {
  int count = 1;
  explicit WaitFrames(int n) : count(n) {}
  bool await_ready() const noexcept { return count <= 0; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  double seconds;
  explicit WaitRealSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Condition waits. GCC 12 destroys the captures of a lambda written inside a
// co_await expression one time too many, so a predicate given inline must be
// trivially destructible (capture pointers or plain values, not shared_ptr or
// strings). A predicate that owns things goes in a named std::function first:
//   std::function<bool()> ready = [req] { return req->done(); };
//   co_await WaitUntil(ready);
template <bool Invert>
struct ConditionWait {
  std::function<bool()>* pred;
  template <typename F>
    requires(std::is_trivially_destructible_v<F> && std::is_invocable_r_v<bool, F&>)
  explicit ConditionWait(F f) : pred(new std::function<bool()>(std::move(f))) {}
  explicit ConditionWait(const std::function<bool()>& named) : pred(new std::function<bool()>(named)) {}
  ConditionWait(std::function<bool()>&&) = delete;  // a temporary: name it first
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
using WaitUntil = ConditionWait<false>;
using WaitWhile = ConditionWait<true>;

struct WaitFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace engine
