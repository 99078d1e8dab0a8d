/*
 * Holds the one registered outfit shop; a late Unregister from a replaced shop is ignored.
 */
#include "character/seams/IOutfitChoice.h"

namespace {
IOutfitChoice* g_choice = nullptr;
}

IOutfitChoice* IOutfitChoice::current() { return g_choice; }
void IOutfitChoice::Register(IOutfitChoice* choice) { g_choice = choice; }
void IOutfitChoice::Unregister(IOutfitChoice* choice) {
  if (g_choice == choice) g_choice = nullptr;
}
