/*
 * Tags who controls a stickman and maps each tag to a static string.
 */
#pragma once
enum class StickmanOwnerType : int { Player = 0, AI = 1, Dummy = 2 };

inline const char* StickmanOwnerTypeName(StickmanOwnerType t) {
  switch (t) {
    case StickmanOwnerType::Player: return "Player";
    case StickmanOwnerType::AI: return "AI";
    case StickmanOwnerType::Dummy: return "Dummy";
  }
  /* Reached only by values outside the enum, such as a cast 3. */
  return "";
}
