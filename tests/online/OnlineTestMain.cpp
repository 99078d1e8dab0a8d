// The online suite starts ENet once for all its tests.
#include <gtest/gtest.h>

#include "online/transport/ENetLibrary.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!ENetLibrary::Initialize()) return 1;
  const int result = RUN_ALL_TESTS();
  ENetLibrary::Deinitialize();
  return result;
}
