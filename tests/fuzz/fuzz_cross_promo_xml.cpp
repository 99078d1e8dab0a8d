// Cross-promotion XML reader: any bytes are an index, a promotion or refused,
// never a crash; what is read and written out reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "online/crosspromo/CrossPromoXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  if (auto m = CrossPromoXml::ReadManager(text, &why)) {
    const std::string written = CrossPromoXml::Write(*m);
    auto back = CrossPromoXml::ReadManager(written);
    if (!back || CrossPromoXml::Write(*back) != written) std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  why.clear();
  if (auto a = CrossPromoXml::ReadApp(text, &why)) {
    const std::string written = CrossPromoXml::Write(*a);
    auto back = CrossPromoXml::ReadApp(written);
    if (!back || CrossPromoXml::Write(*back) != written) std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}
