#pragma once
// A controller that plays a shift the way a competent player does. After every game
// tick it reads the scope (positions, headings, altitudes, the strip, the map's
// fixes, airports, VORs and mountains, the storm) and answers only with the keys a
// player has: a letter, the arrow keys, Enter and Esc. The keys go through the game
// object exactly as typed keys do, so the shift log and its replays repeat them.
//
// How it flies: every aircraft gets a route on the grid, one cell per grid point with
// at most 45 degrees of turn at each point and at most 1000 feet of climb or descent
// per cell, found by a search in space and time that keeps clear of the routes
// already given to the other aircraft (1000 feet or 60 scope units, checked at every
// tick on which anybody moves), of mountains below 4000 feet and of the storm. New
// traffic is fitted around the routes in force; when it cannot be, the aircraft in
// its way are routed again around it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGame;

class TAutopilot {
 public:
  enum TMode : std::uint8_t {
    amShift,   // plays shifts only; menus are left to the player or the script
    amCareer,  // also walks the menus: title, skill level, job offers, evaluation, next shift
  };

  explicit TAutopilot(TMode mode = amShift);
  ~TAutopilot();
  TAutopilot(const TAutopilot&) = delete;
  TAutopilot& operator=(const TAutopilot&) = delete;

  // Runs right after each game tick (before the picture is painted).
  void AfterTick(TGame& game);

  TMode Mode() const { return mode_; }
  void SetMode(TMode mode) { mode_ = mode; }

  // Career mode: ticks spent on each menu screen before it acts, so that people
  // watching can read the screen; and the skill key it starts careers with.
  int MenuPause = 30;
  char SkillKey = '5';

  // Every key it gave during shifts, written as the shift log writes the accepted
  // ones ("00123 select A", "00123 left", "00123 issue", ...).
  const std::vector<std::string>& KeyLog() const { return keyLog_; }
  void ClearKeyLog() { keyLog_.clear(); }

  // Figures about its own work, for the measuring tool.
  struct TWorkStats {
    long Searches = 0;       // route searches run
    long Expansions = 0;     // search nodes expanded in all
    long Replans = 0;        // routes given again because the aircraft left its route
    long Repairs = 0;        // times other aircraft were routed again around new traffic
    long Clearances = 0;     // clearances issued
    long UnsolvedRoutes = 0; // searches that found no complete route
  };
  const TWorkStats& WorkStats() const { return stats_; }

 private:
  struct TImpl;
  void Play(TGame& game);
  void PlayMenus(TGame& game);

  TMode mode_;
  std::unique_ptr<TImpl> impl_;
  std::vector<std::string> keyLog_;
  TWorkStats stats_;
  // Career mode bookkeeping.
  int screenState_ = -1;
  int screenTicks_ = 0;
  int shiftsStarted_ = 0;
};
