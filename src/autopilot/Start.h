#pragma once
// Where a route starts for an aircraft as the scope shows it now, and how much it
// has left to fly from there.
#include <cstdint>

#include "autopilot/RoutePlanner.h"

class TAirplane;

namespace autopilot {

// The start of a route for an aircraft: the grid point it stands on or waits at, or
// the next one it reaches. False when it has none (not on the grid while it waits or
// enters, or not on its way between two grid points).
bool MakeStart(const TAirplane& a, std::int32_t now, TStart& s);

// What an aircraft on the scope has left to do: the cells still to fly at the least.
int CellsToGo(const TStart& st, const TGoalInfo& goal);

}  // namespace autopilot
