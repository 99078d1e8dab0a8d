#pragma once
#include <string>

// A stunt the player owns.
struct StuntData {
  std::string stuntName;
  bool purchased = false;
};
