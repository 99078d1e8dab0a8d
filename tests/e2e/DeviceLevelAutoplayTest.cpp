// The device levels played by the game binary with their shipped scripts:
// the stored device is deployed through the in-game canvas's button as a
// finger would press it, and the same script without those presses loses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/GameProcess.h"
#include "e2e/LevelRecords.h"
#include "engine/Reflect.h"
#include "engine/Settings.h"
#include "support/TempDir.h"

namespace {

using testing_support::LevelRecord;
using testing_support::ReadJson;
using testing_support::RunGame;

std::string LevelId(const std::string& scene) { return LevelRecord(scene).value("internalId", ""); }

struct DeviceLevel {
  const char* scene;
  const char* device;
  const char* extraLine;  // a line the run must log, or ""
  int reward;             // a first win's pay
};

struct DeviceRun {
  testing_support::TempDir dir;
  std::string out;
  int rc = -1;
  DeviceRun(const DeviceLevel& level, const std::string& script) {
    std::filesystem::create_directories(dir.path());
    EXPECT_TRUE(engine::Settings::Open(dir / "settings.db"));
    engine::Settings::SetString("current-special-equipment", level.device);
    engine::Settings::Save();
    engine::Settings::Close();
    out = RunGame(std::string("--headless --scene ") + level.scene + " --autoplay " + script +
                      " --frames 2400 --data-dir " + dir.path().string(),
                  &rc);
  }
  int Wins(const std::string& id) { return testing_support::SavedWins(dir.path(), id); }
  int Money() { return testing_support::StoredMoney(dir.path()); }
};

// The shipped script less every press of the device button: once the run has
// started (the first press and release there), whatever touches its spot.
std::string WithoutDevicePresses(const std::string& script, const std::filesystem::path& into) {
  engine::Json j = ReadJson(script);
  engine::Json kept = engine::Json::array();
  int atTheButton = 0;
  for (auto& e : j["events"]) {
    const bool tap = e.contains("tap");
    const bool finger0 = e.value("finger", -1) == 0;
    if (tap || finger0) {
      if (atTheButton++ < 2 && !tap) kept.push_back(e);  // the run's own charge
      continue;
    }
    kept.push_back(e);
  }
  j["events"] = kept;
  std::ofstream(into) << j.dump();
  return into.string();
}

class DeviceLevelAutoplay : public ::testing::TestWithParam<DeviceLevel> {};

TEST_P(DeviceLevelAutoplay, TheScriptWinsWithItsDeviceAndLosesWithout) {
  const DeviceLevel level = GetParam();
  const std::string id = LevelId(level.scene);
  ASSERT_FALSE(id.empty()) << level.scene;
  const std::string script = std::string("tests/e2e/scripts/") + level.scene + "_win.json";

  DeviceRun win(level, script);
  ASSERT_EQ(win.rc, 0) << win.out;
  EXPECT_NE(win.out.find(std::string("Level end: ") + level.scene + " success 1 type parkour"), std::string::npos)
      << win.out;
  if (*level.extraLine) EXPECT_NE(win.out.find(level.extraLine), std::string::npos) << win.out;
  EXPECT_EQ(win.Wins(id), 1);
  EXPECT_EQ(win.Money(), level.reward);

  testing_support::TempDir scratch;
  std::filesystem::create_directories(scratch.path());
  DeviceRun without(level, WithoutDevicePresses(script, scratch / "no_device.json"));
  ASSERT_EQ(without.rc, 0) << without.out;
  EXPECT_EQ(without.out.find("success 1"), std::string::npos) << without.out;
  EXPECT_LT(without.Wins(id), 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceLevelAutoplay,
                         ::testing::Values(DeviceLevel{"level_9", "parachute", "", 1200}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
