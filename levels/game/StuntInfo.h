#pragma once
#include <string>

// One entry of the fixed stunt list kept by GameData.
struct StuntInfo {
  std::string technicalStuntName;
  std::string userStuntName;
  std::string description;
  int price = 0;
  int adsLeftToUnlock = 0;
};
