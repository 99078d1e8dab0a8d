#pragma once
// The one place that opens links: the system's browser or store app in a
// window; only a log line when headless.
#include <string>

class URIOpener {
 public:
  static void OpenURI(const std::string& url);
};
