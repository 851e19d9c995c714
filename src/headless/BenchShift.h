#pragma once
// Measuring the game: a whole shift run as fast as the machine goes, and the fixed
// scenes that the benchmarks time and the picture tests hash. Everything here runs
// the real window logic and game with the headless platform, as the script driver
// does.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/uMain.h"
#include "headless/ScriptDriver.h"
#include "platform/Bitmap.h"

class TGame;

// The window, the sound module (silent, recorded in memory) and the log window,
// created in the game's start-up order; the window is activated so its timer ticks.
// Only one may exist at a time: they are the process's own globals.
class THeadlessGame {
 public:
  explicit THeadlessGame(unsigned long long seed, bool withSound = true);
  ~THeadlessGame();
  THeadlessGame(const THeadlessGame&) = delete;
  THeadlessGame& operator=(const THeadlessGame&) = delete;

  // A fresh window and game (the sound module stays), reseeded.
  void Restart(unsigned long long seed);

  TForm1& Form() { return *form_; }
  TGame& Game() { return *form_->Game(); }
  // The 650 x 560 client area as last painted.
  const TCanvas& Canvas() const { return canvas_; }

  // One timer event as the window has it: the tick, the messages it posted, and
  // the repaint when one is due and paint is true. afterTick, when given, plays
  // between the tick and the paint (where a player's keys would come). False once
  // the window closes.
  bool Tick(bool paint = true, const std::function<void()>& afterTick = nullptr);
  // The window's paint of the whole client area.
  void Paint();
  // Message-box texts seen since the start (they never open here).
  int Messages() const { return messages_; }

 private:
  std::unique_ptr<TForm1> form_;
  TCanvas canvas_;
  int messages_ = 0;
};

// Finds the job among the career's offers and starts its shift: map and level are
// matched without regard to case, blanks and punctuation ("new york", "NewYork",
// "prime-time"). The game must be on the title screen or the main menu. False, with
// the reason, when no grade offers that job.
bool StartJob(TGame& game, const std::string& map, const std::string& level, std::string* why = nullptr);

// The busiest scene the game shows: New York at Prime Time with all 26 letters
// flying across the scope at assorted altitudes, the storm over the middle, a
// conflict alert on the panel and aircraft A selected with a clearance being built.
// Deterministic for a given seed.
void MakeBusyScene(THeadlessGame& g);

// Something that plays the shift (an autopilot); called after every tick, before
// its paint.
using TShiftController = std::function<void(TGame&)>;

// What the measured shifts are played by: a fresh autopilot for every call.
TShiftController ShiftController();
const char* ShiftControllerName();

struct TShiftRun {
  std::int32_t Ticks = 0;   // radar ticks played
  std::int64_t Events = 0;  // timer events delivered
  bool Ended = false;       // the shift reached its end (statistics screen)
};

// Runs the shift that is on to its end, painting after every tick when asked (as
// the window does) or never. Stops early after maxEvents timer events.
TShiftRun RunShift(THeadlessGame& g, bool paint, const TShiftController& controller = nullptr,
                   std::int64_t maxEvents = 200000);

// tarmivo --headless --bench-shift MAP LEVEL: plays the whole shift once painting
// every tick and once without paint, and prints the ticks per second of each.
// Returns the exit status (2 for a job no grade offers).
int RunBenchShift(const std::string& map, const std::string& level, const THeadlessOptions& options,
                  std::ostream& out, std::ostream& err);
