#include "frontend/window/SdlPads.h"

#include <algorithm>

#include "app/Session.h"

namespace {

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

TSdlPads::~TSdlPads() {
  for (auto& p : pads_) SDL_GameControllerClose(p.second);
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool TSdlPads::Handle(const SDL_Event& e, TSession& session, double nowMs) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (pads_.count(id)) {
        SDL_GameControllerClose(c);  // already open: SDL tells of pads present at start twice
        return true;
      }
      pads_[id] = c;
      session.PadConnected(true);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return true;
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
      // What the pad held is let go, so nothing repeats after it.
      state_ = TPadSnapshot();
      reader_.Reset();
      session.PadConnected(false);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      TPadButton b;
      if (ButtonOf(e.cbutton.button, b)) {
        state_.Held[int(b)] = e.type == SDL_CONTROLLERBUTTONDOWN;
        Presses(session, nowMs);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const double v = std::max(-1.0, e.caxis.value / 32767.0);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) state_.StickX = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) state_.StickY = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT && trigger_) {
        // Past half way it is held; below a third let go, so a trigger at rest on
        // the edge does not flutter.
        const bool held = triggerHeld_ ? v > 0.33 : v > 0.5;
        if (held != triggerHeld_) {
          triggerHeld_ = held;
          trigger_(held, session);
        }
      }
      Presses(session, nowMs);
      return true;
    }
    default:
      return false;
  }
}

void TSdlPads::Poll(TSession& session, double nowMs) {
  if (!pads_.empty()) Presses(session, nowMs);
}

void TSdlPads::Presses(TSession& session, double nowMs) {
  for (TPadButton b : reader_.Update(state_, nowMs)) {
    if (!session.Running()) return;
    session.Pad(b);
  }
}

void TSdlPads::Rumble(int ms, double strength) {
  const Uint16 level = Uint16(std::min(1.0, std::max(0.0, strength)) * 0xFFFF);
  for (auto& p : pads_) SDL_GameControllerRumble(p.second, level, level, Uint32(ms));
}
