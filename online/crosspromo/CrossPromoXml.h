#pragma once
// The two promotion files as element-per-field XML: read with whitespace
// ignored, written indented with two spaces, CRLF line breaks, UTF-8.
// Readers refuse (with the reason) text that is not well-formed, a wrong
// root, a bad number or enumeration, and anything over MaxBytes.
#include <optional>
#include <string>
#include <string_view>

#include "online/crosspromo/CrossPromoApp.h"
#include "online/crosspromo/CrossPromoFtpManager.h"

class CrossPromoXml {
 public:
  static constexpr size_t MaxBytes = size_t{256} << 10;

  static std::optional<CrossPromoFtpManager> ReadManager(std::string_view text, std::string* why = nullptr);
  static std::optional<CrossPromoApp> ReadApp(std::string_view text, std::string* why = nullptr);
  static std::string Write(const CrossPromoFtpManager& manager);
  static std::string Write(const CrossPromoApp& app);
};
