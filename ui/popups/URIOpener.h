#pragma once
// The one place that opens links. Only web pages and the store page's own
// scheme are opened, by the platform (never a shell); anything else is
// refused with a log line. Headless runs only log the link.
#include <string>

class URIOpener {
 public:
  static constexpr size_t MaxLength = 2048;
  // Whether the link may be opened at all.
  static bool IsAllowed(const std::string& url);
  // True when the link was handed to the platform (or logged headless).
  static bool OpenURI(const std::string& url);
};
