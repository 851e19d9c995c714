#pragma once
// The debrief of a shift: its log replayed without a window or sound, watched between
// ticks, and told as a timeline of what happened to every aircraft, followed by the
// statistics and the evaluation the game gave it. See docs/report.md.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/StringList.h"

enum class TReportFormat { Text, Markdown, Json };

// "text", "markdown" or "json"; false for anything else.
bool ParseReportFormat(const std::string& name, TReportFormat& format);

// A log that cannot be replayed: no start line, a map the game does not know, a
// damaged line. The text says what and where.
class EReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TReportEvent {
  std::int32_t Tick = 0;  // radar clock of the tick in which it was seen
  std::string Letter;     // "A".."Z"; empty when the aircraft could not be told
  std::string CallSign;
  std::string Plan;
  // "entered", "took off", "landed", "landed elsewhere", "handed off", "conflict",
  // "crashed", "wrong exit", "fuel emergency".
  std::string Event;
  // crashed: "mountain", "storm", "airport", "collision", "fuel"; wrong exit: "fix",
  // "altitude"; fuel emergency: the minutes of fuel left as the pilot said them.
  std::string Cause;
  std::string Other;  // the other aircraft's letter of a conflict or a collision
  std::string Place;  // the fix or airport where it happened, when there is one
  // conflict: the last tick at which the two were still in conflict, the alerts it
  // raised (one more every time the last one had been shown), and the ticks those
  // alerts added to the conflict time.
  std::int32_t UntilTick = 0;
  std::int32_t Alerts = 0;
  std::int32_t ConflictTicks = 0;

  // The event as the timeline shows it: "conflict with B", "crashed into mountain" ...
  std::string Text() const;
};

// Delay ticks of one aircraft, by the statistics line they count on.
struct TReportDelay {
  std::string Letter, CallSign, Plan;
  std::int32_t LateDeparture = 0;
  std::int32_t LateArrival = 0;
  std::int32_t Rerouting = 0;
  std::int32_t Total() const { return LateDeparture + LateArrival + Rerouting; }
};

// The radar's counters at the end of the replay.
struct TReportStats {
  std::int32_t TicksPlayed = 0, ConflictTicks = 0, Landings = 0, AirplanesEntered = 0, LateDepartureTicks = 0,
               ReroutingTicks = 0, LateArrivalTicks = 0, HandOffs = 0, BadFuelExits = 0, BadDestExits = 0,
               BadAltExits = 0, FuelCrashes = 0, MountainCrashes = 0, WeatherLosses = 0, Collisions = 0;
};

// The evaluation by the game's rules (the career's pay and rating aside).
struct TReportEvaluation {
  std::int32_t Crashes = 0, BadExits = 0, ConflictMinutes = 0, DelayMinutes = 0, FlightCompletions = 0;
  bool GameOver = false, Promoted = false;
};

struct TShiftReport {
  std::string Source;  // the file name, as given
  std::string MapName;
  std::int32_t StartTimeOfDay = 0;
  bool EndLineReached = false;  // false: the log stops without its end line
  bool Storm = false;           // the log places a storm
  std::vector<TReportEvent> Events;
  std::vector<TReportDelay> Delays;  // aircraft with any delay, in order of appearance
  TReportStats Stats;
  TReportEvaluation Evaluation;
  // Figures the timeline could not put on an aircraft; empty in every shift the game
  // plays, but told rather than hidden if it ever happens.
  std::vector<std::string> Warnings;
};

// Replays the log lines (a start line, then stamped lines) and watches the shift.
// Throws EReportError when the log cannot be replayed. Call signs come from the
// game's random generator, as in any replay.
TShiftReport BuildShiftReport(const TStringList& log, const std::string& source);

std::string FormatShiftReport(const TShiftReport& report, TReportFormat format);

// The command line's --report: reads the file, prints the report on out. Returns 0,
// 1 when the log cannot be replayed, 2 when the file cannot be read (the reason goes
// to err in both cases).
int RunReport(const std::string& file, TReportFormat format, std::optional<unsigned long long> seed,
              std::ostream& out, std::ostream& err);
