#pragma once
#include <optional>

struct TWindowOptions {
  std::optional<unsigned long long> seed;
};

// Opens the game's window and runs it until it closes; returns the exit status
// (1 when there is no display).
int RunSdlWindow(const TWindowOptions& options);
