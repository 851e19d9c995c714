/*
 * Copies the storm's place, direction step and move counter, with the tick they were read at.
 */
#include "autopilot/RoutePlanner.h"
#include "sim/Weather.h"
#include "sim/Radar.h"

namespace autopilot {

void TStormModel::Read(const TRadar& radar, std::int32_t now) {
  present_ = radar.Storm != nullptr;
  // Without a storm the other fields keep their old values.
  if (!present_) return;
  x_ = radar.Storm->Location.x;
  y_ = radar.Storm->Location.y;
  const THeadingStep d = HeadingStep(radar.Storm->Direction);
  dx_ = d.dx;
  dy_ = d.dy;
  counter_ = radar.Storm->MoveTicker.Counter();
  now_ = now;
}

}  // namespace autopilot
