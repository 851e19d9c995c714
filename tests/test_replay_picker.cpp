// The replay picker as the game's own overlay over the main menu: every front end
// drives it with the keys, clicks and wheel it already gives the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "game/Game.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

class ReplayPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarmivo-replay-picker-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "Replays");
    fs::copy_file(fs::path(TARMIVO_TEST_DIR) / "replays" / "Atlanta-Trainee.txt", dir_ / "Replays" / "Atlanta1.txt");
    Platform::SetProgramFolder(dir_.string());
    game_.Confirm();  // the main menu
  }
  void TearDown() override {
    Platform::SetProgramFolder("");
    fs::remove_all(dir_);
  }

  // The picture as painted, without the window's margin.
  TBitmap Painted() {
    TBitmap window(650, 560, 0);
    game_.Paint(10, 10, window);
    return window;
  }

  fs::path dir_;
  TGame game_{nullptr, nullptr};
};

}  // namespace

TEST_F(ReplayPicker, OpensOverTheMainMenuWhichStandsStill) {
  const TBitmap menu = Painted();
  game_.KeyPress('r');
  ASSERT_TRUE(game_.PickerShown());
  EXPECT_EQ(game_.State(), gsMainMenu);
  const TBitmap over = Painted();
  // The picker over the menu, both with their origin at the scope's corner in the
  // window (10, 10 here).
  TBitmap expected = menu;
  game_.Picker()->Draw(expected, 10, 10);
  EXPECT_NE(std::memcmp(over.Pixels(), menu.Pixels(), sizeof(TColor) * 650 * 560), 0) << "the picker is not drawn";
  EXPECT_EQ(std::memcmp(over.Pixels(), expected.Pixels(), sizeof(TColor) * 650 * 560), 0)
      << "the picker is not drawn at the picture's corner";
  const int idle = game_.DemoIdle;
  for (int i = 0; i < 700; ++i) game_.Tick();
  EXPECT_EQ(game_.DemoIdle, idle) << "the menu under the picker went on counting to the demo";
  // Keys the picker does not take do nothing meanwhile.
  game_.KeyPress('1');
  game_.ShowHelp();
  EXPECT_EQ(game_.State(), gsMainMenu);
  EXPECT_FALSE(game_.HelpShown());
}

TEST_F(ReplayPicker, KeysClicksAndTheWheelDriveIt) {
  struct TWay {
    const char* name;
    std::function<void(TGame&)> close, open;
  };
  const TWay ways[] = {
      {"keys", [](TGame& g) { g.Cancel(); }, [](TGame& g) { g.Confirm(); }},
      {"mouse", [](TGame& g) { g.Click(100, 100, true); },
       [](TGame& g) {
         // The entry under the cursor, clicked twice: the list starts 150 pixels down
         // the picture, a line every 20.
         const int line = g.Picker()->Cursor();
         for (int k = 0; k < 2; ++k) g.Click(10 + 60, 10 + 150 + 20 * line + 5, false);
       }},
  };
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.name);
    game_.KeyPress('R');
    ASSERT_TRUE(game_.PickerShown());
    const int first = game_.Picker()->Cursor();
    game_.ArrowUp();
    EXPECT_EQ(game_.Picker()->Cursor(), first - 1);
    game_.Wheel(-3);
    EXPECT_EQ(game_.Picker()->Cursor(), first) << "a turn of the wheel is one line";
    way.close(game_);
    EXPECT_FALSE(game_.PickerShown());
    EXPECT_EQ(game_.State(), gsMainMenu);
  }
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.name);
    game_.KeyPress('R');
    way.open(game_);
    EXPECT_FALSE(game_.PickerShown());
    EXPECT_EQ(game_.State(), gsDiskReplay);
    game_.Cancel();
    ASSERT_EQ(game_.State(), gsMainMenu);
  }
}

TEST_F(ReplayPicker, AFrontEndsOwnEntryAndItsAnswer) {
  int asked = 0;
  game_.SetPickerExtraEntry("UPLOAD A LOG FROM DISK", [&] { ++asked; });
  game_.KeyPress('R');
  const auto& entries = game_.Picker()->Entries();
  const int upload = int(std::find(entries.begin(), entries.end(), "UPLOAD A LOG FROM DISK") - entries.begin());
  while (game_.Picker()->Cursor() > upload) game_.ArrowUp();
  game_.Confirm();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(game_.PickerShown()) << "the picker waits for the file";
  game_.AnswerPicker((dir_ / "Replays" / "Atlanta1.txt").string());
  EXPECT_EQ(game_.State(), gsDiskReplay);
  game_.Cancel();
  game_.KeyPress('R');
  game_.AnswerPicker(std::nullopt);
  EXPECT_FALSE(game_.PickerShown());
  EXPECT_EQ(game_.State(), gsMainMenu);
}
