#pragma once
#include <cstdint>

// Where the games sign-in service stands for this run.
enum class GoogleSignInState : int32_t { None = 0, LoggingIn = 1, Success = 2, Failed = 3 };

inline const char* GoogleSignInStateName(GoogleSignInState state) {
  switch (state) {
    case GoogleSignInState::None: return "None";
    case GoogleSignInState::LoggingIn: return "LoggingIn";
    case GoogleSignInState::Success: return "Success";
    case GoogleSignInState::Failed: return "Failed";
  }
  return "Unknown";
}
