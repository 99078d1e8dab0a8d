#include "online/services/LocalReviewService.h"

#include <mutex>

#include "core/util/Log.h"
#include "engine/Application.h"
#include "online/services/RatingPanel.h"

namespace {
std::mutex& ServiceMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<IReviewService>& Slot() {
  static std::unique_ptr<IReviewService> service;
  return service;
}
}  // namespace

IReviewService& IReviewService::Current() {
  std::lock_guard lock(ServiceMutex());
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<LocalReviewService>(LocalServicesSettings::Current());
  return *slot;
}

void IReviewService::SetCurrent(std::unique_ptr<IReviewService> service) {
  std::unique_ptr<IReviewService> old;
  std::lock_guard lock(ServiceMutex());
  old = std::move(Slot());
  Slot() = std::move(service);
}

std::shared_ptr<ReviewOperation> LocalReviewService::RequestReviewFlow() {
  auto op = std::make_shared<ReviewOperation>();
  if (settings_.reviewRequestErrorCode != 0) {
    op->errorCode = settings_.reviewRequestErrorCode;
  } else {
    op->ticket = ReviewTicket{nextTicket_++};
  }
  op->done = true;
  return op;
}

std::shared_ptr<ReviewOperation> LocalReviewService::LaunchReviewFlow(const ReviewTicket& ticket) {
  auto op = std::make_shared<ReviewOperation>();
  op->done = true;
  if (settings_.reviewLaunchErrorCode != 0) {
    op->errorCode = settings_.reviewLaunchErrorCode;
    return op;
  }
  // The store decides; ours shows its panel once a run.
  if (panelsShown_ > 0) return op;
  ++panelsShown_;
  auto* app = engine::Application::current();
  if (!app || app->options().headless) {
    Log::Info("Store rating panel shown for review ticket " + std::to_string(ticket.id));
  } else {
    RatingPanel::Open();
  }
  return op;
}
