#pragma once
// One entry of the promotion index: an app that shows promotions and the
// full address of its promotion file.
#include <string>

struct FtpAppLink {
  std::string appBundleID;
  std::string fullDirectory;
};
