#pragma once
// What a shift's counters come to: the statistics screen's eighteen lines, the
// evaluation at the end of the shift and what the career pays. Pure functions of the
// counters, painted by the game's screens, printed by the report and checked by the
// soak; the driver's state and the report's JSON write them the same way.
#include <array>
#include <cstdint>
#include <string>

#include "sim/Statistics.h"

class TJson;

// The totals of the statistics screen, which the evaluation counts as well.
std::int32_t TotalDelayTicks(const TShiftStatistics& s);  // late arrivals, late departures, rerouting
std::int32_t TotalBadExits(const TShiftStatistics& s);    // wrong fix, wrong altitude, fuel status
std::int32_t PlanesLost(const TShiftStatistics& s);       // mountain, lack of fuel, collision, storm

// One line of the statistics screen: a label right-aligned to 29 characters, then the
// value.
struct TStatisticsLine {
  const char* Label;
  std::string Value;  // times as a clock (FormatClock), counts in decimal
  bool High;          // the screen's ScoreHigh colour (totals and headline figures), else ScoreLow
  std::string Text() const { return Label + Value; }
};
constexpr std::size_t StatisticsLineCount = 18;
std::array<TStatisticsLine, StatisticsLineCount> StatisticsLines(const TShiftStatistics& s);

// The evaluation of a shift, the career's pay and rating aside.
struct TShiftEvaluation {
  std::int32_t Crashes = 0;
  std::int32_t BadExits = 0;
  std::int32_t ConflictMinutes = 0;
  std::int32_t DelayMinutes = 0;
  std::int32_t FlightCompletions = 0;
  bool GameOver = false;
  bool Promoted = false;
};

// A minute of the evaluation is 60 ticks (6 seconds of play), not 600: 300 ticks of
// conflict or of delay already cost the promotion.
constexpr std::int32_t EvaluationMinuteTicks = 60;
// Promotion wants fewer minutes than this of conflict and of delay, and no crash.
constexpr std::int32_t PromotionMinutes = 5;

TShiftEvaluation EvaluateShift(const TShiftStatistics& s);

// Dollars a year at a rating (GS 7 earns 12000, each grade 6000 more), and what one
// shift pays of it.
std::int32_t SalaryOfRating(std::int32_t rating);
std::int32_t ShiftPay(std::int32_t salary);

// The counters by their names, and the evaluation, as JSON objects: the field names
// are the headless driver's contract and the report's.
void WriteStatisticsJson(TJson& j, const TShiftStatistics& s);
void WriteEvaluationJson(TJson& j, const TShiftEvaluation& e);
