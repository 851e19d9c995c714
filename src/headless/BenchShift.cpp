/*
 * Drives the real window and game without a display and times whole shifts. A THeadlessGame owns
 * the window and its canvas; StartJob steers the menus into a shift, and RunShift then feeds it
 * timer events through Tick until the shift is over. RunBenchShift does both twice with one seed
 * and prints the speeds, while MakeBusyScene starts a job the same way and then overwrites the
 * radar's aircraft to get a fixed picture. RunShift needs a shift already started, or it returns
 * without delivering an event.
 */
#include "headless/BenchShift.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "autopilot/Autopilot.h"
#include "game/uGame.h"
#include "objects/Airplane.h"
#include "objects/Weather.h"
#include "platform/AudioPlayer.h"
#include "platform/Platform.h"
#include "platform/Stopwatch.h"
#include "platform/headless/HeadlessAudio.h"
#include "radar/FlightPlan.h"
#include "radar/Radar.h"
#include "radar/uAltitude.h"
#include "replay/uReplay.h"
#include "sound/uData.h"

// ---- the headless game ----

THeadlessGame::THeadlessGame(unsigned long long seed, bool withSound) {
  // The terminated flag belongs to the process, not to this object: left set by an earlier game,
  // it would make the first Tick return false.
  Platform::ResetTerminated();
  Platform::TakeAppMessages();
  Platform::SetMessageHandler([this](const std::string&) { ++messages_; });
  Platform::SetFileDialogHandler([](const std::string&) -> std::optional<std::string> { return std::nullopt; });
  InstallHeadlessAudio();
  form_ = std::make_unique<TForm1>(&seed);
  // Start-up order: the window, the sound module, the log window.
  if (withSound) Snd = std::make_unique<TSnd>();
  LogForm();
  canvas_.SetSize(TForm1::ClientWidth, TForm1::ClientHeight);
  form_->FormActivate();
  Paint();
}

// The window and the sound module go while the audio backend is still installed, because a player
// destroyed in mid-playback calls Stop and Release on the current backend.
THeadlessGame::~THeadlessGame() {
  form_.reset();
  Snd.reset();
  SetAudioBackend(nullptr);
  // The handler captured this object, so it must not outlive it.
  Platform::SetMessageHandler(nullptr);
  Platform::SetFileDialogHandler(nullptr);
}

void THeadlessGame::Restart(unsigned long long seed) {
  // Destroyed explicitly first: the assignment below would otherwise build the new window while
  // the old one still existed.
  form_.reset();
  Platform::ResetTerminated();
  Platform::TakeAppMessages();
  form_ = std::make_unique<TForm1>(&seed);
  form_->FormActivate();
  Paint();
}

// Ends of sounds are handed out before the timer event, and posted messages after afterTick, so
// what the controller's keys post is dispatched within the same event.
bool THeadlessGame::Tick(bool paint, const std::function<void()>& afterTick) {
  PumpAudioEvents();
  form_->OnTimer();
  if (afterTick) afterTick();
  form_->DispatchPostedMessages();
  if (Platform::Terminated()) return false;
  if (form_->CloseRequested()) {
    form_->FormCloseQuery();
    return false;
  }
  // With paint false the window stays invalidated, and the next painting call catches up.
  if (paint && form_->Invalidated()) Paint();
  return true;
}

void THeadlessGame::Paint() {
  form_->FormPaint(canvas_);
  form_->Validate();
}

// ---- jobs ----

namespace {

// Keeps letters and digits only, so "Prime-Time" becomes "primetime". The loop variable is
// unsigned because isalnum is undefined for negative char values.
std::string Normalised(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    if (std::isalnum(c)) out += char(std::tolower(c));
  return out;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Drops leading blanks and shortens each run of blanks to one, which leaves at most one at the end
// to remove.
std::string Collapsed(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

bool StartJob(TGame& game, const std::string& map, const std::string& level, std::string* why) {
  const std::string m = Normalised(map), l = Normalised(level);
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (m.empty() || l.empty()) return fail("a job needs a map and a level");
  if (game.State() == gsTitle) game.SetState(gsMainMenu);
  if (game.State() != gsMainMenu) return fail("a job starts from the main menu");
  auto scratch = std::make_unique<TCanvas>(TForm1::ClientWidth, TForm1::ClientHeight);
  // Each grade offers its own jobs; the lowest grade that offers this one takes it.
  for (std::int32_t grade = 7; grade <= 13; ++grade) {
    // Opens the offers; the Cancel at the foot of the loop backs out again before the next grade
    // is tried. The earlier Rating is not restored.
    game.KeyPress('1');
    game.Rating = grade;
    game.Paint(10, 10, *scratch);  // the offers are made as their screen is drawn
    for (size_t i = 0; i < game.MenuLines.size(); ++i) {
      const std::string line = Normalised(game.MenuLines[i]);
      // Map at the start and level at the end, so any text between them in the menu line is
      // ignored.
      if (line.compare(0, m.size(), m) == 0 && EndsWith(line, l)) {
        game.MenuCursor = int(i);
        scratch.reset();  // gone before the shift builds its pictures: a megabyte and a half off the peak
        game.Confirm();
        if (game.State() != gsShift) return fail("the shift did not start");
        return true;
      }
    }
    game.Cancel();
  }
  return fail("no grade is offered the job '" + map + "' at '" + level + "'");
}

// ---- the busiest scene ----

void MakeBusyScene(THeadlessGame& g) {
  TGame& game = g.Game();
  std::string why;
  if (!StartJob(game, "New York", "Prime Time", &why)) throw std::runtime_error(why);
  TRadar& radar = *game.GetRadar();

  // Fill every letter from the map's own plans, in table order.
  for (size_t i = 0; radar.AirplaneCount < MaxAirplanes && i < 4 * MaxAirplanes; ++i)
    radar.SpawnFromLog(radar.FlightPlans[i % radar.FlightPlans.size()]->Code, 0, 9000, 0);

  // Spread them over plain grid points, 90 units apart across and 60 down: close
  // enough to fill the scope, far enough apart that only the pair set up below is
  // in conflict.
  std::vector<TLocation> points;
  // Rows 2, 5 ... 17 and columns 1, 4 ... 19 give at most 42 candidates.
  for (int row = 2; row <= 18; row += 3)
    for (int column = 1; column <= 19; column += 3) {
      const TLocation at{column * radar.CellWidth, row * radar.CellHeight};
      // The storm flag is masked out, so a grid point under the storm still counts as plain; any
      // other flag rules the cell out.
      if ((radar.CellFlags(at) & ~cfStorm) == cfGridPoint) points.push_back(at);
    }
  size_t next = 0;
  TAirplane* previous = nullptr;
  for (int n = 1; n <= MaxAirplanes; ++n) {
    TAirplane* a = radar.Slot(n);
    if (!a) continue;
    TLocation at;
    // The last slot goes one cell to the right of the aircraft placed before it and, below, takes
    // the same level.
    if (n == MaxAirplanes && previous) {
      at = TLocation{previous->Position.x + radar.CellWidth, previous->Position.y};  // the conflict
    } else if (next < points.size()) {
      at = points[next++];
    } else {
      continue;
    }
    // The others cycle through levels 1 to 5: n = 4 gives 5, n = 5 gives 1.
    const TAltitude level = n == MaxAirplanes && previous ? previous->Level : TAltitude(1 + n % 5);
    a->Position = at;
    a->LastGridPoint = at;
    // Current and target values are set equal, for level and heading alike, so no climb or turn is
    // pending.
    a->Level = level;
    a->TargetLevel = level;
    a->AltitudeFeet = AltitudeToFeet(level);
    a->Heading = a->Plan ? a->Plan->InitialHeading : THeading(n % 8);
    a->TargetHeading = a->Heading;
    a->TurnDirection = 0;
    a->Holding = false;
    a->State = Airborne;
    a->Fuel = 9000 + 100 * n;
    previous = a;
  }

  if (!radar.Storm) radar.SpawnWeather();
  radar.Storm->Location = TLocation{240, 140};

  game.KeyPress('a');
  game.ArrowLeft();
  game.ArrowUp();

  // Until the conflict is on the panel.
  for (int i = 0; i < 20 && !(radar.CurrentAlert && radar.AlertDisplayMode != 0); ++i) g.Tick(true);
  // Tick paints only an invalidated window; this makes the canvas current in any case.
  g.Paint();
}

// ---- whole shifts ----

TShiftController ShiftController() {
  // std::function must be copyable, so the pilot is shared: copies of the controller go on with
  // the same one.
  auto pilot = std::make_shared<TAutopilot>(TAutopilot::amShift);
  return [pilot](TGame& game) { pilot->AfterTick(game); };
}

const char* ShiftControllerName() { return "played by the autopilot"; }

TShiftRun RunShift(THeadlessGame& g, bool paint, const TShiftController& controller, std::int64_t maxEvents) {
  TShiftRun run;
  TGame& game = g.Game();
  std::function<void()> afterTick;
  if (controller) afterTick = [&] { controller(game); };
  while (game.State() == gsShift && run.Events < maxEvents) {
    ++run.Events;
    if (!g.Tick(paint, afterTick)) break;
    // Nobody asks the driver what was played; keep its record from growing.
    if (run.Events % 256 == 0) TakeStartedSounds();
  }
  TakeStartedSounds();
  // Stays false when maxEvents ran out or the window closed in mid-shift.
  run.Ended = game.State() == gsShiftEnd;
  if (const TRadar* r = game.GetRadar()) run.Ticks = r->TicksPlayed;
  return run;
}

int RunBenchShift(const std::string& map, const std::string& level, const THeadlessOptions& options,
                  std::ostream& out, std::ostream& err) {
  const unsigned long long seed = options.seed ? *options.seed : 1;
  THeadlessGame g(seed);
  std::string why;
  std::string job;
  struct TResult {
    TShiftRun Run;
    double Seconds, CpuSeconds;
    int Completions, Crashes;
  } results[2];
  for (int pass = 0; pass < 2; ++pass) {
    // The same seed again, so that both passes start from the same conditions.
    if (pass) g.Restart(seed);
    if (!StartJob(g.Game(), map, level, &why)) {
      err << "tarmivo: --bench-shift: " << why << "\n";
      return 2;
    }
    job = Collapsed(g.Game().MenuLines[size_t(g.Game().MenuCursor)]);
    // Started after StartJob, which keeps its menu painting out of the measurement.
    TStopwatch watch;
    results[pass].Run = RunShift(g, pass == 0, ShiftController());
    results[pass].Seconds = watch.Seconds();
    results[pass].CpuSeconds = watch.CpuSeconds();
    results[pass].Completions = g.Game().FlightCompletions;
    results[pass].Crashes = g.Game().Crashes;
  }
  char line[320];
  std::snprintf(line, sizeof line, "bench-shift: %s, seed %llu, %s\n", job.c_str(), seed, ShiftControllerName());
  out << line;
  const char* const labels[2] = {"a paint every tick", "no paint          "};
  for (int pass = 0; pass < 2; ++pass) {
    const TResult& r = results[pass];
    // Ten ticks make one second of real time, hence the division by 10 below: 5000 ticks per
    // second print as 500 times real time.
    const double perSecond = r.Seconds > 0 ? r.Run.Ticks / r.Seconds : 0;
    std::snprintf(line, sizeof line,
                  "%s: %d ticks in %.3f s = %.0f ticks per second (%.0f times real time); %.3f s of processor "
                  "time; %d flights completed, %d lost%s\n",
                  labels[pass], int(r.Run.Ticks), r.Seconds, perSecond, perSecond / 10, r.CpuSeconds, r.Completions,
                  r.Crashes, r.Run.Ended ? "" : " (the shift did not end)");
    out << line;
  }
  out.flush();
  return 0;
}
