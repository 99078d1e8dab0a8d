#pragma once
// Start-up and shut-down of the ENet library. Counted, so every owner can
// pair its own calls and extra calls do no harm.
class ENetLibrary {
 public:
  // False (with a log line) when ENet could not start.
  static bool Initialize();
  // Shuts ENet down once the last Initialize has been matched; a call with
  // nothing initialised does nothing.
  static void Deinitialize();
  static bool IsInitialized();
};
