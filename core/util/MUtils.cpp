#include "core/util/MUtils.h"

#include <cmath>

engine::Vec2 MUtils::FromScreenToWorld(engine::Vec2 v, float camSize, float screenWidth, float screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return {};
  return {v.x / screenWidth * screenWidth / screenHeight * camSize * 2, v.y / screenHeight * camSize * 2};
}
