#pragma once
// The game window lives in a module of its own (tarmivo-window.so) that brings SDL
// and its libraries with it; the program loads it only when it opens the window, so
// that headless runs, reports and tools never map them.
#include <string>
#include <vector>

struct TWindowOptions;

// The name the module's entry point is exported under: int (const TWindowOptions*).
constexpr const char* WindowModuleEntry = "TarmivoRunWindow";

// Loads the first of the candidate paths that exists and runs the window; returns
// its exit status, or 1 with a message on standard error when no module loads.
int RunWindowModule(const std::vector<std::string>& candidates, const TWindowOptions& options);
