#include "app/MainForm.h"

#include <utility>

#include <exception>

#include "platform/Platform.h"
#include "platform/Random.h"
#include "ui/Artwork.h"
#include "ui/Colours.h"

TForm1::TForm1(const unsigned long long* seed, TLogForm* log, TSnd* sound) {
  // Only the title picture of the scheme in use is made: the scheme cannot change
  // while the program runs, and the other picture would be a megabyte never shown.
  // The pictures never change once drawn, so a window made again in the same
  // process (the script driver, the measuring tools) shares the ones already drawn.
  const bool atari = ColourSchemeName == "ATARI";
  static std::shared_ptr<const TBitmap> titles[2], banner;
  auto& picture = titles[atari ? 1 : 0];
  if (!picture) picture = std::make_shared<const TBitmap>(MakeTitlePicture(atari));
  if (!banner) banner = std::make_shared<const TBitmap>(MakeBannerPicture());
  (atari ? image3_ : image1_) = picture;
  image2_ = banner;
  const TBitmap* title = atari ? image3_.get() : image1_.get();
  game_ = std::make_unique<TGame>(title, image2_.get(), log, sound);
  if (seed) {
    game_->Random().Seed(*seed);
  } else {
    game_->Random().Randomize();
  }
}

TForm1::~TForm1() = default;

template <class F>
void TForm1::Guarded(F&& f) {
  // An error in a handler is shown and play goes on in the state it was in.
  try {
    f();
  } catch (const std::exception& e) {
    Platform::ShowMessage(e.what());
  }
}

void TForm1::FormActivate() {
  if (activated_) return;
  activated_ = true;
  timerEnabled_ = true;
}

void TForm1::OnTimer() {
  if (!timerEnabled_) return;
  if (closing_) {
    timerEnabled_ = false;
    return;
  }
  if (!game_) return;
  bool keepGoing = true;
  Guarded([&] { keepGoing = game_->Tick(); });
  if (keepGoing) {
    invalidated_ = true;
  } else {
    timerEnabled_ = false;
    closeRequested_ = true;  // the window closes itself
  }
}

template <class F>
void TForm1::Input(F&& f) {
  Guarded(std::forward<F>(f));
  invalidated_ = true;
}

bool TForm1::HookMessage(const TMsg& msg) {
  if (!game_) return false;
  switch (msg.message) {
    case WM_USER_START_DEMO:
      Input([&] { game_->StartDemo(); });
      return true;
    case WM_USER_QUIT:
      terminated_ = true;
      return false;
    default:
      return false;
  }
}

bool TForm1::KeyDown(TKey key) {
  if (!game_) return false;
  // Any key closes the help screen and does nothing else.
  if (game_->HelpShown()) {
    Input([&] { game_->CloseHelp(); });
    return true;
  }
  switch (key) {
    case TKey::Enter:
    case TKey::Space: Input([&] { game_->Confirm(); }); return true;
    case TKey::Escape: Input([&] { game_->Cancel(); }); return true;
    case TKey::Left: Input([&] { game_->ArrowLeft(); }); return true;
    case TKey::Up: Input([&] { game_->ArrowUp(); }); return true;
    case TKey::Right: Input([&] { game_->ArrowRight(); }); return true;
    case TKey::Down: Input([&] { game_->ArrowDown(); }); return true;
    case TKey::F1: Input([&] { game_->ShowHelp(); }); return true;
    case TKey::PageUp: Input([&] { game_->SeekReplay(TGame::skMinuteBack); }); return true;
    case TKey::PageDown: Input([&] { game_->SeekReplay(TGame::skMinuteAhead); }); return true;
    case TKey::Home: Input([&] { game_->SeekReplay(TGame::skStart); }); return true;
    case TKey::End: Input([&] { game_->SeekReplay(TGame::skLastMinute); }); return true;
    case TKey::F8: Input([] {}); return true;
    case TKey::F9: Input([&] { game_->ToggleSound(); }); return true;
    case TKey::F11: Input([&] { game_->VolumeDown(); }); return true;
    case TKey::F12: Input([&] { game_->VolumeUp(); }); return true;
  }
  return false;
}

void TForm1::FormKeyPress(char key, bool shift) {
  if (!game_) return;
  if (game_->HelpShown()) {
    Input([&] { game_->CloseHelp(); });
    return;
  }
  Input([&] { game_->KeyPress(key, shift); });
}

void TForm1::FormMouseClick(int x, int y, bool right) {
  if (!game_) return;
  Input([&] { game_->Click(x, y, right); });
}

void TForm1::FormMouseWheel(int notches) {
  if (!game_ || notches == 0) return;
  Input([&] { game_->Wheel(notches); });
}

void TForm1::PadMenu(bool side, int delta) {
  if (!game_) return;
  Input([&] { side ? game_->PadMenuSide(delta) : game_->PadMenuLine(delta); });
}

void TForm1::FormPaint(TCanvas& canvas) {
  // The window's black background. Where the game's picture covers it whole it would
  // only be painted over at once, and clearing the whole canvas ten times a second
  // costs as much as the picture itself.
  const TRect cover = game_ ? game_->PaintedRect(10, 10) : TRect{};
  if (cover.Left >= cover.Right || cover.Top >= cover.Bottom) {
    canvas.Clear(0);
  } else {
    canvas.FillRect(0, 0, canvas.Width(), cover.Top, 0);
    canvas.FillRect(0, cover.Bottom, canvas.Width(), canvas.Height(), 0);
    canvas.FillRect(0, cover.Top, cover.Left, cover.Bottom, 0);
    canvas.FillRect(cover.Right, cover.Top, canvas.Width(), cover.Bottom, 0);
  }
  if (game_) Guarded([&] {
      try {
        game_->Paint(10, 10, canvas);
      } catch (...) {
        canvas.FillRect(cover, 0);  // a paint that failed leaves the black it found before
        throw;
      }
    });
}

void TForm1::FormDeactivate() {
  if (!game_ || game_->State() != gsShift) return;
  Input([&] { game_->AutoPause(); });
}

void TForm1::OpenReplay(const std::string& file) {
  if (!game_) return;
  Input([&] { game_->OpenReplay(file); });
}

void TForm1::OpenMap(const std::string& file) {
  if (!game_) return;
  Input([&] { game_->OpenMap(file); });
}

void TForm1::StartTraining() {
  if (!game_) return;
  Input([&] { game_->StartTraining(); });
}

void TForm1::AnswerPicker(const std::optional<std::string>& file) {
  if (!game_) return;
  Input([&] { game_->AnswerPicker(file); });
}

void TForm1::FormCloseQuery() {
  timerEnabled_ = false;
  closing_ = true;
}

void TForm1::DispatchPostedMessages() {
  if (game_ && game_->TakeDemoRequest()) HookMessage(TMsg{WM_USER_START_DEMO, 0});
}
