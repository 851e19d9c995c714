#pragma once
// The main window as the game sees it: the 100 ms tick, the message hook that takes
// the game's keys before they become characters, character keys, painting and
// closing. The backends (SDL window, headless script driver) feed it events one at
// a time on one thread.
#include <memory>
#include <optional>
#include <string>

#include "game/Game.h"
#include "base/Bitmap.h"

constexpr int WM_KEYDOWN = 256;
constexpr int WM_CLOSE = 16;

// Virtual key codes the hook looks at.
enum : int {
  VK_RETURN = 13,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_PRIOR = 33,  // Page Up
  VK_NEXT = 34,   // Page Down
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_F1 = 112,
  VK_F8 = 119,
  VK_F9 = 120,
  VK_F11 = 122,
  VK_F12 = 123,
};

struct TMsg {
  int message = 0;
  int wParam = 0;
};

class TForm1 {
 public:
  // FormCreate: seeds the random generator (from the clock unless a seed is given),
  // picks the title picture by the colour scheme and creates the game.
  explicit TForm1(const unsigned long long* seed = nullptr);
  ~TForm1();

  void FormActivate();
  void OnTimer();
  bool HookMessage(const TMsg& msg);
  void FormKeyPress(char key, bool shift);
  // A mouse button pressed and released at (x, y) of the client area, and the wheel.
  void FormMouseClick(int x, int y, bool right);
  void FormMouseWheel(int notches);
  void FormPaint(TCanvas& canvas);
  void FormCloseQuery();
  // The window lost the keyboard focus.
  void FormDeactivate();
  // Starts the disk replay of a file (the --replay option).
  void OpenReplay(const std::string& file);
  // The replay picker's answer from outside it: a file to open, or none to close it.
  void AnswerPicker(const std::optional<std::string>& file);
  // Delivers the messages the game posted during the last event.
  void DispatchPostedMessages();

  TGame* Game() const { return game_.get(); }
  bool TimerEnabled() const { return timerEnabled_; }
  bool Closing() const { return closing_; }
  // Set when the window should close (the game returned false from its tick).
  bool CloseRequested() const { return closeRequested_; }
  // Set when a repaint of the whole window is due.
  bool Invalidated() const { return invalidated_; }
  void Validate() { invalidated_ = false; }

  static constexpr int ClientWidth = 650;
  static constexpr int ClientHeight = 560;

 private:
  template <class F>
  void Guarded(F&& f);

  std::shared_ptr<const TBitmap> image1_, image2_, image3_;
  std::unique_ptr<TGame> game_;
  bool timerEnabled_ = false;
  bool activated_ = false;
  bool closing_ = false;
  bool closeRequested_ = false;
  bool invalidated_ = true;
};
