#pragma once
// Boots the real game headless on a fresh data folder, with a manual clock:
// every Step advances exactly dt seconds of real time.
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "support/TempDir.h"

namespace testing_support {

class GameFixture {
 public:
  explicit GameFixture(const std::string& scene = "main_menu", const std::string& dataDir = "");
  ~GameFixture();
  GameFixture(const GameFixture&) = delete;
  GameFixture& operator=(const GameFixture&) = delete;

  bool booted() const { return booted_; }
  const std::string& bootError() const { return error_; }
  engine::Application& app() { return *app_; }
  engine::World& world() { return app_->world(); }
  engine::LogCapture& log() { return log_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  void Step(int frames = 1, float dt = 1.0f / 60.0f);
  // Ends the run like closing the game: quit handlers, then teardown.
  void Shutdown();

 private:
  engine::LogCapture log_;
  std::unique_ptr<TempDir> temp_;
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::Application> app_;
  bool booted_ = false;
  std::string error_;
};

}  // namespace testing_support
