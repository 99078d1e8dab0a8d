/*
 * Supplies the game's fixed paths and identifier, a file test and an angle clamp that understands
 * full turns.
 */
#include "core/util/VUtils.h"

#include <cmath>
#include <filesystem>

#include "engine/Files.h"
#include "engine/Registry.h"
#include "engine/Settings.h"

TUMBLER_COMPONENT(VUtils);

std::string VUtils::SERVER_URL() { return "file://" + engine::Files::ContentDir().string() + "/promo"; }

std::string VUtils::DATA_PATH() { return engine::Files::DataDir().string() + "/"; }

std::string VUtils::BUNDLE_ID() { return "com.tumbler.game"; }

float VUtils::ClampAngle(float angle, float min, float max) {
  float mid = (min + max) * 0.5f;
  // Whole turns between the angle and the range: for 350 in -30..30, n is 1, the range becomes
  // 330..390 and 350 is kept.
  float n = std::floor((angle - (mid - 180.0f)) / 360.0f);
  // An infinite or NaN angle gives no usable turn count, so the range stays put.
  float offset = std::isfinite(n) ? 360.0f * n : 0.0f;
  float lo = min + offset, hi = max + offset;
  if (angle < lo) return lo;
  if (angle > hi) return hi;
  return angle;
}

bool VUtils::FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void VUtils::OnDestroy() {
  if (instance == this) instance = nullptr;
}
