#pragma once
// One run of the game: the data folder and log file, the window (or none when
// headless), the World, the first scene and the frame clock.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/World.h"

namespace engine {

class Window;
class RenderSystem;

struct AppOptions {
  bool headless = false;
  std::string scene = "main_menu";
  int64_t frames = -1;       // stop after this many frames; -1 runs until quit
  bool realtime = false;     // headless frames paced to the wall clock
  bool fixedStep = false;    // every frame one fixed frame time, window or not: runs that repeat exactly
  std::string dataDir;       // empty: the default data folder
  std::string server;        // master server "host:port"; empty: the configured one
  bool dev = false;          // development environment features
  int width = 540, height = 960;
  std::string screenshot;    // PNG of the last frame written here at the end of the run
};

class Application {
 public:
  explicit Application(AppOptions options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* current() { return current_; }
  const AppOptions& options() const { return options_; }
  World& world() { return *world_; }
  Window* window() { return window_.get(); }
  RenderSystem* renderSystem() { return renderSystem_.get(); }

  // Prepares the data folder, log file and window, then loads the first
  // scene. False with a reason when something can't start.
  bool Boot(std::string* error);
  // One frame on the run's clock: fixed 1/target-fps steps headless, the
  // wall clock otherwise.
  void Frame();
  // One frame of exactly dt real seconds (tests, benchmarks).
  void Frame(float dt);
  // Frames until quit is requested or the frame budget is spent; exit code.
  int Run();
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  int64_t framesRun() const { return framesRun_; }

 private:
  void PumpEvents();
  float HeadlessDelta() const;

  static inline Application* current_ = nullptr;
  AppOptions options_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<RenderSystem> renderSystem_;
  bool quitRequested_ = false;
  int64_t framesRun_ = 0;
  double lastFrameTime_ = -1;
};

}  // namespace engine
