#pragma once
// The window's gamepads: SDL's game controller API (with the mapping database SDL
// ships, and SDL_GAMECONTROLLERCONFIG for a pad it does not know), pads plugged in
// and pulled out while the game runs, their buttons and left stick turned into the
// session's pad buttons by the one reader, and their rumble.
#include <SDL.h>

#include <functional>
#include <map>

#include "app/Pad.h"

class TSession;

class TSdlPads {
 public:
  // Starts SDL's game controller part; false (and no pads) without it. The pads
  // already plugged in arrive as events.
  bool Open();
  ~TSdlPads();

  // A pad's event; true when it was one.
  bool Handle(const SDL_Event& e, TSession& session, double nowMs);
  // The repeats of a held direction that are due.
  void Poll(TSession& session, double nowMs);
  // Every open pad rumbles for ms milliseconds at strength 0 to 1.
  void Rumble(int ms, double strength);
  int Count() const { return int(pads_.size()); }
  // The left trigger pulled past half way, and let go again (push to talk).
  void SetTrigger(std::function<void(bool held, TSession&)> trigger) { trigger_ = std::move(trigger); }

 private:
  // Each pad holds its own buttons: one let go does not let go of another's.
  struct TPad {
    SDL_GameController* Controller = nullptr;
    TPadSnapshot State;
    TPadReader Reader;
    bool TriggerHeld = false;
  };
  void Presses(TPad& pad, TSession& session, double nowMs);

  bool open_ = false;
  std::map<SDL_JoystickID, TPad> pads_;
  std::function<void(bool, TSession&)> trigger_;
};
