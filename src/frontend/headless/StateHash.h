#pragma once
#include <cstdint>

class TRadar;

// A 64-bit fingerprint of everything a replay must reproduce: the clock, the
// statistics, every aircraft (call signs aside: a replay draws them afresh), the
// alerts and the storm. Golden replays compare it every 100 ticks.
std::uint64_t RadarStateHash(const TRadar& radar);
