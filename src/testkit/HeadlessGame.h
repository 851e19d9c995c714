#pragma once
// The game as the test harnesses, the benchmarks and the measuring tools run it: a
// session on the silent platform (no message box opens, no file dialog answers,
// the sound module records what it would play), with its own canvas.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Session.h"
#include "base/Bitmap.h"

class TGame;

// Only one may exist at a time: the session's parts are the process's own globals.
class THeadlessGame {
 public:
  // paintAtStart: the window's first paint of the title screen (a harness that
  // proves the paint changes nothing can leave it out).
  explicit THeadlessGame(unsigned long long seed, bool withSound = true, bool paintAtStart = true);
  ~THeadlessGame();
  THeadlessGame(const THeadlessGame&) = delete;
  THeadlessGame& operator=(const THeadlessGame&) = delete;

  // A fresh window and game (the sound module stays), reseeded.
  void Restart(unsigned long long seed);

  TSession& Session() { return *session_; }
  TForm1& Form() { return session_->Form(); }
  TGame& Game() { return session_->Game(); }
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
  // Also told each message-box text, when set.
  std::function<void(const std::string&)> OnMessage;

 private:
  std::unique_ptr<TSession> session_;
  TCanvas canvas_;
  int messages_ = 0;
};

// A map's or level's name as the job matching compares it: letters and digits only,
// in lower case ("New York" and "new-york" are "newyork").
std::string Normalised(const std::string& s);

// Finds the job among the career's offers and starts its shift: map and level are
// matched without regard to case, blanks and punctuation ("new york", "NewYork",
// "prime-time"). The game must be on the title screen or the main menu. False, with
// the reason, when no grade offers that job.
bool StartJob(TGame& game, const std::string& map, const std::string& level, std::string* why = nullptr);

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
