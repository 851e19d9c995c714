/*
 * Turns a finished shift report into plain text, Markdown or JSON. FormatShiftReport picks the
 * formatter, and each one walks the report in the same order: heading, warnings, events, delays,
 * statistics, evaluation. The wording of an event comes from TReportEvent::Text in all three, so a
 * change there shows in each format. The report is only read and no state is kept between calls,
 * so the same report can be formatted repeatedly and in any order.
 */
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "game/Evaluation.h"
#include "base/Json.h"
#include "sim/Clock.h"
#include "report/Report.h"

namespace {

const char* const CallSignNote =
    "Call signs are drawn afresh for this replay: the log does not record them, so they differ from the ones "
    "heard during the shift.";

// Text wider than the column is kept whole and pushes the rest of the row to the right. The size
// test must come first: width - s.size() is unsigned and would wrap to a huge count.
std::string Pad(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// Right-aligns, so that numbers line up on their last digit: "42" in a width of 6 gets four blanks
// in front.
std::string PadLeft(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string Ticks(std::int32_t n) { return std::to_string(n) + (n == 1 ? " tick" : " ticks"); }

std::string YesNo(bool b) { return b ? "yes" : "no"; }

// One row per evaluation figure: name, value, how it came about.
std::vector<std::array<std::string, 3>> EvaluationRows(const TShiftReport& r) {
  const TShiftEvaluation& e = r.Evaluation;
  const TShiftStatistics& s = r.Stats;
  // The minutes in the report are derived figures; these rows show the ticks behind them and the
  // length of a minute, so that a reader can check them.
  const std::string minute = "; a minute is " + std::to_string(EvaluationMinuteTicks) + " ticks";
  const std::string limit = std::to_string(PromotionMinutes);
  // The order here is the order of the rows in text and Markdown. JSON does not use these rows; it
  // gets its figures from WriteEvaluationJson.
  return {
      {"crashes", std::to_string(e.Crashes), "mountain, fuel, collision and storm"},
      {"bad exits", std::to_string(e.BadExits), "wrong fix, wrong altitude and fuel status"},
      {"conflict minutes", std::to_string(e.ConflictMinutes), Ticks(s.ConflictTicks) + minute},
      {"delay minutes", std::to_string(e.DelayMinutes), Ticks(TotalDelayTicks(s)) + minute},
      {"flight completions", std::to_string(e.FlightCompletions), "landings and hand-offs"},
      {"game over", YesNo(e.GameOver), "at the first crash"},
      {"promoted", YesNo(e.Promoted),
       "no crash, under " + limit + " minutes of conflict and under " + limit + " of delay"},
  };
}

// The end time is the start plus the ticks played, so one tick moves the clock by one unit of
// FormatClock. There is no closing full stop because FormatMarkdown adds its own.
std::string ShiftLine(const TShiftReport& r) {
  return "Map " + r.MapName + ", shift from " + FormatClock(r.StartTimeOfDay) + " to " +
         FormatClock(r.StartTimeOfDay + r.Stats.TicksPlayed) + " (" + Ticks(r.Stats.TicksPlayed) + ")" +
         (r.EndLineReached ? "" : "; the log stops without its end line");
}

std::string FormatText(const TShiftReport& r) {
  std::string o;
  o += "Shift report: " + r.Source + "\n";
  o += ShiftLine(r) + "\n";
  o += std::string(CallSignNote) + "\n";
  for (const auto& w : r.Warnings) o += "Warning: " + w + "\n";
  o += "\nTimeline\n";
  // The headings must match the widths used below. "tick" ends at column 18: two blanks, eight for
  // the clock, two blanks, six for the tick.
  o += "  time        tick  ac  call sign  plan  event\n";
  for (const auto& e : r.Events)
    o += "  " + FormatClock(r.StartTimeOfDay + e.Tick) + "  " + PadLeft(std::to_string(e.Tick), 6) + "  " +
         Pad(e.Letter, 2) + "  " + Pad(e.CallSign, 9) + "  " + Pad(e.Plan, 4) + "  " + e.Text() + "\n";
  // An empty timeline says so, whereas an empty delay table is left out with its heading.
  if (r.Events.empty()) o += "  (nothing happened)\n";
  if (!r.Delays.empty()) {
    o += "\nDelays\n";
    o += "  ac  call sign  plan  late departure  late arrival  rerouting\n";
    // A delay of zero shows as a dash, so that the real delays stand out.
    auto cell = [](std::int32_t n) { return n ? FormatClock(n) : std::string("-"); };
    // The widths 14 and 12 are the lengths of "late departure" and "late arrival". The last column
    // needs no padding.
    for (const auto& d : r.Delays)
      o += "  " + Pad(d.Letter, 2) + "  " + Pad(d.CallSign, 9) + "  " + Pad(d.Plan, 4) + "  " +
           Pad(cell(d.LateDeparture), 14) + "  " + Pad(cell(d.LateArrival), 12) + "  " + cell(d.Rerouting) + "\n";
  }
  o += "\nStatistics\n";
  for (const auto& line : StatisticsLines(r.Stats)) o += line.Text() + "\n";
  o += "\nEvaluation\n";
  // The longest name, "flight completions", has 18 characters, so 19 leaves at least one blank
  // before the value.
  for (const auto& row : EvaluationRows(r)) o += "  " + Pad(row[0], 19) + PadLeft(row[1], 4) + "  (" + row[2] + ")\n";
  return o;
}

// Keeps a value inside its table cell: a bare pipe would start a new column and a line break would
// end the row. "a|b", a newline and "c" become "a\|b c". Other Markdown characters pass through
// unchanged.
std::string MarkdownCell(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '|') o += "\\|";
    else if (c == '\n' || c == '\r') o += ' ';
    else o += c;
  }
  return o;
}

std::string FormatMarkdown(const TShiftReport& r) {
  std::string o;
  o += "# Shift report: " + MarkdownCell(r.Source) + "\n\n";
  o += ShiftLine(r) + ".\n\n";
  o += "> " + std::string(CallSignNote) + "\n";
  // The leading newline leaves a blank line after the quoted note; without it the warning would be
  // read as part of the quote.
  for (const auto& w : r.Warnings) o += "\n**Warning:** " + MarkdownCell(w) + "\n";
  o += "\n## Timeline\n\n";
  o += "| Time | Tick | Aircraft | Call sign | Plan | Event |\n|---|---:|---|---|---|---|\n";
  for (const auto& e : r.Events)
    o += "| " + FormatClock(r.StartTimeOfDay + e.Tick) + " | " + std::to_string(e.Tick) + " | " + e.Letter + " | " +
         MarkdownCell(e.CallSign) + " | " + e.Plan + " | " + MarkdownCell(e.Text()) + " |\n";
  if (!r.Delays.empty()) {
    o += "\n## Delays\n\n";
    o += "| Aircraft | Call sign | Plan | Late departure | Late arrival | Rerouting |\n|---|---|---|---|---|---|\n";
    auto cell = [](std::int32_t n) { return n ? FormatClock(n) : std::string("-"); };
    for (const auto& d : r.Delays)
      o += "| " + d.Letter + " | " + d.CallSign + " | " + d.Plan + " | " + cell(d.LateDeparture) + " | " +
           cell(d.LateArrival) + " | " + cell(d.Rerouting) + " |\n";
  }
  // The code fence keeps the column spacing of the statistics lines, which Markdown would
  // otherwise collapse.
  o += "\n## Statistics\n\n```\n";
  for (const auto& line : StatisticsLines(r.Stats)) o += line.Text() + "\n";
  o += "```\n\n## Evaluation\n\n| Figure | Value | From |\n|---|---:|---|\n";
  for (const auto& row : EvaluationRows(r)) o += "| " + row[0] + " | " + row[1] + " | " + row[2] + " |\n";
  return o;
}

// Numbers stay raw here, next to the readable sentences. The arrays are written even when empty,
// so a consumer can rely on finding them.
std::string FormatJson(const TShiftReport& r) {
  TJson j;
  j.BeginObject();
  j.Field("source", r.Source);
  j.Field("map", r.MapName);
  j.Field("startTimeOfDay", r.StartTimeOfDay);
  j.Field("start", FormatClock(r.StartTimeOfDay));
  j.Field("ticks", r.Stats.TicksPlayed);
  j.Field("complete", r.EndLineReached);
  j.Field("callSignsDrawnAfresh", true);
  j.Field("note", CallSignNote);
  j.Field("storm", r.Storm);
  j.Key("warnings").BeginArray();
  for (const auto& w : r.Warnings) j.Value(w);
  j.EndArray();
  j.Key("events").BeginArray();
  for (const auto& e : r.Events) {
    j.BeginObject();
    j.Field("tick", e.Tick);
    j.Field("time", FormatClock(r.StartTimeOfDay + e.Tick));
    j.Field("letter", e.Letter);
    j.Field("callSign", e.CallSign);
    j.Field("plan", e.Plan);
    j.Field("event", ReportEventName(e.Event));
    // Cause, other aircraft and place are left out when empty, so a consumer must treat these
    // fields as optional.
    const std::string cause = e.CauseText();
    if (!cause.empty()) j.Field("cause", cause);
    if (!e.Other.empty()) j.Field("with", e.Other);
    if (!e.Place.empty()) j.Field("place", e.Place);
    if (e.Event == TReportEventKind::Conflict) {
      j.Field("untilTick", e.UntilTick);
      j.Field("alerts", e.Alerts);
      j.Field("conflictTicks", e.ConflictTicks);
    }
    j.Field("text", e.Text());
    j.EndObject();
  }
  j.EndArray();
  j.Key("delays").BeginArray();
  for (const auto& d : r.Delays) {
    j.BeginObject();
    j.Field("letter", d.Letter);
    j.Field("callSign", d.CallSign);
    j.Field("plan", d.Plan);
    // Unlike the tables, zero delays are written as 0 and not as a dash.
    j.Field("lateDeparture", d.LateDeparture);
    j.Field("lateArrival", d.LateArrival);
    j.Field("rerouting", d.Rerouting);
    j.EndObject();
  }
  j.EndArray();
  // The key needs exactly one value after it, which the writer call on the next line supplies.
  j.Key("statistics");
  WriteStatisticsJson(j, r.Stats);
  j.Key("statisticsLines").BeginArray();
  for (const auto& line : StatisticsLines(r.Stats)) j.Value(line.Text());
  j.EndArray();
  j.Key("evaluation");
  WriteEvaluationJson(j, r.Evaluation);
  j.EndObject();
  return j.Str() + "\n";
}

}  // namespace

// The match is exact and case-sensitive. On an unknown name the result is false and format keeps
// its former value.
bool ParseReportFormat(const std::string& name, TReportFormat& format) {
  if (name == "text") format = TReportFormat::Text;
  else if (name == "markdown") format = TReportFormat::Markdown;
  else if (name == "json") format = TReportFormat::Json;
  else if (name == "png") format = TReportFormat::Png;
  else return false;
  return true;
}

// These names are also the "event" values in the JSON, so rewording one changes what consumers of
// that output match on.
const char* ReportEventName(TReportEventKind event) {
  switch (event) {
    case TReportEventKind::Entered: return "entered";
    case TReportEventKind::TookOff: return "took off";
    case TReportEventKind::Landed: return "landed";
    case TReportEventKind::LandedElsewhere: return "landed elsewhere";
    case TReportEventKind::HandedOff: return "handed off";
    case TReportEventKind::Conflict: return "conflict";
    case TReportEventKind::Crashed: return "crashed";
    case TReportEventKind::WrongExit: return "wrong exit";
    case TReportEventKind::FuelEmergency: return "fuel emergency";
  }
  return "";
}

const char* ReportCauseName(TReportCause cause) {
  switch (cause) {
    // The empty name makes FormatJson drop the "cause" field.
    case TReportCause::None: return "";
    case TReportCause::Mountain: return "mountain";
    case TReportCause::Storm: return "storm";
    case TReportCause::Airport: return "airport";
    case TReportCause::Collision: return "collision";
    case TReportCause::Fuel: return "fuel";
    case TReportCause::Fix: return "fix";
    case TReportCause::Altitude: return "altitude";
  }
  return "";
}

// A fuel emergency carries its cause as free text in Said; the other events take theirs from the
// Cause enumeration.
std::string TReportEvent::CauseText() const {
  return Event == TReportEventKind::FuelEmergency ? Said : ReportCauseName(Cause);
}

std::string TReportEvent::Text() const {
  // The leading blank is part of the phrase, so it can be appended directly and vanishes when
  // there is no place.
  const std::string at = Place.empty() ? std::string() : " at " + Place;
  switch (Event) {
    case TReportEventKind::Entered: return "entered" + at;
    case TReportEventKind::TookOff: return Place.empty() ? "took off" : "took off from " + Place;
    case TReportEventKind::Landed: return "landed" + at;
    case TReportEventKind::LandedElsewhere: return "landed" + at + ", not its destination";
    case TReportEventKind::HandedOff: return "handed off" + at;
    case TReportEventKind::Conflict: {
      char length[32];
      // Both end ticks count, hence the + 1: a conflict from tick 100 to 109 lasts 10 ticks, and
      // one that starts and ends on the same tick lasts one. The double keeps the fraction of a
      // second.
      std::snprintf(length, sizeof length, " for %.1f s", double(UntilTick - Tick + 1) / TicksPerSecond);
      return (Other.empty() ? "conflict" : "conflict with " + Other) + length + " (" + Ticks(ConflictTicks) +
             " of conflict time)";
    }
    case TReportEventKind::Crashed:
      switch (Cause) {
        case TReportCause::Collision:
          return Other.empty() ? "crashed into another aircraft (collision)" : "crashed into " + Other + " (collision)";
        case TReportCause::Fuel: return "crashed into the ground (out of fuel)";
        case TReportCause::Airport:
          return "crashed into airport" + (Place.empty() ? "" : " " + Place) +
                 " (off its approach; not counted in the statistics)";
        // Mountain and storm land here, giving "crashed into mountain" or "crashed into storm".
        // Each branch of the inner switch returns, so control cannot fall into the next event.
        default: return std::string("crashed into ") + ReportCauseName(Cause);
      }
    case TReportEventKind::WrongExit:
      // An empty place means the aircraft left over the edge of the scope and not at a named
      // place.
      return std::string("wrong exit (") + ReportCauseName(Cause) + ")" +
             (Place.empty() ? std::string(" over the edge of the scope") : at);
    case TReportEventKind::FuelEmergency: return "fuel emergency: " + Said;
  }
  return ReportEventName(Event);
}

std::string FormatShiftReport(const TShiftReport& report, TReportFormat format) {
  switch (format) {
    case TReportFormat::Markdown: return FormatMarkdown(report);
    case TReportFormat::Json: return FormatJson(report);
    case TReportFormat::Text:
    // Png shares the text path: this function returns a string, and for that format it holds the
    // plain text report.
    case TReportFormat::Png: break;
  }
  return FormatText(report);
}

