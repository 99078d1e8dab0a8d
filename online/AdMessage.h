#pragma once
// What an ad provider answers to a show request.
enum class AdMessage {
  UnknownAdError = -1,
  None = 0,
  Success = 1,
  AdShowIsCapped = 2,
  AdIsNotLoaded = 3,
  AdProviderNotInitialized = 4,
};
