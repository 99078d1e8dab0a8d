#pragma once
// Small shared helpers: random element, wrap-aware angle clamp, flag tests, paths.
#include <string>
#include <vector>

#include "core/util/MRandom.h"
#include "engine/Component.h"

class VUtils : public engine::Component {
 public:
  static inline VUtils* instance = nullptr;
  // Base address cross-promotion files are downloaded from (a setting).
  static std::string SERVER_URL();
  static std::string DATA_PATH();
  static std::string BUNDLE_ID();

  void Initialize() {}

  // Default value (with a log line) for an empty list.
  template <typename T>
  static T GetRandomFromList(const std::vector<T>& items) {
    return MRandom::GetRandom(items);
  }
  // Degrees; the range is moved by the whole turn that puts the angle within
  // 180 degrees of its middle, then the angle is clamped.
  static float ClampAngle(float angle, float min, float max);
  static bool EnumAnyInMask(int mask, int enumValues) { return (mask & enumValues) > 0; }
  static bool EnumAllInMask(int mask, int enumValues) { return mask == (mask | enumValues); }
  static bool FileExists(const std::string& path);
  void OnDestroy() override;
};
