#pragma once
// Last step of start-up: publishes the utility managers and starts the
// platform services in a fixed order. Services that live in higher layers
// (overlay, review, analytics, sign-in, ads) plug in through `services`.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class VUtils;
class IPManager;
class JSONManager;

class VelmorUtilsInstance : public engine::Component {
 public:
  static inline VelmorUtilsInstance* instance = nullptr;

  engine::Ref<VUtils> utilsManager;
  engine::Ref<IPManager> ipManager;
  engine::Ref<JSONManager> jsonManager;

  // Start-up hooks of services owned by higher layers; an empty hook is skipped.
  struct Services {
    std::function<void()> overlayUIInit;
    // Asynchronous: reports an error text, or empty on success, on the main thread.
    std::function<void(std::function<void(const std::string& error)>)> onlineServicesInit;
    std::function<void()> reviewManagerInit;
    std::function<void()> analyticsInit;
    std::function<void()> googleInit;
    std::function<void()> adManagerInit;
  };
  static Services& services();

  void Initialize();
  void OnDestroy() override;
};
