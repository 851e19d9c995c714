// The window's pads through SDL itself: a virtual pad (SDL's virtual joystick, under
// the dummy video driver) plugged in, its buttons and stick pressed, pulled out
// mid-shift and plugged in again, all through the code the window runs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "app/Session.h"
#include "frontend/window/SdlPads.h"
#include "game/Game.h"

namespace {

class SdlPads : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // No window has the focus here; the pad's events must come all the same.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_TRUE(pads.Open()) << SDL_GetError();
    TSessionOptions o;
    o.Seed = 3;
    o.Sound = false;
    o.Journal = false;
    session = std::make_unique<TSession>(o);
    session->Activate();
  }
  void TearDown() override {
    session.reset();
    SDL_Quit();
  }

  // Plugs a virtual pad in with every button and axis of the standard layout, in
  // SDL's own order, so that SDL maps it as a game controller.
  int Attach() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Tarmivo test pad";
    desc.userdata = this;
    desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
      static_cast<SdlPads*>(self)->rumbles.push_back({low, high});
      return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    Pump();
    return index;
  }

  SDL_Joystick* Stick() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickIsVirtual(i)) return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    return nullptr;
  }

  void Pump() {
    SDL_Event e;
    SDL_PumpEvents();
    while (SDL_PollEvent(&e)) pads.Handle(e, *session, now);
    pads.Poll(*session, now);
  }

  void Press(SDL_GameControllerButton b) {
    SDL_Joystick* j = Stick();
    ASSERT_NE(j, nullptr);
    SDL_JoystickSetVirtualButton(j, b, 1);
    now += 50;
    Pump();
    SDL_JoystickSetVirtualButton(j, b, 0);
    now += 50;
    Pump();
  }

  TSdlPads pads;
  std::vector<std::pair<Uint16, Uint16>> rumbles;  // what the virtual pad was told
  std::unique_ptr<TSession> session;
  double now = 0;
};

}  // namespace

TEST_F(SdlPads, ButtonsStickHotPlugAndRemovalReachTheGame) {
  const int index = Attach();
  ASSERT_EQ(pads.Count(), 1) << "the pad plugged in was not seen";
  TGame& g = session->Game();

  Press(SDL_CONTROLLER_BUTTON_A);  // title -> main menu
  ASSERT_EQ(g.State(), gsMainMenu);
  Press(SDL_CONTROLLER_BUTTON_A);  // the cursor shows
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(g.State(), gsJobOffers);
  EXPECT_EQ(g.JobGrade, 9u) << "skill level 3";
  EXPECT_TRUE(g.PadUsed);

  // The stick held down: one line at once, the next only after the repeat delay.
  SDL_Joystick* j = Stick();
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 32767);
  Pump();
  EXPECT_EQ(g.MenuCursor, 1);
  now += TPadReader::RepeatDelayMs - 10;
  Pump();
  EXPECT_EQ(g.MenuCursor, 1);
  now += 10;
  Pump();
  EXPECT_EQ(g.MenuCursor, 2);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 8000);  // inside the dead zone
  now += 1000;
  Pump();
  EXPECT_EQ(g.MenuCursor, 2);
  Press(SDL_CONTROLLER_BUTTON_B);
  ASSERT_EQ(g.State(), gsMainMenu) << "east is Escape";

  Press(SDL_CONTROLLER_BUTTON_A);
  Press(SDL_CONTROLLER_BUTTON_A);  // grade 1
  Press(SDL_CONTROLLER_BUTTON_A);  // the first offer
  ASSERT_EQ(g.State(), gsShift);

  // Pulled out mid-shift: the shift pauses; plugged in again: seen, and it plays on.
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  Pump();
  EXPECT_EQ(pads.Count(), 0) << "the removal was not seen";
  EXPECT_EQ(g.State(), gsPause);
  Attach();
  EXPECT_EQ(pads.Count(), 1);
  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(g.State(), gsShift) << "start on the pause screen goes back to the shift";
  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(g.State(), gsPause);

  // The game's rumble reaches the pad's motors.
  pads.Rumble(700, 1.0);
  ASSERT_EQ(rumbles.size(), 1u);
  EXPECT_EQ(rumbles[0], (std::pair<Uint16, Uint16>{0xFFFF, 0xFFFF}));
}

TEST_F(SdlPads, EachPadHoldsItsOwnButtons) {
  const int first = Attach(), second = Attach();
  ASSERT_EQ(pads.Count(), 2);
  SDL_Joystick* one = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(first));
  SDL_Joystick* two = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(second));
  ASSERT_TRUE(one && two && one != two);
  TGame& g = session->Game();
  session->Key(TKey::Enter);
  auto set = [&](SDL_Joystick* j, SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(j, b, down);
    now += 20;
    Pump();
  };
  set(one, SDL_CONTROLLER_BUTTON_A, true);  // the menu's pad cursor shows
  set(one, SDL_CONTROLLER_BUTTON_A, false);
  ASSERT_EQ(g.PadLine, 0);
  set(one, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(g.PadLine, 1);
  // The second pad's press is a press of its own, and letting it go leaves the first
  // pad's held direction held: it goes on repeating.
  set(two, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(g.PadLine, 2);
  set(two, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  now += TPadReader::RepeatDelayMs;
  Pump();
  EXPECT_EQ(g.PadLine, 3) << "the first pad's hold was let go with the second's button";
  set(one, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  now += 1000;
  Pump();
  EXPECT_EQ(g.PadLine, 3);
}
