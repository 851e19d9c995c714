/*
 * Turns a shift's raw counters into totals, a printable table, a verdict on promotion and JSON.
 * The table and the verdict take delay, bad exits and losses from the same three functions, so
 * they agree on the sums. Times stay in ticks until FormatClock or the divisions in EvaluateShift.
 */
#include "game/Evaluation.h"

#include "base/Json.h"
#include "sim/Clock.h"

std::int32_t TotalDelayTicks(const TShiftStatistics& s) {
  return s.LateArrivalTicks + s.LateDepartureTicks + s.ReroutingTicks;
}

std::int32_t TotalBadExits(const TShiftStatistics& s) { return s.BadDestExits + s.BadAltExits + s.BadFuelExits; }

std::int32_t PlanesLost(const TShiftStatistics& s) {
  return s.MountainCrashes + s.FuelCrashes + s.Collisions + s.WeatherLosses;
}

std::array<TStatisticsLine, StatisticsLineCount> StatisticsLines(const TShiftStatistics& s) {
  auto duration = [](const char* label, std::int32_t ticks, bool high) {
    return TStatisticsLine{label, FormatClock(ticks), high};
  };
  auto count = [](const char* label, std::int32_t n, bool high) {
    return TStatisticsLine{label, std::to_string(n), high};
  };
  constexpr bool High = true, Low = false;
  // The labels are padded to one width so that the values line up. High marks totals and
  // standalone figures, Low the parts of a total. A row beyond StatisticsLineCount does not
  // compile, while one too few leaves an empty line at the end.
  return {{
      duration("          Total time played: ", s.TicksPlayed, High),
      duration("        Total conflict time: ", s.ConflictTicks, High),
      duration("              Late arrivals: ", s.LateArrivalTicks, Low),
      duration("            Late departures: ", s.LateDepartureTicks, Low),
      duration("                  Rerouting: ", s.ReroutingTicks, Low),
      duration("                Total delay: ", TotalDelayTicks(s), High),
      count("            Bad dest. exits: ", s.BadDestExits, Low),
      count("             Bad alt. exits: ", s.BadAltExits, Low),
      count("      Bad fuel status exits: ", s.BadFuelExits, Low),
      count("            Total bad exits: ", TotalBadExits(s), High),
      count("      Crashed into mountain: ", s.MountainCrashes, Low),
      count("Crashed due To lack of fuel: ", s.FuelCrashes, Low),
      count("                   Collided: ", s.Collisions, Low),
      count("        Lost in bad weather: ", s.WeatherLosses, Low),
      count("Total number of planes lost: ", PlanesLost(s), High),
      count("        Number of airplanes: ", s.AirplanesEntered, High),
      count("        Number of landings : ", s.Landings, High),
      count("        Number of hand offs: ", s.HandOffs, High),
  }};
}

TShiftEvaluation EvaluateShift(const TShiftStatistics& s) {
  TShiftEvaluation e;
  e.Crashes = PlanesLost(s);
  e.BadExits = TotalBadExits(s);
  // Whole minutes only: a started minute is dropped.
  e.ConflictMinutes = s.ConflictTicks / EvaluationMinuteTicks;
  // Summed before dividing, so three delays of half a minute each give 1 minute, not 0.
  e.DelayMinutes = TotalDelayTicks(s) / EvaluationMinuteTicks;
  e.FlightCompletions = s.Landings + s.HandOffs;
  e.GameOver = e.Crashes > 0;
  // Both limits are strict: exactly PromotionMinutes is already too much. Bad exits do not count
  // here.
  e.Promoted = !e.GameOver && e.DelayMinutes < PromotionMinutes && e.ConflictMinutes < PromotionMinutes;
  return e;
}

// Rating 5 gives 0, 7 gives 12000 and 4 gives -6000.
std::int32_t SalaryOfRating(std::int32_t rating) { return (rating - 5) * 6000; }

// A tenth, with the remainder dropped: 12000 gives 1200.
std::int32_t ShiftPay(std::int32_t salary) { return salary / 10; }

void WriteStatisticsJson(TJson& j, const TShiftStatistics& s) {
  j.BeginObject();
  // The field is a pointer to member, so a counter is written only if StatisticsCounters lists it.
  for (const TStatisticsCounter& c : StatisticsCounters) j.Field(c.Name, s.*c.Field);
  j.EndObject();
}

void WriteEvaluationJson(TJson& j, const TShiftEvaluation& e) {
  j.BeginObject();
  j.Field("crashes", e.Crashes);
  j.Field("badExits", e.BadExits);
  j.Field("conflictMinutes", e.ConflictMinutes);
  j.Field("delayMinutes", e.DelayMinutes);
  j.Field("completions", e.FlightCompletions);
  j.Field("gameOver", e.GameOver);
  j.Field("promoted", e.Promoted);
  j.EndObject();
}
