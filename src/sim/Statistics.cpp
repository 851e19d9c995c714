/*
 * Builds the table that pairs each counter's name with its member pointer, and compares and prints
 * whole sets by walking it.
 */
#include "sim/Statistics.h"

// The list entry X(Landings), for one, becomes {"Landings", &TShiftStatistics::Landings}.
const std::array<TStatisticsCounter, StatisticsCounterCount> StatisticsCounters = {{
#define TARMIVO_STATISTICS_COUNTER(name) {#name, &TShiftStatistics::name},
    TARMIVO_SHIFT_STATISTICS(TARMIVO_STATISTICS_COUNTER)
#undef TARMIVO_STATISTICS_COUNTER
}};

bool TShiftStatistics::operator==(const TShiftStatistics& o) const {
  for (const TStatisticsCounter& c : StatisticsCounters)
    if (this->*c.Field != o.*c.Field) return false;
  return true;
}

std::string TShiftStatistics::ToString() const {
  std::string out;
  for (const TStatisticsCounter& c : StatisticsCounters)
    out += (out.empty() ? "" : ", ") + std::string(c.Name) + " " + std::to_string(this->*c.Field);
  return out;
}
