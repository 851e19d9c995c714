#include "app/MainForm.h"

#include <exception>

#include "platform/Platform.h"
#include "platform/Random.h"
#include "ui/Artwork.h"
#include "ui/Colours.h"

TForm1::TForm1(const unsigned long long* seed) {
  if (seed) {
    GameRandom().Seed(*seed);
  } else {
    GameRandom().Randomize();
  }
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
  game_ = std::make_unique<TGame>(title, image2_.get());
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

bool TForm1::HookMessage(const TMsg& msg) {
  if (!game_) return false;
  bool handled = false;
  switch (msg.message) {
    case WM_USER_START_DEMO:
      Guarded([&] { game_->StartDemo(); });
      handled = true;
      break;
    case WM_USER_QUIT:
      Platform::Terminate();
      break;
    case WM_KEYDOWN:
      handled = true;
      // Any key closes the help screen and does nothing else.
      if (game_->HelpShown()) {
        game_->CloseHelp();
        break;
      }
      switch (msg.wParam) {
        case VK_RETURN:
        case VK_SPACE: Guarded([&] { game_->Confirm(); }); break;
        case VK_ESCAPE: Guarded([&] { game_->Cancel(); }); break;
        case VK_LEFT: Guarded([&] { game_->ArrowLeft(); }); break;
        case VK_UP: Guarded([&] { game_->ArrowUp(); }); break;
        case VK_RIGHT: Guarded([&] { game_->ArrowRight(); }); break;
        case VK_DOWN: Guarded([&] { game_->ArrowDown(); }); break;
        case VK_F1: Guarded([&] { game_->ShowHelp(); }); break;
        case VK_PRIOR: Guarded([&] { game_->SeekReplay(TGame::skMinuteBack); }); break;
        case VK_NEXT: Guarded([&] { game_->SeekReplay(TGame::skMinuteAhead); }); break;
        case VK_HOME: Guarded([&] { game_->SeekReplay(TGame::skStart); }); break;
        case VK_END: Guarded([&] { game_->SeekReplay(TGame::skLastMinute); }); break;
        case VK_F8: break;
        case VK_F9: Guarded([&] { game_->ToggleSound(); }); break;
        case VK_F11: Guarded([&] { game_->VolumeDown(); }); break;
        case VK_F12: Guarded([&] { game_->VolumeUp(); }); break;
        default: handled = false; break;
      }
      break;
    default:
      break;
  }
  if (handled) invalidated_ = true;
  return handled;
}

void TForm1::FormKeyPress(char key, bool shift) {
  if (!game_) return;
  if (game_->HelpShown()) {
    game_->CloseHelp();
    invalidated_ = true;
    return;
  }
  Guarded([&] { game_->KeyPress(key, shift); });
}

void TForm1::FormMouseClick(int x, int y, bool right) {
  if (!game_) return;
  Guarded([&] { game_->Click(x, y, right); });
  invalidated_ = true;
}

void TForm1::FormMouseWheel(int notches) {
  if (!game_ || notches == 0) return;
  Guarded([&] { game_->Wheel(notches); });
  invalidated_ = true;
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
  Guarded([&] { game_->AutoPause(); });
  invalidated_ = true;
}

void TForm1::OpenReplay(const std::string& file) {
  if (!game_) return;
  Guarded([&] { game_->OpenReplay(file); });
  invalidated_ = true;
}

void TForm1::AnswerPicker(const std::optional<std::string>& file) {
  if (!game_) return;
  Guarded([&] { game_->AnswerPicker(file); });
  invalidated_ = true;
}

void TForm1::FormCloseQuery() {
  timerEnabled_ = false;
  closing_ = true;
}

void TForm1::DispatchPostedMessages() {
  // A handler may post again; keep going until the queue is empty.
  for (int guard = 0; guard < 100; ++guard) {
    auto messages = Platform::TakeAppMessages();
    if (messages.empty()) return;
    for (int m : messages) HookMessage(TMsg{m, 0});
  }
}
