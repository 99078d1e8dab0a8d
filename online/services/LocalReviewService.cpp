/*
 * Answers review requests and launches on the spot: every operation is returned with done already
 * set, and a nonzero errorCode is what marks a failure. The service in use sits in one
 * process-wide slot that builds the local service on the first Current.
 */
#include "online/services/LocalReviewService.h"

#include "core/util/Log.h"
#include "engine/Application.h"
#include "online/services/RatingPanel.h"
#include "online/services/ServiceSlot.h"

namespace {
ServiceSlot<IReviewService>& Slot() {
  static ServiceSlot<IReviewService> slot(
      [] { return std::make_unique<LocalReviewService>(LocalServicesSettings::Current()); });
  return slot;
}
}  // namespace

IReviewService& IReviewService::Current() { return Slot().Current(); }

// A reference taken from Current must not be kept across this call, since the replaced service is
// destroyed before it returns.
void IReviewService::SetCurrent(std::unique_ptr<IReviewService> service) { Slot().Set(std::move(service)); }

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

// The error check comes before the count, so a configured launch error does not use up the run's
// one panel. A repeated launch still reports done without an error.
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
