#pragma once
// Starts the platform services at the end of start-up. Placeholder until the
// utility bootstrap work lands.
#include "engine/Component.h"

class VelmorUtilsInstance : public engine::Component {
 public:
  void Initialize() {}
};
