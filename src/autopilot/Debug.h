#pragma once
// Set TARMIVO_AUTOPILOT_DEBUG to see on the error stream why the autopilot does what
// it does.
#include <cstdlib>

namespace autopilot {

inline bool Debug() {
  static const bool on = std::getenv("TARMIVO_AUTOPILOT_DEBUG") != nullptr;
  return on;
}

}  // namespace autopilot
