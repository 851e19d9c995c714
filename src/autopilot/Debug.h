#pragma once
// Set TARMIVO_AUTOPILOT_DEBUG to see on the error stream why the autopilot does what
// it does.
#include "platform/Platform.h"

namespace autopilot {

inline bool Debug() {
  static const bool on = Platform::TraceOn("TARMIVO_AUTOPILOT_DEBUG");
  return on;
}

}  // namespace autopilot
