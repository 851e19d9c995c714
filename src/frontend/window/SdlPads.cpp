/*
 * Turns SDL's game controller events into pad presses for the session. Handle keeps one entry per
 * connected pad, keyed by SDL's instance id, and writes button and stick changes into that pad's
 * snapshot. Presses then runs the pad's reader over the snapshot and passes on what it yields;
 * Poll does the same without an event, so presses that depend only on time still come out. The
 * left trigger bypasses the reader and goes straight to the callback.
 */
#include "frontend/window/SdlPads.h"

#include <algorithm>

#include "app/Session.h"

namespace {

// False leaves out unset, so a caller may read it only after true; buttons not listed here, such
// as the guide button, are ignored.
bool ButtonOf(Uint8 sdl, TPadButton& out) {
  switch (sdl) {
    case SDL_CONTROLLER_BUTTON_A: out = TPadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = TPadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = TPadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = TPadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = TPadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = TPadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = TPadButton::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = TPadButton::Down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = TPadButton::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = TPadButton::Right; return true;
    case SDL_CONTROLLER_BUTTON_START: out = TPadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = TPadButton::Back; return true;
    default: return false;
  }
}

}  // namespace

bool TSdlPads::Open() {
  open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return open_;
}

// The controllers are closed first, while the subsystem they belong to is still up, and it is quit
// only if Open started it.
TSdlPads::~TSdlPads() {
  for (auto& p : pads_) SDL_GameControllerClose(p.second.Controller);
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool TSdlPads::Handle(const SDL_Event& e, TSession& session, double nowMs) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return true;
      // An added event carries a device index, but all later events carry the instance id, so the
      // map must be keyed by the latter.
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (pads_.count(id)) {
        SDL_GameControllerClose(c);  // already open: SDL tells of pads present at start twice
        return true;
      }
      pads_[id].Controller = c;
      session.PadConnected(true);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return true;
      SDL_GameControllerClose(it->second.Controller);
      // What the pad held goes with it, so nothing repeats after it and a talk
      // key held by its trigger is let go.
      const bool talking = it->second.TriggerHeld;
      pads_.erase(it);
      if (talking && trigger_) trigger_(false, session);
      session.PadConnected(false);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      TPadButton b;
      auto it = pads_.find(e.cbutton.which);
      if (it != pads_.end() && ButtonOf(e.cbutton.button, b)) {
        it->second.State.Held[int(b)] = e.type == SDL_CONTROLLERBUTTONDOWN;
        Presses(it->second, session, nowMs);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return true;
      // The axis runs from -32768 to 32767, so its lowest value would give slightly less than -1
      // without the clamp.
      const double v = std::max(-1.0, e.caxis.value / 32767.0);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) it->second.State.StickX = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) it->second.State.StickY = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT && trigger_) {
        // Past half way it is held; below a third let go, so a trigger at rest on
        // the edge does not flutter.
        bool& was = it->second.TriggerHeld;
        // At 0.4 a held trigger stays held and a released one stays released.
        const bool held = was ? v > 0.33 : v > 0.5;
        if (held != was) {
          was = held;
          trigger_(held, session);
        }
      }
      Presses(it->second, session, nowMs);
      return true;
    }
    default:
      return false;
  }
}

void TSdlPads::Poll(TSession& session, double nowMs) {
  for (auto& p : pads_) Presses(p.second, session, nowMs);
}

void TSdlPads::Presses(TPad& pad, TSession& session, double nowMs) {
  for (TPadButton b : pad.Reader.Update(pad.State, nowMs)) {
    // Asked before each press, so once the session stops running the rest of this batch is
    // dropped.
    if (!session.Running()) return;
    session.Pad(b);
  }
}

void TSdlPads::Rumble(int ms, double strength) {
  // Clamped before the cast, so 1.5 gives 65535 rather than overflowing 16 bits; both motors get
  // the same level.
  const Uint16 level = Uint16(std::min(1.0, std::max(0.0, strength)) * 0xFFFF);
  for (auto& p : pads_) SDL_GameControllerRumble(p.second.Controller, level, level, Uint32(ms));
}
