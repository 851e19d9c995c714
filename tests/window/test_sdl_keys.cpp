// The talk keys a settings file may name are SDL's own names: the window resolves
// each to a key and SDL names that key back the same way, so the help and the
// "voice on" line show the name the player wrote (case aside).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "ui/TalkKey.h"

TEST(SdlKeys, EveryTalkKeyNameIsSdlsOwn) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  for (std::size_t i = 0; i < KeyNameCount(); ++i) {
    const TKeyName& key = KeyNames()[i];
    const SDL_Keycode code = SDL_GetKeyFromName(key.Name);
    EXPECT_NE(code, SDLK_UNKNOWN) << key.Name;
    EXPECT_EQ(std::string(SDL_GetKeyName(code)), key.Name);
  }
  SDL_Quit();
}
