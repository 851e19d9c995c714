/*
 * Runs the game without a window and plays jobs in it. The constructor builds a session on silent
 * services, and each tick passes a timer event to it, painting into the canvas when asked and due.
 * StartJob drives the menus until a shift is on. RunShift then ticks that shift until its state
 * changes, so StartJob has to succeed first.
 */
#include "testkit/HeadlessGame.h"

#include <cctype>
#include <optional>

#include "autopilot/Autopilot.h"
#include "game/Game.h"
#include "platform/AudioPlayer.h"
#include "platform/Platform.h"
#include "platform/silent/SilentAudio.h"
#include "sim/Radar.h"

THeadlessGame::THeadlessGame(unsigned long long seed, bool withSound, bool paintAtStart) {
  TPlatformServices services;
  // OnMessage is looked up at each message, so it may be set or cleared after construction; the
  // count rises either way.
  services.ShowMessage = [this](const std::string& text) {
    ++messages_;
    if (OnMessage) OnMessage(text);
  };
  services.Audio = std::make_unique<TSilentAudioBackend>();
  TSessionOptions options;
  options.Seed = seed;
  options.Sound = withSound;
  options.Journal = false;
  session_ = std::make_unique<TSession>(options, std::move(services));
  canvas_.SetSize(TSession::ClientWidth, TSession::ClientHeight);
  session_->Activate();
  if (paintAtStart) Paint();
}

THeadlessGame::~THeadlessGame() = default;

// The message count and OnMessage carry over.
void THeadlessGame::Restart(unsigned long long seed) {
  session_->Restart(seed);
  session_->Activate();
  Paint();
}

bool THeadlessGame::Tick(bool paint, const std::function<void()>& afterTick) {
  if (!session_->TimerEvent(afterTick)) return false;
  if (paint && session_->NeedsPaint()) Paint();
  return true;
}

void THeadlessGame::Paint() { session_->Paint(canvas_); }

// ---- jobs ----

std::string Normalised(const std::string& s) {
  std::string out;
  // The unsigned type matters: std::isalnum is undefined for negative char values.
  for (unsigned char c : s)
    if (std::isalnum(c)) out += char(std::tolower(c));
  return out;
}

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test comes first because the unsigned subtraction would wrap for a tail longer than
  // s.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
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
  // Each grade offers its own jobs; the lowest grade that offers this one takes it.
  for (std::int32_t grade = 7; grade <= 13; ++grade) {
    // The key opens the offers; the grade then replaces the rating before the offers are rebuilt
    // from it.
    game.KeyPress('1');
    game.Rating = grade;
    game.PrepareJobOffers();
    for (size_t i = 0; i < game.MenuLines.size(); ++i) {
      const std::string line = Normalised(game.MenuLines[i]);
      // "New York" and "Prime Time" match a line that normalises to start with "newyork" and end
      // with "primetime"; whatever stands between is ignored.
      if (line.compare(0, m.size(), m) == 0 && EndsWith(line, l)) {
        game.MenuCursor = int(i);
        game.Confirm();
        if (game.State() != gsShift) return fail("the shift did not start");
        return true;
      }
    }
    // Back to the main menu, where the next grade's key press is expected.
    game.Cancel();
  }
  return fail("no grade is offered the job '" + map + "' at '" + level + "'");
}

// ---- whole shifts ----

TShiftController ShiftController() {
  // Copies of the returned function share this one pilot and its state.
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
  // Stays false when the event limit, a pause or a closed window stopped the loop.
  run.Ended = game.State() == gsShiftEnd;
  if (const TRadar* r = game.GetRadar()) run.Ticks = r->TicksPlayed;
  return run;
}

