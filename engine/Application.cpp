/*
 * Runs one session from start to teardown. Boot must succeed before any frame, because frames use
 * the World it creates. Run then repeats Frame, which picks a time step, pumps window events and
 * advances the World by that step. A quit request or the frame budget ends the loop, and the
 * destructor takes the parts down in dependency order.
 */
#include "engine/Application.h"

#include <chrono>
#include <thread>

#include "engine/Files.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Window.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Application::Application(AppOptions options) : options_(std::move(options)) { current_ = this; }

// The World goes first because it was given a raw pointer to the render system, which in turn was
// given one to the window. The log closes after them, so lines written during teardown still reach
// the file.
Application::~Application() {
  if (world_) {
    world_->Quit();
    world_.reset();
  }
  renderSystem_.reset();
  window_.reset();
  LogCloseFile();
  if (current_ == this) current_ = nullptr;
}

bool Application::Boot(std::string* error) {
  if (!options_.dataDir.empty()) Files::SetDataDir(options_.dataDir);
  std::error_code ec;
  // DataDir() drops creation errors, so creation is repeated here to get a reason to report.
  std::filesystem::create_directories(Files::DataDir(), ec);
  if (ec) {
    if (error) *error = "can't create the data folder " + Files::DataDir().string() + ": " + ec.message();
    return false;
  }
  LogOpenFile((Files::DataDir() / "tumbler.log").string());
  world_ = std::make_unique<World>();
  // Checked before the window opens, so a mistyped scene name fails without one appearing.
  if (!world_->SceneExists(options_.scene)) {
    if (error) *error = "unknown scene '" + options_.scene + "'";
    return false;
  }
  if (!options_.headless) {
    window_ = std::make_unique<Window>();
    std::string why;
    if (!window_->Open("Tumbler", options_.width, options_.height, &why)) {
      window_.reset();
      if (error) *error = why + " (run with --headless to play without a window)";
      return false;
    }
    // Every window event reaches input: keys, mouse as finger 0, touches, gamepads.
    window_->SetEventHook([](const SDL_Event& e) {
      Input::HandleEvent(e);
      EventSystem::HandleEvent(e);  // text entry, wheel, editing keys for the UI
    });
    Input::SetScreenSize(window_->width(), window_->height());
  } else {
    Input::SetScreenSize(options_.width, options_.height);
  }
  renderSystem_ = std::make_unique<RenderSystem>(window_.get(), options_.width, options_.height);
  world_->AddSystem(renderSystem_.get());
  if (options_.dev) DebugDraw::SetAvailable(true);
  LogInfo("Data folder: " + Files::DataDir().string());
  if (!world_->LoadSceneNow(options_.scene)) {
    if (error) *error = "scene '" + options_.scene + "' failed to load";
    return false;
  }
  return true;
}

float Application::HeadlessDelta() const {
  int fps = Time::targetFrameRate();
  return 1.0f / static_cast<float>(fps > 0 ? fps : 60);
}

void Application::PumpEvents() {
  if (!window_) return;
  bool focusChanged = false, hasFocus = true;
  // Quit only sets the flag; the current frame still finishes before Run looks at it.
  if (!window_->Pump(focusChanged, hasFocus)) quitRequested_ = true;
  if (focusChanged) world_->SetFocus(hasFocus);
}

void Application::Frame(float dt) {
  PumpEvents();
  world_->Frame(dt);
  ++framesRun_;
}

void Application::Frame() {
  bool wallClock = (window_ || options_.realtime) && !options_.fixedStep;
  if (!wallClock) {
    Frame(HeadlessDelta());
    return;
  }
  double now = WallSeconds();
  int fps = Time::targetFrameRate();
  if (fps > 0 && lastFrameTime_ >= 0) {
    // At 50 fps with the last frame at 10.000 s, next is 10.020, so a call at 10.012 sleeps about
    // 8 ms. The clock is read again because a sleep can overrun and dt must include that.
    double next = lastFrameTime_ + 1.0 / fps;
    if (now < next) {
      std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
      now = WallSeconds();
    }
  }
  // The first frame has no earlier reading (lastFrameTime_ is still -1), so it takes the nominal
  // step.
  float dt = lastFrameTime_ < 0 ? HeadlessDelta() : static_cast<float>(now - lastFrameTime_);
  lastFrameTime_ = now;
  Frame(dt);
}

int Application::Run() {
  while (!quitRequested_ && (options_.frames < 0 || framesRun_ < options_.frames)) Frame();
  LogInfo("Stopped after " + std::to_string(framesRun_) + " frames");
  if (!options_.screenshot.empty() && renderSystem_) {
    if (auto err = renderSystem_->SaveScreenshot(options_.screenshot)) {
      LogError("Screenshot failed: " + *err);
      return 1;
    }
    LogInfo("Screenshot written: " + options_.screenshot);
  }
  return 0;
}

}  // namespace engine
