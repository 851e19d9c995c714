#pragma once
// The game as the window sees it: the state machine, its screens, the career and the
// lifecycle of shifts, the demo and replays.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "game/Evaluation.h"
#include "platform/AudioMixer.h"
#include "base/Bitmap.h"
#include "platform/Random.h"
#include "base/StringList.h"
#include "game/Device.h"
#include "ui/FilePicker.h"
#include "ui/Colours.h"

class TLogForm;
class TRadar;
class TSnd;
class TTraining;
struct TMapData;

enum TGameState : std::uint8_t {
  gsTitle = 0,
  gsDemoFromTitle = 1,
  gsDemoFromMenu = 2,
  gsMainMenu = 3,
  gsJobOffers = 4,
  gsShift = 5,
  gsPause = 6,
  gsExit = 7,
  gsShiftEnd = 8,
  gsEvaluation = 9,
  gsInstantReplay = 10,
  gsDiskReplay = 11,
};

// The evaluation of the last shift (Crashes ... Promoted) is a base of plain data, so
// that the screens and their callers read it by its own names and it stays one
// TShiftEvaluation, set in one piece at the end of a shift.
class TGame : public TShiftEvaluation {
 public:
  // The pictures belong to the window, the shift log and the sound module to the
  // session; the game only uses them. Without a log the game keeps one of its own
  // (tests, tools); without a sound module it is silent.
  TGame(const TBitmap* titlePicture, const TBitmap* bannerPicture, TLogForm* log = nullptr,
        TSnd* sound = nullptr);
  ~TGame();
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  bool Tick();
  // Draws the screen; it changes nothing of the game, so a frame can be left out or
  // drawn twice.
  void Paint(int x, int y, TCanvas& canvas) const;
  // The part of the canvas that Paint(x, y, canvas) covers with opaque pixels, so
  // that the window clears only the rest; empty when the paint covers nothing whole.
  TRect PaintedRect(int x, int y) const;
  void KeyPress(char key, bool shift = false);
  void Confirm();
  void Cancel();
  void ArrowUp();
  void ArrowDown();
  void ArrowLeft();
  void ArrowRight();
  void ToggleSound();
  void VolumeDown();
  void VolumeUp();
  void StartDemo();
  void PrepareReplay();
  void StartShift();
  // "Replay from disk": opens the replay picker over the main menu.
  void ReplayFromDisk();
  // The disk replay of a file chosen without the dialog (--replay); from the title
  // screen or the main menu.
  void OpenReplay(const std::string& file);
  // The window lost the keyboard: a running shift goes to the pause screen, with
  // nothing deselected and nothing logged.
  void AutoPause();
  // A map of one's own (M in the main menu): the picker over the maps folder, then
  // the map's job levels as job offers. Its shift is a free shift: played and logged
  // as a career shift is, it changes nothing of the career.
  void ChooseMap();
  // The job levels of a map file (the picker's answer, --map); a map that cannot be
  // played is said in a message and the main menu stays. From the title or the main
  // menu.
  void OpenMap(const std::string& file);
  // The picker up is the map picker.
  bool PickingMap() const { return picker_ && pickingMap_; }
  // A front end's own entry in the map picker (the browser's upload), as
  // SetPickerExtraEntry for the replay picker.
  void SetMapPickerExtraEntry(const std::string& text, std::function<void()> chosen);
  // The map of the free shift being offered, played or evaluated; none otherwise.
  const TMapData* FreeMap() const { return freeMap_.get(); }
  // The career file: "2) save career" writes it, the main menu's L reads it back.
  void LoadCareer();
  void SaveCareer();
  // "Tarmivo.career" in the settings file's folder.
  static std::string CareerPath();
  void SaveReplay();
  // The job offers, salary and grade of the rating: made on entering the offers
  // screen, and again when the rating is set from outside (a loaded career, a test).
  void PrepareJobOffers();

  // The training shift (T in the main menu, --training): the lessons of
  // src/game/Training.* over a shift on its own Atlanta scene. It changes nothing of
  // the career, draws nothing from the career's generator and keeps no journal;
  // leaving it from the pause returns to the main menu. From the title screen or the
  // main menu.
  void StartTraining();
  const TTraining* Training() const { return training_.get(); }
  // The first start of the game offers the training on the title screen: T takes it,
  // any other key declines.
  void OfferTraining() { trainingOffered_ = true; }
  bool TrainingOffered() const { return trainingOffered_; }

  // The mouse, at (x, y) of the window's client area (the game's picture starts at
  // (10, 10)). A left click does what the key it stands for does, through the same
  // operations, so that it is logged and replayed alike: an aircraft or its strip
  // column is its letter, a line of a list is chosen by the first click and taken by
  // a second one on it; a right click is Escape.
  void Click(int x, int y, bool right);
  // The wheel turned by notches (positive away from the player): the up or down arrow
  // once a notch.
  void Wheel(int notches);
  // Whether (x, y) of the client area lies on a radar scope that is on screen.
  bool OverScope(int x, int y) const;
  // The letters a player can select in the shift now (airborne or waiting on the
  // ground), lower case in letter order; empty outside a shift. Touch and pad
  // controls offer these and press them as letter keys.
  std::string SelectableLetters() const;
  // The selected aircraft's letter, lower case; 0 when none is.
  char SelectedLetter() const;

  // The help screen (F1): drawn over the screen it was called from, which stands
  // still meanwhile; a shift is paused first. The next key or click closes it.
  void ShowHelp();
  void CloseHelp();
  bool HelpShown() const { return helpShown_; }

  // The title or the main menu stood idle for a minute: the window is to start the
  // demo after this event. Taking the request clears it.
  bool TakeDemoRequest() { return std::exchange(demoRequested_, false); }

  // The replay picker: drawn over the main menu, which stands still meanwhile; while
  // it is up it takes every key, click and wheel notch (Enter or a second click opens
  // an entry, Escape or a right click closes it). Choosing a file opens its replay.
  bool PickerShown() const { return picker_ != nullptr; }
  const TFilePicker* Picker() const { return picker_.get(); }
  // The answer from outside the picker (the headless driver's dialog command, a
  // file the browser page received): a file to open, or nothing to close it.
  void AnswerPicker(const std::optional<std::string>& file);
  // A front end's own first entry in the picker (the browser's upload) and what
  // choosing it does; the picker stays up until AnswerPicker.
  void SetPickerExtraEntry(const std::string& text, std::function<void()> chosen);

  // The gamepad's share (the mapping itself is the session's, app/Pad.h). The main
  // menu has no list for the arrows, so a pad gets a cursor of its own over its
  // lines: PadLine (-1 until the pad moves it) and, on the skill line, the grade it
  // would start (1 to 5). Moves never change the game; taking a line presses the key
  // it stands for.
  int PadLine = -1;
  int PadGrade = 1;
  // Set once a pad button reached the game: the help then shows the pad's buttons.
  bool PadUsed = false;
  // Set by a front end that shows touch controls (the page on a phone): the texts
  // then name its buttons.
  bool TouchUsed = false;
  // Whose buttons the texts name: a pad once one was used, else the touch page's,
  // else the keyboard's. Every text that tells the player what to press asks here.
  TDevice Device() const { return PadUsed ? TDevice::Pad : TouchUsed ? TDevice::Touch : TDevice::Keys; }
  // The push-to-talk key's name while the player speaks clearances (empty while voice
  // is off): the shift's help then lists what can be said. TalkOpen: the microphone
  // listens without the key ([Main] OpenMic=1), which then only turned it on.
  std::string TalkKey;
  bool TalkOpen = false;
  // A spoken sentence the game will not act on: during a shift the status line gives
  // the answer, and a lesson waiting for a sentence hints.
  void Misheard(const std::string& answer);
  // The letter (capital) of the aircraft a letter key selected last; 0 before one.
  char LastSelected = 0;
  void PadMenuLine(int delta);
  void PadMenuSide(int delta);
  // The key the pad's main-menu line stands for (0: none, the volume line).
  char PadMenuKey() const;

  // Seeking in the instant and the disk replay (Page Up, Page Down, Home, End): the
  // log is played again from its start, unpainted, to the minute asked for.
  enum TSeek { skMinuteBack, skMinuteAhead, skStart, skLastMinute };
  void SeekReplay(TSeek where);

  // The only way the state changes; raises "Invalid transition %d to %d".
  void SetState(int newState);

  std::uint8_t State() const { return state_; }
  TRadar* GetRadar() const { return radar_.get(); }
  const TShiftEvaluation& Evaluation() const { return *this; }
  TAudioMixer& Mixer() { return *mixer_; }
  // The game's one generator: seeded at start (from the clock, or --seed so that a
  // shift can be played again exactly), drawn from by every shift of the career.
  TRandom& Random() { return random_; }
  // The shift log: what is played is written to it, what is replayed read from it.
  TLogForm& Log() { return *log_; }
  const TLogForm& Log() const { return *log_; }
  const TBitmap& Picture() const { return picture_; }

  // Fields, in the order the game keeps them.
  bool SpawnGuard = false;
  std::int32_t Bonus = 0;
  std::int32_t Salary = -1;
  std::int32_t CareerTotal = 0;
  std::int32_t Rating = 0;
  TStringList MenuLines;
  std::int32_t MenuCursor = 0;
  std::uint32_t JobGrade = 0;
  std::int32_t SpawnIntervalMin = 0;
  std::int32_t SpawnIntervalMax = 0;
  std::int32_t ScheduleTime = 0;
  std::int32_t ShiftLength = 0;
  std::int32_t DemoIdle = 0;
  // Replay ticks per timer event in the instant and disk replays: 1, 2, 4, 8 or 16.
  std::int32_t ReplaySpeed = 1;
  static constexpr TRect PictureRect{0, 0, 630, 540};

  // One line for the player under a menu screen's own lines: what was recovered at
  // start (the main menu) or saved (the evaluation). It shows on NoticeState's screen
  // until it is replaced or the next shift starts.
  std::string Notice;
  std::uint8_t NoticeState = gsMainMenu;
  void SetNotice(std::uint8_t state, const std::string& text);

 private:
  // A radar of the map, its sounds going to the game's sound module.
  std::unique_ptr<TRadar> NewRadar(const std::string& mapName);
  std::unique_ptr<TRadar> SetUpRadar(std::unique_ptr<TRadar> radar);
  void ShiftTick();
  void TrainingTick();
  void EndTraining();
  // What a state change means to the journal and to a training under way.
  void JournalTransition(int from, int to);
  void TrainingTransition(int from, int to);
  void DrawTraining(TCanvas& canvas, int x, int y, int top) const;
  // Returns false once the log is exhausted.
  bool ReplayTick();
  void Evaluate();
  void StepReplaySpeed(bool faster);
  // Builds the lines of the screen just entered and puts the cursor on one of them.
  void EnterScreen();
  // The cursor onto a line of the list, the nearest there is.
  void MoveCursor(int line);
  // The picture row of a list screen's first line.
  int ListTop() const;
  void DrawTitle(int x, int y, TCanvas& canvas) const;
  // The help leaves the banner out: its page needs the room.
  void BeginMenuScreen(TColor background, bool banner = true) const;
  void DrawSelectableList() const;
  void DrawMainMenu() const;
  void DrawJobOffers() const;
  void DrawPause() const;
  void DrawShiftEnd() const;
  void DrawEvaluation() const;
  void DrawStatistics() const;
  void DrawNotice(int y) const;
  void DrawHelp() const;
  void ClickList(int pictureY);
  // What the picker's answer to an input means for the game.
  void PickerResult(TFilePicker::TResult result);
  void ClickMainMenu(int pictureY);
  void ClickScope(int pictureX, int pictureY);
  // The tick of the log's last line (its end line), or -1 without one.
  std::int32_t LogLastTick() const;

  std::uint8_t state_ = gsTitle;
  // The line the mouse chose last (a second click on it takes it), -1 for none; any
  // change of state forgets it.
  int clickedLine_ = -1;
  // Any change of state closes the help screen.
  bool helpShown_ = false;
  bool demoRequested_ = false;
  // The screen whose keys the help lists (the shift when F1 paused it).
  std::uint8_t helpFrom_ = gsTitle;
  TRandom random_;
  // The generator as the replay began: the replay draws call signs afresh, and a seek
  // must draw the same ones the replay did.
  TRandom replayRandom_;
  // The menu screens are drawn here; only the paint writes it.
  mutable TBitmap picture_;
  const TBitmap* titlePicture_;
  const TBitmap* bannerPicture_;
  std::unique_ptr<TAudioMixer> mixer_;
  std::unique_ptr<TLogForm> ownLog_;
  TLogForm* log_;
  TSnd* sound_;
  std::unique_ptr<TRadar> radar_;
  std::unique_ptr<TFilePicker> picker_;
  std::unique_ptr<TTraining> training_;
  // The training's own generator, so that it draws nothing from the career's.
  TRandom trainingRandom_;
  bool trainingOffered_ = false;
  std::string pickerExtra_;
  // The picker is choosing a map, not a replay.
  bool pickingMap_ = false;
  std::string mapPickerExtra_;
  std::function<void()> mapPickerExtraChosen_;
  std::shared_ptr<const TMapData> freeMap_;
  std::function<void()> pickerExtraChosen_;
};

class TJson;
// The screen as the front ends' answers show it: "state" (its number), "menu" (its
// lines) and "cursor", into an object being written.
void WriteScreenJson(TJson& j, const TGame& g);

// The time of day ("Trainee" ... "Prime Time") whose shifts start at this clock time
// (ticks since midnight); nullptr when none does, as in a log the career never made.
const char* TimeOfDayName(std::int32_t startTimeOfDay);
