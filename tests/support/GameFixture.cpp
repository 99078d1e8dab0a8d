#include "support/GameFixture.h"

#include "online/Network.h"

#include "engine/Files.h"

namespace testing_support {

GameFixture::GameFixture(const std::string& scene, const std::string& dataDir) {
  if (dataDir.empty()) {
    temp_ = std::make_unique<TempDir>("tumbler-game");
    dataDir_ = temp_->path();
  } else {
    dataDir_ = dataDir;
  }
  engine::AppOptions opt;
  opt.headless = true;
  opt.scene = scene;
  opt.dataDir = dataDir_.string();
  app_ = std::make_unique<engine::Application>(opt);
  booted_ = app_->Boot(&error_);
  // The shipped internet check asks an outside host; a test machine may have
  // no resolver that answers, and a lookup left hanging holds a web worker
  // long after the test. Loopback refuses at once: no internet, no waiting.
  if (booted_ && Network::inst) Network::inst->internetCheckURL = "http://127.0.0.1:9/";
}

GameFixture::~GameFixture() { Shutdown(); }

void GameFixture::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) app_->Frame(dt);
}

void GameFixture::Shutdown() {
  app_.reset();
}

}  // namespace testing_support
