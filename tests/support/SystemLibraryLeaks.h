#pragma once
// The X11 client libraries that SDL loads for a real window, and unloads at
// SDL_Quit, keep a few allocations the leak checker can no longer name.
// Tests that open a window hold one of these for the window's lifetime.
// The libraries are also pinned for the rest of the process: once unloaded,
// their thread-local blocks could crash the leak checker's exit scan.
#include <dlfcn.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testing_support {

class IgnoreSystemLibraryLeaks {
 public:
  IgnoreSystemLibraryLeaks() {
    for (const char* lib : {"libX11.so.6", "libX11-xcb.so.1", "libXext.so.6", "libXcursor.so.1", "libXfixes.so.3",
                            "libXi.so.6", "libXrandr.so.2", "libXss.so.1", "libxkbcommon.so.0"})
      dlopen(lib, RTLD_NOW | RTLD_NODELETE);  // a missing one is simply not pinned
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
