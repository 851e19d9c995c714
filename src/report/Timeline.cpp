#include "report/Timeline.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "sim/MapRegistry.h"
#include "sim/Airplane.h"
#include "sim/Airport.h"
#include "sim/Scenery.h"
#include "sim/Weather.h"
#include "platform/Platform.h"
#include "base/Quote.h"
#include "sim/Alert.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"

namespace {

// The last tick a five-digit stamp can name; the game's shifts end far before it.
constexpr std::int32_t MaxReportTicks = 99999;

// What one aircraft looked like at the last look.
struct TSeen {
  const TAirplane* Ptr = nullptr;
  std::size_t Record = 0;
  std::uint8_t State = Scheduled;
  std::int32_t AltitudeFeet = 0;
  std::int32_t Delay = 0;
  std::int32_t GridPointsPassed = 0;
  TLocation Position;
};

// One aircraft over its life on the scope.
struct TRecord {
  std::string Letter, CallSign, Plan;
  const TFlightPlan* FlightPlan = nullptr;
  bool ToCity = false;     // leaves by an exit fix
  bool ToAirport = false;  // lands
  TReportDelay Delay;
};

struct TSnapshot {
  std::array<std::optional<TSeen>, MaxAirplanes + 1> Slots;  // index 0 unused
  std::vector<const TAlert*> Alerts;
  const TAlert* Current = nullptr;
  TShiftStatistics Stats;
};

using K = TReportEventKind;
using C = TReportCause;

// The event a crash or wrong-exit alert stands for: the kind it is shown and counted
// as decides, and a crash and a wrong exit at once counts as the wrong exit.
std::pair<TReportEventKind, TReportCause> AlertOutcome(std::int32_t kind) {
  switch (ShownKind(kind)) {
    case akWeatherCrash: return {K::Crashed, C::Storm};
    case akWrongExitAlt: return {K::WrongExit, C::Altitude};
    case akWrongExitFix: return {K::WrongExit, C::Fix};
    case akCollision: return {K::Crashed, C::Collision};
    case akFuelCrash: return {K::Crashed, C::Fuel};
    case akMountainCrash: return {K::Crashed, C::Mountain};
    default: return {K::Crashed, C::Airport};
  }
}

// Exit fixes and airports by the names the scope shows.
std::string PlaceName(const TRoot* place) {
  if (!place) return std::string();
  if (const auto* c = dynamic_cast<const TCity*>(place)) return c->CityName;
  if (const auto* a = dynamic_cast<const TAirport*>(place)) return a->AirportName;
  return place->Name;
}

std::pair<std::size_t, std::size_t> RecordPair(std::size_t a, std::size_t b) {
  return {std::min(a, b), std::max(a, b)};
}

bool OnGround(const TSeen& s) { return s.State == Waiting || (s.State == Spawning && s.AltitudeFeet == 0); }

class TWatcher {
 public:
  TWatcher(const TRadar& radar, TShiftReport& report) : radar_(radar), report_(report) { last_ = Take(last_); }

  // After the radar's tick: aircraft leave, change state, raise alerts.
  void AfterTick() { Compare(true); }
  // After the log lines of a tick: aircraft are scheduled, take off on a clearance.
  void AfterCommands() { Compare(false); }

  void Finish();

 private:
  TSnapshot Take(const TSnapshot& before);
  void Compare(bool tick);
  void Vanished(const TSeen& seen, bool tick);
  void Changed(const TSeen& before, const TSeen& after, bool tick);
  void NewAlert(const TAlert& alert, const TSnapshot& before, const TSnapshot& after, std::size_t conflictIndex);
  std::vector<std::pair<std::size_t, std::size_t>> ConflictPairs(const TSnapshot& before) const;
  const TSeen* FindSeen(const TSnapshot& s, const TAirplane* a) const;
  std::string CollisionPartner(const TSeen& crashed, const TSnapshot& before, const TSnapshot& after) const;
  TReportEvent& AddEvent(std::size_t record, TReportEventKind event, TReportCause cause = C::None,
                         std::string place = std::string(), std::string other = std::string());
  void AddPoint(std::size_t record, TLocation at);
  std::string PlaceAt(TLocation at) const;

  const TRadar& radar_;
  TShiftReport& report_;
  TSnapshot last_;
  std::vector<TRecord> records_;
  std::map<const TAlert*, std::size_t> conflictEvents_;  // alert on the scope -> its event
  // Pairs of aircraft still in the conflict of an event -> that event.
  std::map<std::pair<std::size_t, std::size_t>, std::size_t> openConflicts_;
  std::int32_t unplacedConflictTicks_ = 0;
  std::int32_t unexplainedLeaves_ = 0;
  bool alertsLost_ = false;
};

TSnapshot TWatcher::Take(const TSnapshot& before) {
  TSnapshot s;
  for (int n = 1; n <= MaxAirplanes; ++n) {
    const TAirplane* a = radar_.Slot(n);
    if (!a) continue;
    TSeen seen;
    seen.Ptr = a;
    seen.State = a->State;
    seen.AltitudeFeet = a->AltitudeFeet;
    seen.Delay = a->Delay;
    seen.GridPointsPassed = a->GridPointsPassed;
    seen.Position = a->Position;
    const auto& old = before.Slots[size_t(n)];
    if (old && old->Ptr == a) {
      seen.Record = old->Record;
    } else {
      TRecord r;
      r.Letter = a->LetterText();
      r.CallSign = a->CallSign;
      r.FlightPlan = a->Plan;
      if (a->Plan) {
        r.Plan = a->Plan->Code;
        r.ToCity = dynamic_cast<const TCity*>(a->Plan->Destination) != nullptr;
        r.ToAirport = dynamic_cast<const TAirport*>(a->Plan->Destination) != nullptr;
      }
      r.Delay.Letter = r.Letter;
      r.Delay.CallSign = r.CallSign;
      r.Delay.Plan = r.Plan;
      seen.Record = records_.size();
      report_.Tracks.push_back(TReportTrack{r.Letter, r.CallSign, r.Plan, {}});
      report_.Tracks.back().Departure = a->Plan && dynamic_cast<const TAirport*>(a->Plan->Origin) != nullptr;
      records_.push_back(std::move(r));
    }
    s.Slots[size_t(n)] = seen;
  }
  for (const auto& alert : radar_.Alerts) s.Alerts.push_back(alert.get());
  s.Current = radar_.CurrentAlert;
  s.Stats = radar_.Statistics();
  return s;
}

TReportEvent& TWatcher::AddEvent(std::size_t record, TReportEventKind event, TReportCause cause, std::string place,
                                 std::string other) {
  TReportEvent e;
  e.Tick = radar_.TicksPlayed;
  if (record < records_.size()) {
    e.Letter = records_[record].Letter;
    e.CallSign = records_[record].CallSign;
    e.Plan = records_[record].Plan;
    e.Track = std::int32_t(record);
    // Where its track stands now: the tracks are brought up to date before any event
    // of the same look is told.
    const auto& points = report_.Tracks[record].Points;
    if (!points.empty()) e.Position = points.back().At;
  }
  e.Event = event;
  e.Cause = cause;
  e.Place = std::move(place);
  e.Other = std::move(other);
  report_.Events.push_back(std::move(e));
  return report_.Events.back();
}

void TWatcher::AddPoint(std::size_t record, TLocation at) {
  auto& points = report_.Tracks[record].Points;
  if (points.empty() || !SameLocation(points.back().At, at)) points.push_back(TReportPoint{radar_.TicksPlayed, at});
}

std::string TWatcher::PlaceAt(TLocation at) const {
  if (const TCity* c = radar_.FindCityAt(at)) return PlaceName(c);
  return PlaceName(radar_.FindAirportAt(at));
}

const TSeen* TWatcher::FindSeen(const TSnapshot& s, const TAirplane* a) const {
  if (!a) return nullptr;
  for (const auto& seen : s.Slots)
    if (seen && seen->Ptr == a) return &*seen;
  return nullptr;
}

void TWatcher::Compare(bool tick) {
  const TSnapshot before = std::move(last_);
  last_ = Take(before);
  const TSnapshot& after = last_;

  for (const auto& a : after.Slots)
    if (a && a->State != Scheduled) AddPoint(a->Record, a->Position);
  if (radar_.Storm) {
    auto& path = report_.StormPath;
    if (path.empty() || !SameLocation(path.back().At, radar_.Storm->Location))
      path.push_back(TReportPoint{radar_.TicksPlayed, radar_.Storm->Location});
  }

  // Conflict time is counted while a conflict is the alert on show, at the start of
  // the tick; it belongs to that conflict.
  if (tick) {
    const std::int32_t conflict = after.Stats.ConflictTicks - before.Stats.ConflictTicks;
    if (conflict != 0) {
      const auto it = before.Current ? conflictEvents_.find(before.Current) : conflictEvents_.end();
      if (it != conflictEvents_.end()) report_.Events[it->second].ConflictTicks += conflict;
      else unplacedConflictTicks_ += conflict;
    }
  }

  for (int n = 1; n <= MaxAirplanes; ++n) {
    const auto& b = before.Slots[size_t(n)];
    const auto& a = after.Slots[size_t(n)];
    if (b && (!a || a->Ptr != b->Ptr)) Vanished(*b, tick);
    if (b && a && a->Ptr == b->Ptr) Changed(*b, *a, tick);
    // New aircraft are scheduled and show in the timeline when they enter, at once
    // when they are due at once.
    if (a && (!b || a->Ptr != b->Ptr) && a->State != Scheduled) {
      const TRecord& r = records_[a->Record];
      AddEvent(a->Record, K::Entered, C::None, r.FlightPlan ? PlaceName(r.FlightPlan->Origin) : std::string());
      // Due at once on the ground and cleared in the same tick: it has already left
      // the ground it was put on.
      if (a->State == Airborne && a->AltitudeFeet == 0)
        AddEvent(a->Record, K::TookOff, C::None, r.FlightPlan ? PlaceName(r.FlightPlan->Origin) : std::string());
    }
  }

  if (!tick) return;
  // A conflict that goes on is raised again every time the one before has been
  // shown: while the two stay in conflict, those alerts are one event.
  std::set<std::pair<std::size_t, std::size_t>> inConflict;
  for (const auto& p : ConflictPairs(before))
    inConflict.insert(RecordPair(before.Slots[p.first]->Record, before.Slots[p.second]->Record));
  for (auto it = openConflicts_.begin(); it != openConflicts_.end();) {
    if (inConflict.count(it->first)) {
      report_.Events[it->second].UntilTick = radar_.TicksPlayed;
      ++it;
    } else {
      it = openConflicts_.erase(it);
    }
  }

  if (alertsLost_) return;
  // Alerts are only ever added at the end of the list, and a tick ends at most the
  // one on show, which is then no longer current.
  const TAlert* ended = (before.Current && !after.Current) ? before.Current : nullptr;
  std::vector<const TAlert*> kept;
  for (const TAlert* x : before.Alerts)
    if (x != ended) kept.push_back(x);
  if (ended) conflictEvents_.erase(ended);
  if (after.Alerts.size() < kept.size() || !std::equal(kept.begin(), kept.end(), after.Alerts.begin())) {
    alertsLost_ = true;
    report_.Warnings.push_back("The alerts from tick " + std::to_string(radar_.TicksPlayed) +
                               " on could not be followed; the timeline misses them.");
    return;
  }
  std::size_t conflictIndex = 0;
  for (std::size_t i = kept.size(); i < after.Alerts.size(); ++i) {
    NewAlert(*after.Alerts[i], before, after, conflictIndex);
    if (after.Alerts[i]->Kind == akConflict) ++conflictIndex;
  }
}

void TWatcher::Vanished(const TSeen& seen, bool tick) {
  // An aircraft stopped by a crash or a wrong exit is taken away when its alert ends;
  // the timeline told of it when the alert came.
  if (seen.State == Stopped) return;
  if (!tick || seen.State != Airborne) {
    ++unexplainedLeaves_;
    return;
  }
  TRecord& r = records_[seen.Record];
  // Its last tick may have added one more tick of delay before it left.
  if (r.FlightPlan && seen.GridPointsPassed > r.FlightPlan->RouteLength && seen.Delay + 1 > 0) {
    if (r.ToCity) ++r.Delay.Rerouting;
    else if (r.ToAirport) ++r.Delay.LateArrival;
  }
  const std::string place = r.FlightPlan ? PlaceName(r.FlightPlan->Destination) : std::string();
  if (r.ToCity) AddEvent(seen.Record, K::HandedOff, C::None, place);
  else if (r.ToAirport) AddEvent(seen.Record, K::Landed, C::None, place);
}

void TWatcher::Changed(const TSeen& before, const TSeen& after, bool tick) {
  TRecord& r = records_[after.Record];
  if (before.State == Scheduled && after.State != Scheduled) {
    AddEvent(after.Record, K::Entered, C::None, r.FlightPlan ? PlaceName(r.FlightPlan->Origin) : std::string());
  }
  if (OnGround(before) && after.State == Airborne)
    AddEvent(after.Record, K::TookOff, C::None, PlaceAt(before.Position));
  if (before.State == Airborne && after.State == Waiting)
    AddEvent(after.Record, K::LandedElsewhere, C::None, PlaceAt(after.Position));
  if (tick) {
    const std::int32_t delay = std::max(after.Delay, 0) - std::max(before.Delay, 0);
    if (delay > 0) {
      if (before.State == Waiting) r.Delay.LateDeparture += delay;
      else if (r.ToCity) r.Delay.Rerouting += delay;
      else if (r.ToAirport) r.Delay.LateArrival += delay;
    }
  }
}

// The pairs of aircraft in conflict at the start of a tick, in the order the radar
// looks for them (indices of the snapshot's slots).
std::vector<std::pair<std::size_t, std::size_t>> TWatcher::ConflictPairs(const TSnapshot& before) const {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = 1; i < MaxAirplanes; ++i)
    for (std::size_t j = i + 1; j <= MaxAirplanes; ++j) {
      const auto& a = before.Slots[i];
      const auto& b = before.Slots[j];
      if (a && b && a->State == Airborne && b->State == Airborne &&
          std::abs(a->AltitudeFeet - b->AltitudeFeet) < 1000 && Distance(a->Position, b->Position) < 60)
        pairs.emplace_back(i, j);
    }
  return pairs;
}

std::string TWatcher::CollisionPartner(const TSeen& crashed, const TSnapshot& before, const TSnapshot& after) const {
  // The aircraft tick from Z down to A: one with a later letter had already moved
  // when this one hit it, one with an earlier letter had not.
  const int letter = records_[crashed.Record].Letter.empty() ? 0 : records_[crashed.Record].Letter[0] - 'A' + 1;
  for (int n = 1; n <= MaxAirplanes; ++n) {
    if (n == letter) continue;
    const auto& other = n > letter ? after.Slots[size_t(n)] : before.Slots[size_t(n)];
    if (other && other->State == Airborne && SameLocation(other->Position, crashed.Position) &&
        other->AltitudeFeet == crashed.AltitudeFeet)
      return records_[other->Record].Letter;
  }
  return std::string();
}

void TWatcher::NewAlert(const TAlert& alert, const TSnapshot& before, const TSnapshot& after,
                        std::size_t conflictIndex) {
  if (alert.Kind == akConflict) {
    // Raised at the start of the tick; an aircraft that left later in the same tick
    // is no longer named by the alert, but the radar's own search order still tells.
    const TSeen* a = FindSeen(before, alert.Airplane);
    const TSeen* b = FindSeen(before, alert.SecondAirplane);
    if (!a || !b) {
      const auto pairs = ConflictPairs(before);
      if (conflictIndex < pairs.size()) {
        a = &*before.Slots[pairs[conflictIndex].first];
        b = &*before.Slots[pairs[conflictIndex].second];
      }
    }
    if (a && b) {
      const auto open = openConflicts_.find(RecordPair(a->Record, b->Record));
      if (open != openConflicts_.end()) {
        conflictEvents_[&alert] = open->second;
        ++report_.Events[open->second].Alerts;
        return;
      }
    }
    TReportEvent& e = AddEvent(a ? a->Record : records_.size(), K::Conflict, C::None, std::string(),
                               b ? records_[b->Record].Letter : std::string());
    // Where the two were when the alert was raised, at the start of the tick.
    if (a) e.Position = a->Position;
    if (b) {
      e.OtherTrack = std::int32_t(b->Record);
      e.OtherPosition = b->Position;
    }
    e.Alerts = 1;
    e.UntilTick = e.Tick;
    conflictEvents_[&alert] = report_.Events.size() - 1;
    if (a && b) openConflicts_[RecordPair(a->Record, b->Record)] = report_.Events.size() - 1;
    return;
  }
  if (alert.Kind == akFuel) {
    const TSeen* seen = FindSeen(before, alert.Airplane);
    if (!seen) {
      // The aircraft left in the tick that raised the warning: its call sign is in it.
      for (const auto& s : before.Slots)
        if (s && alert.Message.find(records_[s->Record].CallSign + " ") != std::string::npos) seen = &*s;
    }
    const std::string marker = "emergency ";
    const size_t at = alert.Message.find(marker);
    AddEvent(seen ? seen->Record : records_.size(), K::FuelEmergency).Said =
        at == std::string::npos ? alert.Message : alert.Message.substr(at + marker.size());
    return;
  }
  const TSeen* seen = FindSeen(after, alert.Airplane);
  const std::size_t record = seen ? seen->Record : records_.size();
  const TLocation at = seen ? seen->Position : TLocation{};
  const auto [event, cause] = AlertOutcome(alert.Kind);
  std::string other;
  if (cause == C::Collision && seen) other = CollisionPartner(*seen, before, after);
  const bool placed = event == K::WrongExit || cause == C::Airport;
  TReportEvent& e = AddEvent(record, event, cause, placed ? PlaceAt(at) : std::string(), other);
  if (seen) e.Position = at;
}

void TWatcher::Finish() {
  for (const TRecord& r : records_)
    if (r.Delay.Total() > 0) report_.Delays.push_back(r.Delay);

  // The timeline must add up to the statistics; say so where it does not.
  const TShiftStatistics& s = report_.Stats;
  auto count = [&](TReportEventKind event, TReportCause cause) {
    std::int32_t n = 0;
    for (const auto& e : report_.Events)
      if (e.Event == event && (cause == C::None || e.Cause == cause)) ++n;
    return n;
  };
  auto check = [&](const char* what, std::int32_t timeline, std::int32_t statistics) {
    if (timeline != statistics)
      report_.Warnings.push_back(std::string("The timeline shows ") + std::to_string(timeline) + " " + what +
                                 ", the statistics " + std::to_string(statistics) + ".");
  };
  check("aircraft entered", count(K::Entered, C::None), s.AirplanesEntered);
  check("landings", count(K::Landed, C::None), s.Landings);
  check("hand-offs", count(K::HandedOff, C::None), s.HandOffs);
  check("wrong exits (fix)", count(K::WrongExit, C::Fix), s.BadDestExits);
  check("wrong exits (altitude)", count(K::WrongExit, C::Altitude), s.BadAltExits);
  check("mountain crashes", count(K::Crashed, C::Mountain), s.MountainCrashes);
  check("crashes for lack of fuel", count(K::Crashed, C::Fuel), s.FuelCrashes);
  check("collisions", count(K::Crashed, C::Collision), s.Collisions);
  check("aircraft lost in the storm", count(K::Crashed, C::Storm), s.WeatherLosses);
  std::int32_t conflict = 0;
  for (const auto& e : report_.Events) conflict += e.ConflictTicks;
  check("ticks of conflict time", conflict, s.ConflictTicks - unplacedConflictTicks_);
  if (unplacedConflictTicks_)
    report_.Warnings.push_back(std::to_string(unplacedConflictTicks_) +
                               " ticks of conflict time could not be put on a conflict.");
  std::int32_t departure = 0, arrival = 0, rerouting = 0;
  for (const TRecord& r : records_) {
    departure += r.Delay.LateDeparture;
    arrival += r.Delay.LateArrival;
    rerouting += r.Delay.Rerouting;
  }
  check("ticks of late departure", departure, s.LateDepartureTicks);
  check("ticks of late arrival", arrival, s.LateArrivalTicks);
  check("ticks of rerouting", rerouting, s.ReroutingTicks);
  if (unexplainedLeaves_)
    report_.Warnings.push_back(std::to_string(unexplainedLeaves_) +
                               " aircraft left the scope in a way the timeline cannot tell.");
}

// Message boxes of the replay (a damaged line) are taken as the reason the report
// cannot be made.
class TMessageCatcher {
 public:
  TMessageCatcher() : before_(Platform::MessageHandler()) {
    Platform::SetMessageHandler([this](const std::string& text) {
      if (first_.empty()) first_ = text;
    });
  }
  // A report made beside a running game (the page's picture) gives the game's
  // message box back.
  ~TMessageCatcher() { Platform::SetMessageHandler(std::move(before_)); }
  TMessageCatcher(const TMessageCatcher&) = delete;
  TMessageCatcher& operator=(const TMessageCatcher&) = delete;
  const std::string& First() const { return first_; }

 private:
  std::string first_;
  std::function<void(const std::string&)> before_;
};

bool IsEndLine(const std::string& line) {
  const size_t blank = line.find(' ');
  return blank != std::string::npos && line.compare(blank + 1, std::string::npos, "end") == 0;
}

}  // namespace
TShiftReport BuildShiftReport(const TStringList& log, const std::string& source, TRandom random) {
  TShiftReport report;
  report.Source = source;
  TMessageCatcher messages;
  TLogForm form;
  form.Memo = log;
  form.LogSource = source;
  auto failure = [&](const std::string& fallback) {
    return EReportError(messages.First().empty() ? fallback : messages.First());
  };
  if (!form.ReplayStep(nullptr, 0)) throw failure("No replay log in " + source);
  std::unique_ptr<TRadar> radar = CreateMapByName(form.LogMapName);
  // A map of the player's own, found by its name as the game finds it.
  if (!radar) radar = MapFile::CreateNamed(form.LogMapName, {Platform::MapsFolder(), Platform::ShippedMapsFolder()});
  if (!radar) throw EReportError(source + ": the log names no map of the game (\"" + QuoteLine(form.LogMapName) + "\")");
  radar->UseRandom(random);
  radar->StartTimeOfDay = form.LogStartTime;
  report.MapName = radar->MapName;
  report.StartTimeOfDay = form.LogStartTime;

  radar->Cues.Silent = true;

  // Every line is carried out at its own tick, so a stamp far ahead would mean
  // replaying that many ticks of nothing: the replay stops when it comes to the first
  // such line, unless a damaged line before it has stopped it already.
  std::size_t farLine = form.Memo.size();
  for (std::size_t i = 1; i < form.Memo.size() && farLine == form.Memo.size(); ++i) {
    const std::string& line = form.Memo[i];
    const std::string stamp = line.substr(0, line.find_first_not_of("0123456789"));
    const size_t significant = stamp.find_first_not_of('0');
    if (significant == std::string::npos) continue;  // zero, or no stamp: the replay tells
    if (stamp.size() - significant > 9 || std::stol(stamp.substr(significant)) > MaxReportTicks) farLine = i;
  }
  auto checkFar = [&] {
    if (!form.ReplayFailed && std::size_t(form.ReplayLineIndex) >= farLine)
      throw EReportError(source + ", line " + std::to_string(farLine + 1) + ": the log runs on past tick " +
                         std::to_string(MaxReportTicks) + ", longer than any shift");
  };

  TWatcher watcher(*radar, report);
  bool more = form.ReplayStep(radar.get(), 0);
  radar->StartStorm(form.OpeningSeed());
  watcher.AfterCommands();
  report.Storm = radar->Storm != nullptr;
  while (more && !form.ReplayFailed) {
    checkFar();
    if (radar->TicksPlayed >= MaxReportTicks)
      throw EReportError(source + ": the log runs on past " + std::to_string(MaxReportTicks) + " ticks");
    radar->Tick();
    watcher.AfterTick();
    more = form.ReplayStep(radar.get(), radar->TicksPlayed);
    watcher.AfterCommands();
  }
  if (form.ReplayFailed) throw failure("The replay log " + source + " is damaged");
  const std::int32_t lastCarriedOut = form.ReplayLineIndex - 1;
  report.EndLineReached = lastCarriedOut >= 1 && std::size_t(lastCarriedOut) < form.Memo.size() &&
                          IsEndLine(form.Memo[std::size_t(lastCarriedOut)]);
  report.Stats = radar->Statistics();
  report.Evaluation = EvaluateShift(report.Stats);
  watcher.Finish();
  return report;
}
