#pragma once
// The platform's in-app review service: a review flow is requested (a
// ticket or an error code), then launched with the ticket (nothing or an
// error code). Both steps answer later, on the main thread; callers wait on
// the operation's done flag.
#include <cstdint>
#include <memory>
#include <optional>

struct ReviewTicket {
  int64_t id = 0;
};

struct ReviewOperation {
  bool done = false;
  int errorCode = 0;  // 0: no error
  std::optional<ReviewTicket> ticket;
};

class IReviewService {
 public:
  virtual ~IReviewService() = default;
  virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewTicket& ticket) = 0;

  // The service in use; our local one until another is set.
  static IReviewService& Current();
  // Replaces the service (tests); null restores the local one.
  static void SetCurrent(std::unique_ptr<IReviewService> service);
};
