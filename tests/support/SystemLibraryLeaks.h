#pragma once
// The X11 client libraries that SDL loads for a real window, and unloads at
// SDL_Quit, keep a few allocations the leak checker can no longer name.
// Tests that open a window hold one of these for the window's lifetime.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testing_support {

class IgnoreSystemLibraryLeaks {
 public:
  IgnoreSystemLibraryLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
  }
  ~IgnoreSystemLibraryLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  IgnoreSystemLibraryLeaks(const IgnoreSystemLibraryLeaks&) = delete;
  IgnoreSystemLibraryLeaks& operator=(const IgnoreSystemLibraryLeaks&) = delete;
};

}  // namespace testing_support
