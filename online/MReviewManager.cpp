/*
 * Runs the store's rating request as a routine that waits for two service operations in turn.
 * RequestReview starts it, calling Init first if no service has been picked up, and Review passes
 * the ticket from the first operation to the second.
 */
#include "online/MReviewManager.h"

#include <fmt/format.h>

#include "core/app/VelmorUtilsInstance.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "online/services/LocalReviewService.h"

TUMBLER_COMPONENT(MReviewManager);

namespace {
const bool kRegistered = [] {
  VelmorUtilsInstance::services().reviewManagerInit = [] {
    // The component lives on the host's game object; with no host, none is made.
    if (VelmorUtilsInstance* host = VelmorUtilsInstance::instance)
      host->gameObject()->AddComponent<MReviewManager>()->Init();
  };
  engine::World::OnReset([] {
    MReviewManager::inst = nullptr;
    // The next run's store starts afresh.
    IReviewService::SetCurrent(nullptr);
  });
  return true;
}();
}  // namespace

void MReviewManager::Init() {
  inst = this;
  manager = &IReviewService::Current();
}

void MReviewManager::RequestReview() {
  if (!manager) Init();
  StartCoroutine(Review());
}

engine::Routine MReviewManager::Review() {
  std::shared_ptr<ReviewOperation> request = manager->RequestReviewFlow();
  // The lambda polls a raw pointer; the shared_ptr in the coroutine frame keeps the operation
  // alive during the wait.
  const ReviewOperation* requesting = request.get();
  co_await engine::WaitUntil([requesting] { return requesting->done; });
  // A finished request without a ticket also stops here, and is logged with code 0 if the service
  // gave no error.
  if (request->errorCode != 0 || !request->ticket) {
    Log::Error(fmt::format("Review Error: {0}", request->errorCode));
    co_return;
  }
  const ReviewTicket ticket = *request->ticket;
  reviewInfo = ticket;
  std::shared_ptr<ReviewOperation> launch = manager->LaunchReviewFlow(ticket);
  const ReviewOperation* launching = launch.get();
  co_await engine::WaitUntil([launching] { return launching->done; });
  reviewInfo.reset();
  if (launch->errorCode != 0) Log::Error(fmt::format("Review Error: {0}", launch->errorCode));
}

void MReviewManager::OnDestroy() {
  if (inst == this) inst = nullptr;
}
