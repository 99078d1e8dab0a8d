#pragma once
#include <string>

// One of the two in-play stunt slots.
struct StuntSlotData {
  int id = 0;              // the slot's index
  std::string stuntName;   // empty = no stunt
  bool isUnlocked = false;
  int unlockPrice = 15000;

  bool hasStunt() const { return !stuntName.empty(); }
};
