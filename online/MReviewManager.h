#pragma once
// Asks the review service for the store's rating dialog: request a flow,
// then launch it with its ticket. Errors of either step are logged as
// "Review Error: <code>" and otherwise ignored. Each request runs its own
// routine with its own ticket.
#include <optional>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "online/services/IReviewService.h"

class MReviewManager : public engine::Component {
 public:
  static inline MReviewManager* inst = nullptr;
  IReviewService* manager = nullptr;
  // The ticket of the flow being launched, kept until the launch ends.
  std::optional<ReviewTicket> reviewInfo;

  void Init();
  void RequestReview();
  void OnDestroy() override;

 private:
  engine::Routine Review();
};
