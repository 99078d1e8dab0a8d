#pragma once
// Our stand-in for the review service: every request gets a new ticket
// unless an error code is configured; a launch shows the local store's
// rating panel (only logged when headless) at most once per run, as stores
// limit it, and answers with the configured launch error, if any.
#include "core/app/LocalServicesSettings.h"
#include "online/services/IReviewService.h"

class LocalReviewService : public IReviewService {
 public:
  explicit LocalReviewService(LocalServicesSettings settings) : settings_(std::move(settings)) {}

  std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewTicket& ticket) override;

  int panelsShown() const { return panelsShown_; }
  int64_t ticketsIssued() const { return nextTicket_ - 1; }

 private:
  LocalServicesSettings settings_;
  int64_t nextTicket_ = 1;
  int panelsShown_ = 0;
};
