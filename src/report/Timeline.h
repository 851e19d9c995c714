#pragma once
// The timeline of a shift: its log replayed without a window or sound and watched
// between ticks, every aircraft's entry, take-off, landing, hand-off, conflict, crash,
// wrong exit and fuel call recorded as an event, with the delays by aircraft, the
// statistics and the evaluation the game gave it. Report.h tells it in words.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/Evaluation.h"
#include "platform/Random.h"
#include "base/StringList.h"
#include "sim/Statistics.h"
#include "base/Location.h"

// A log that cannot be replayed: no start line, a map the game does not know, a
// damaged line. The text says what and where.
class EReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TReportEventKind : std::uint8_t {
  Entered,
  TookOff,
  Landed,
  LandedElsewhere,  // at the other airport, where it waits again
  HandedOff,
  Conflict,
  Crashed,
  WrongExit,
  FuelEmergency,
};

enum class TReportCause : std::uint8_t {
  None,
  // crashed
  Mountain,
  Storm,
  Airport,
  Collision,
  Fuel,
  // wrong exit
  Fix,
  Altitude,
};

struct TReportEvent {
  std::int32_t Tick = 0;  // radar clock of the tick in which it was seen
  std::string Letter;     // "A".."Z"; empty when the aircraft could not be told
  std::string CallSign;
  std::string Plan;
  TReportEventKind Event = TReportEventKind::Entered;
  TReportCause Cause = TReportCause::None;  // of a crash or a wrong exit
  std::string Said;   // fuel emergency: the minutes of fuel left as the pilot said them
  std::string Other;  // the other aircraft's letter of a conflict or a collision
  std::string Place;  // the fix or airport where it happened, when there is one
  // conflict: the last tick at which the two were still in conflict, the alerts it
  // raised (one more every time the last one had been shown), and the ticks those
  // alerts added to the conflict time.
  std::int32_t UntilTick = 0;
  std::int32_t Alerts = 0;
  std::int32_t ConflictTicks = 0;
  // The aircraft's track (an index into the report's Tracks) and where it was, in
  // scope units; for a conflict also the other aircraft's. -1 and no location when
  // the aircraft could not be told.
  std::int32_t Track = -1;
  TLocation Position;
  std::int32_t OtherTrack = -1;
  TLocation OtherPosition;

  // The event as the timeline shows it: "conflict with B", "crashed into mountain" ...
  std::string Text() const;
  // The cause as the JSON names it: the cause's name, or what the pilot said of a fuel
  // emergency; empty when there is none.
  std::string CauseText() const;
};

// Delay ticks of one aircraft, by the statistics line they count on.
struct TReportDelay {
  std::string Letter, CallSign, Plan;
  std::int32_t LateDeparture = 0;
  std::int32_t LateArrival = 0;
  std::int32_t Rerouting = 0;
  std::int32_t Total() const { return LateDeparture + LateArrival + Rerouting; }
};

// Where something on the scope was from a tick on.
struct TReportPoint {
  std::int32_t Tick = 0;
  TLocation At;  // scope units
};

// One aircraft's way over the scope: a point for every position it was seen at
// between two ticks, from its entry on (a landing or a hand-off is seen last one step
// before its airport or fix: it leaves in the tick that takes it there). Empty for an
// aircraft that never entered before the log stopped.
struct TReportTrack {
  std::string Letter, CallSign, Plan;
  std::vector<TReportPoint> Points;
  bool Departure = false;  // enters on the ground at an airport and waits to be cleared
};

// The report's names for the game's counters and evaluation.
using TReportStats = TShiftStatistics;
using TReportEvaluation = TShiftEvaluation;

struct TShiftReport {
  std::string Source;  // the file name, as given
  std::string MapName;
  std::int32_t StartTimeOfDay = 0;
  bool EndLineReached = false;  // false: the log stops without its end line
  bool Storm = false;           // the log places a storm
  std::vector<TReportEvent> Events;
  std::vector<TReportDelay> Delays;  // aircraft with any delay, in order of appearance
  std::vector<TReportTrack> Tracks;  // every aircraft, in order of appearance
  // The storm's top-left corner whenever it moved (TWeather's Location); empty
  // without a storm.
  std::vector<TReportPoint> StormPath;
  TShiftStatistics Stats;            // the radar's counters at the end of the replay
  TShiftEvaluation Evaluation;       // by the game's rules
  // Figures the timeline could not put on an aircraft; empty in every shift the game
  // plays, but told rather than hidden if it ever happens.
  std::vector<std::string> Warnings;
};

// Replays the log lines (a start line, then stamped lines) and watches the shift.
// Throws EReportError when the log cannot be replayed, naming the first line that
// stops it. Call signs come from the generator given, as in any replay. The replay
// makes no sound and no rumble.
TShiftReport BuildShiftReport(const TStringList& log, const std::string& source, TRandom random = TRandom());
