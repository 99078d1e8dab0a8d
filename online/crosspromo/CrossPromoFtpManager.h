#pragma once
// The promotion index ("cross-promo-manager.xml").
#include <vector>

#include "online/crosspromo/FtpAppLink.h"

struct CrossPromoFtpManager {
  std::vector<FtpAppLink> appsLinks;
};
