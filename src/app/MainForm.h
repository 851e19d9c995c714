#pragma once
// The main window as the game sees it: the 100 ms tick, the game's keys (which
// come before they become characters), character keys, the window's own messages,
// painting and closing. Every input that reaches the game asks for a repaint. The backends (SDL window, headless script driver) feed it events one at
// a time on one thread.
#include <memory>
#include <optional>
#include <string>

#include "app/Keys.h"
#include "game/Game.h"
#include "base/Bitmap.h"

struct TMsg {
  int message = 0;
  int wParam = 0;
};

class TForm1 {
 public:
  // FormCreate: seeds the random generator (from the clock unless a seed is given),
  // picks the title picture by the colour scheme and creates the game, which writes
  // to the log and plays through the sound module it is given (both outlive it).
  explicit TForm1(const unsigned long long* seed = nullptr, TLogForm* log = nullptr, TSnd* sound = nullptr);
  ~TForm1();

  void FormActivate();
  void OnTimer();
  // The window's private messages (WM_USER_START_DEMO, WM_USER_QUIT).
  bool HookMessage(const TMsg& msg);
  // A key-down; true when the game has a use for the key.
  bool KeyDown(TKey key);
  void FormKeyPress(char key, bool shift);
  // A mouse button pressed and released at (x, y) of the client area, and the wheel.
  void FormMouseClick(int x, int y, bool right);
  void FormMouseWheel(int notches);
  // A step of the pad's cursor over the main menu: a line up or down, or sideways
  // on its line.
  void PadMenu(bool side, int delta);
  void FormPaint(TCanvas& canvas);
  void FormCloseQuery();
  // The window lost the keyboard focus.
  void FormDeactivate();
  // Starts the disk replay of a file (the --replay option).
  void OpenReplay(const std::string& file);
  void OpenMap(const std::string& file);
  void StartTraining();
  // The replay picker's answer from outside it: a file to open, or none to close it.
  void AnswerPicker(const std::optional<std::string>& file);
  // Delivers what the game asked of the window during the last event (the demo).
  void DispatchPostedMessages();

  TGame* Game() const { return game_.get(); }
  bool TimerEnabled() const { return timerEnabled_; }
  bool Closing() const { return closing_; }
  // Set when the window should close (the game returned false from its tick).
  bool CloseRequested() const { return closeRequested_; }
  // Set by WM_USER_QUIT: the program ends at the loop's next turn.
  bool Terminated() const { return terminated_; }
  // Set when a repaint of the whole window is due.
  bool Invalidated() const { return invalidated_; }
  void Validate() { invalidated_ = false; }
  void Invalidate() { invalidated_ = true; }

  static constexpr int ClientWidth = 650;
  static constexpr int ClientHeight = 560;

 private:
  template <class F>
  void Guarded(F&& f);
  // An input for the game: guarded, and the window repainted after it.
  template <class F>
  void Input(F&& f);

  std::shared_ptr<const TBitmap> image1_, image2_, image3_;
  std::unique_ptr<TGame> game_;
  bool timerEnabled_ = false;
  bool activated_ = false;
  bool closing_ = false;
  bool closeRequested_ = false;
  bool terminated_ = false;
  bool invalidated_ = true;
};
