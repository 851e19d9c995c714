#pragma once
#include <cstdint>
#include <string>

// 0..5 thousands of feet; 0 is the ground or cleared to land.
using TAltitude = std::uint8_t;

std::int32_t AltitudeToFeet(TAltitude a);
std::string AltitudeText(TAltitude a);
TAltitude AltitudeUp(TAltitude a);
TAltitude AltitudeDown(TAltitude a);
// An altitude outside 0..5 is a range error.
void CheckAltitude(int a);
