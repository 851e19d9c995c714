/*
 * Converts and steps altitude levels, checking the argument first. At the ends the steps hold
 * instead of raising an error: up from 5 stays 5.
 */
#include "base/Altitude.h"

#include "base/Errors.h"

void CheckAltitude(int a) {
  if (a < 0 || a > 5) throw ERangeError();
}

std::int32_t AltitudeToFeet(TAltitude a) {
  CheckAltitude(a);
  return std::int32_t(a) * 1000;
}

std::string AltitudeText(TAltitude a) { return std::to_string(AltitudeToFeet(a)); }

TAltitude AltitudeUp(TAltitude a) {
  CheckAltitude(a);
  return a < 5 ? TAltitude(a + 1) : TAltitude(5);
}

TAltitude AltitudeDown(TAltitude a) {
  CheckAltitude(a);
  return a > 0 ? TAltitude(a - 1) : TAltitude(0);
}
