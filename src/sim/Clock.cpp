/*
 * Turns a tick count into clock text by successive division; 36610 ticks give 01:01:01, and a
 * negative count throws before any arithmetic.
 */
#include "sim/Clock.h"

#include <cstdio>

#include "base/Errors.h"

std::string FormatClock(std::int32_t ticks) {
  if (ticks < 0) throw ERangeError();
  const int hours = (ticks / TicksPerHour) % 24;
  const int minutes = (ticks % TicksPerHour) / TicksPerMinute;
  const int seconds = ((ticks % TicksPerHour) % TicksPerMinute) / TicksPerSecond;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2.2d:%2.2d:%2.2d", hours, minutes, seconds);
  return buf;
}
