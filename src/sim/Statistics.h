#pragma once
// The fifteen counters of a shift, as the radar keeps them. One list names them: the
// struct, the driver's and the report's JSON, equality and anything else that walks
// the counters are made from it, so a counter cannot be left out of one of them.
// What the counters add up to on the statistics screen, and what the evaluation makes
// of them, is in game/Evaluation.h.
#include <array>
#include <cstdint>
#include <string>

// X(name): in the radar's order. Units and what raises each:
//   TicksPlayed         ticks     TRadar::Tick, once a tick
//   ConflictTicks       ticks     the alert sequencer, every tick a conflict is the alert on show
//   Landings            aircraft  landing at the destination airport
//   AirplanesEntered    aircraft  entering the scope or showing up at the gate
//   LateDepartureTicks  ticks     waiting on the ground while the delay counter is positive
//   ReroutingTicks      ticks     bound for a fix, delayed after passing more grid points than the route
//   LateArrivalTicks    ticks     the same for an aircraft bound for an airport
//   HandOffs            aircraft  leaving by the destination fix at 4000 ft
//   BadFuelExits        aircraft  nothing raises it; shown and summed all the same
//   BadDestExits        alerts    wrong exit fix
//   BadAltExits         alerts    wrong exit altitude
//   FuelCrashes         alerts    out of fuel
//   MountainCrashes     alerts    mountain
//   WeatherLosses       alerts    lost in the storm
//   Collisions          alerts    collision
#define TARMIVO_SHIFT_STATISTICS(X) \
  X(TicksPlayed)                    \
  X(ConflictTicks)                  \
  X(Landings)                       \
  X(AirplanesEntered)               \
  X(LateDepartureTicks)             \
  X(ReroutingTicks)                 \
  X(LateArrivalTicks)               \
  X(HandOffs)                       \
  X(BadFuelExits)                   \
  X(BadDestExits)                   \
  X(BadAltExits)                    \
  X(FuelCrashes)                    \
  X(MountainCrashes)                \
  X(WeatherLosses)                  \
  X(Collisions)

struct TShiftStatistics {
#define TARMIVO_STATISTICS_FIELD(name) std::int32_t name = 0;
  TARMIVO_SHIFT_STATISTICS(TARMIVO_STATISTICS_FIELD)
#undef TARMIVO_STATISTICS_FIELD

  bool operator==(const TShiftStatistics& o) const;
  bool operator!=(const TShiftStatistics& o) const { return !(*this == o); }
  // "TicksPlayed 6001, ConflictTicks 12, ..." for telling two sets apart.
  std::string ToString() const;
};

// A counter by its name, for walking all fifteen in the radar's order.
struct TStatisticsCounter {
  const char* Name;
  std::int32_t TShiftStatistics::*Field;
};

constexpr std::size_t StatisticsCounterCount = 15;
extern const std::array<TStatisticsCounter, StatisticsCounterCount> StatisticsCounters;
static_assert(sizeof(TShiftStatistics) == StatisticsCounterCount * sizeof(std::int32_t),
              "every counter of a shift is in TARMIVO_SHIFT_STATISTICS");
