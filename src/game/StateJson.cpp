/*
 * Writes the game as one JSON object, from the outside in: the screen, the career's figures,
 * sound, messages and voice, then the radar with its alert, storm, statistics and aircraft, and
 * last the training. The helpers all write into the one TJson they are handed, so the keys come
 * out in the order of the calls, and a function must close each object or array it opens.
 */
#include "game/StateJson.h"

#include "base/Json.h"
#include "game/Evaluation.h"
#include "game/Game.h"
#include "game/Training.h"
#include "sim/Airplane.h"
#include "sim/Alert.h"
#include "sim/Clock.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "sim/Weather.h"
#include "ui/Colours.h"

namespace {

// The names stand in the order of the state's numbers, so a state added in the middle needs its
// name at the same place. A number of 5 or more gives "Unknown" instead of reading past the table.
const char* StateName(std::uint8_t s) {
  static const char* const names[] = {"Scheduled", "Spawning", "Airborne", "Waiting", "Stopped"};
  return s < 5 ? names[s] : "Unknown";
}

void AirplaneJson(TJson& j, const TAirplane& a, bool selected) {
  j.BeginObject();
  j.Field("slot", a.Letter);
  // An aircraft without a name has null here, while "name" just below holds the empty string.
  if (a.Name.empty()) j.Key("letter").Null(); else j.Field("letter", a.Name);
  j.Field("name", a.Name);
  j.Field("callSign", a.CallSign);
  j.Field("plan", a.Plan ? a.Plan->Code : std::string());
  j.Field("class", a.ClassName());
  j.Field("state", StateName(a.State));
  j.Field("x", a.Position.x);
  j.Field("y", a.Position.y);
  j.Field("feet", a.AltitudeFeet);
  j.Field("level", int(a.Level));
  j.Field("heading", int(a.Heading));
  j.Field("targetHeading", int(a.TargetHeading));
  j.Field("targetLevel", int(a.TargetLevel));
  j.Field("turn", int(a.TurnDirection));
  j.Field("holding", a.Holding);
  j.Field("holdDirection", int(a.HoldDirection));
  j.Field("pendingHeading", int(a.PendingHeading));
  j.Field("pendingLevel", int(a.PendingLevel));
  j.Field("pendingTurn", int(a.PendingTurn));
  j.Field("pendingHold", a.PendingHold);
  j.Field("fuel", a.Fuel);
  j.Field("delay", a.Delay);
  j.Field("spawnTime", a.SpawnTime);
  j.Field("gridPointsPassed", a.GridPointsPassed);
  j.Field("flags", a.Flags);
  j.Field("selected", selected);
  j.EndObject();
}

void RadarJson(TJson& j, const TRadar& r) {
  j.BeginObject();
  j.Field("map", r.MapName);
  j.Field("ticks", r.TicksPlayed);
  j.Field("startTimeOfDay", r.StartTimeOfDay);
  // Both terms are in ticks: a shift's time of day is its start plus what has been played.
  j.Field("clock", FormatClock(r.StartTimeOfDay + r.TicksPlayed));
  j.Field("status", r.StatusLine);
  j.Field("queued", r.QueuedMessage);
  j.Field("statusTicks", r.StatusTicks);
  if (r.SelectedAirplane) j.Field("selected", r.SelectedAirplane->Name); else j.Key("selected").Null();
  j.Field("aircraftCount", r.AirplaneCount);
  j.Key("alert");
  // Phase and mode are written only with an alert. Without one the key stays, with null for its
  // value, and the storm below is treated alike.
  if (r.CurrentAlert) {
    j.BeginObject();
    j.Field("kind", r.CurrentAlert->Kind);
    j.Field("line1", r.CurrentAlert->Line1);
    j.Field("line2", r.CurrentAlert->Line2);
    j.Field("phase", r.AlertPhase);
    j.Field("mode", r.AlertDisplayMode);
    j.EndObject();
  } else {
    j.Null();
  }
  j.Field("alerts", int(r.Alerts.size()));
  j.Key("storm");
  if (r.Storm) {
    j.BeginObject();
    j.Field("x", r.Storm->Location.x);
    j.Field("y", r.Storm->Location.y);
    j.Field("direction", int(r.Storm->Direction));
    j.Field("phase", r.Storm->Phase);
    j.Field("strikeX", r.Storm->StrikePoint.x);
    j.Field("strikeY", r.Storm->StrikePoint.y);
    j.EndObject();
  } else {
    j.Null();
  }
  j.Key("stats");
  WriteStatisticsJson(j, r.Statistics());
  j.Key("aircraft").BeginArray();
  // Slots count from 1 and empty ones are left out, so an entry's place in the array is not its
  // slot: with slots 1 and 3 filled, the second entry has "slot" 3.
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (const TAirplane* a = r.Slot(n)) AirplaneJson(j, *a, a == r.SelectedAirplane);
  j.EndArray();
  j.EndObject();
}

}  // namespace

std::string GameStateJson(const TGame& g, const std::vector<std::string>& messages, const TVoiceState& voice) {
  TJson j;
  j.BeginObject();
  WriteScreenJson(j, g);
  j.Field("rating", g.Rating);
  j.Field("jobGrade", g.JobGrade);
  j.Field("salary", g.Salary);
  j.Field("careerTotal", g.CareerTotal);
  j.Key("evaluation");
  WriteEvaluationJson(j, g.Evaluation());
  // Mixer() is called on a non-const game, hence the cast; just the volume and the mute are read
  // through it.
  TGame& mg = const_cast<TGame&>(g);
  j.Field("volume", mg.Mixer().GetVolume());
  j.Field("muted", mg.Mixer().GetMute());
  j.Field("demoIdle", g.DemoIdle);
  j.Field("colourScheme", ColourSchemeName);
  // The line under a menu screen, on the screen it belongs to; empty elsewhere.
  j.Field("notice", g.NoticeState == g.State() ? g.Notice : std::string());
  j.Key("messages").BeginArray();
  for (const auto& m : messages) j.Value(m);
  j.EndArray();
  j.Key("voice").BeginObject();
  j.Field("on", voice.On);
  j.Field("listening", voice.Listening);
  j.Field("heard", voice.Heard);
  j.Field("understood", voice.Understood);
  // Adding 0.5 before the cut rounds to the nearest millisecond: 12.6 becomes 13.1 and then 13.
  // The key is left out when nothing was timed.
  if (voice.LatencyMs) j.Field("latencyMs", std::int64_t(*voice.LatencyMs + 0.5));
  j.EndObject();
  j.Key("radar");
  if (const TRadar* r = g.GetRadar()) RadarJson(j, *r); else j.Null();
  // Outside the training this key is missing altogether, unlike "radar", which is then null.
  if (const TTraining* t = g.Training()) {
    j.Key("training").BeginObject();
    j.Field("lesson", t->Lesson());
    j.Field("of", t->Lessons());
    j.Field("text", t->Text());
    j.EndObject();
  }
  j.EndObject();
  return j.Str();
}

