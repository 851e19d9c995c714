#pragma once
// One running game as every front end sees it: the window form, the sound module and
// the log window made in the game's start-up order, the optional autopilot, and the
// few events a front end can deliver. The window, the headless driver, the browser
// page and the test harnesses all drive a session, so the order "tick, the
// autopilot's turn, posted messages, then paint" is written here and nowhere else.
//
// A front end gives the session its platform services (message box, saved-file
// hook, audio backend, mixer; each has a safe stand-in), then loops: TimerEvent() when the 100 ms
// deadline is due, Key()/Char() for input, and Paint() whenever NeedsPaint().
// Everything runs on the front end's one thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/MainForm.h"
#include "app/Pad.h"
#include "platform/Services.h"
#include "replay/ShiftLog.h"

class TAutopilot;
class TSnd;
namespace voice {
class TListener;
}

class TGame;

struct TSessionOptions {
  // Seeds the game's generator; from the clock without it.
  std::optional<unsigned long long> Seed;
  // A saved shift to replay at once (--replay).
  std::optional<std::string> Replay;
  // A map file whose job levels to offer at once (--map).
  std::optional<std::string> Map;
  // Straight into the training shift (--training).
  bool Training = false;
  // The first start of the game (no settings file existed): the title screen offers
  // the training.
  bool OfferTraining = false;
  // The autopilot plays the career, menus included (--autopilot).
  bool Autopilot = false;
  // Without it no sound module is made (measuring the game without its radio).
  bool Sound = true;
  // The recordings are read only at ReadRecordings(), so that a front end shows its
  // first picture before it spends time on them; until then the radio is silent.
  bool RecordingsLater = false;
  // The running shift's journal (a shift survives the program being killed) and, at
  // start, the recovery of one left behind. Harnesses that run shifts by the
  // thousand turn it off.
  bool Journal = true;
  // The journal's file name in the replay folder; empty for the usual one. The page
  // gives each tab its own, so two tabs never write or recover one another's.
  std::string JournalFile;
  // Without it no speech recogniser is ever made and voice stays off, saying so:
  // harnesses that run the driver's commands by the million must not load a speech
  // model for each.
  bool Voice = true;
};

class TSession {
 public:
  // The services are in place from the start of the session to its end.
  explicit TSession(const TSessionOptions& options, TPlatformServices services = {});
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // The window was shown or got the focus: the first time starts the timer.
  void Activate();
  // One 100 ms timer event: the audio's finished playbacks, the game's tick, the
  // autopilot's turn (and afterTick's, where a player's keys would come), then the
  // messages the game posted. False once the program is to end.
  bool TimerEvent(const std::function<void()>& afterTick = nullptr);
  // A key-down through the message hook (Enter, Space, Escape, arrows, F-keys);
  // true when the hook took it. False from Running() afterwards ends the program.
  bool Key(TKey key);
  // A character key, with the Shift state.
  void Char(char c, bool shift);
  // A mouse button pressed and released at (x, y) of the 650 x 560 client area (the
  // left one unless right), and the wheel turned by notches (positive away from the
  // player). Every front end maps its pointer to the client area before calling.
  void Click(int x, int y, bool right);
  void Wheel(int notches);
  // Whether the pointer at (x, y) of the client area is over the radar scope.
  bool OverScope(int x, int y) const { return form_->Game() && form_->Game()->OverScope(x, y); }
  // A gamepad button pressed, through the one pad mapping (app/Pad.h) into the
  // operations the keys call.
  void Pad(TPadButton button);
  // A pad plugged in or pulled out; pulling it out mid-shift pauses the shift as
  // losing the focus does.
  void PadConnected(bool connected);
  // The front end shows touch controls (the page on a phone): the game's texts name
  // their buttons from now on.
  void TouchShown();
  // The two private messages: WM_USER_START_DEMO and WM_USER_QUIT.
  void Message(int message);
  // The window lost the keyboard focus: a shift pauses, unless the autopilot plays.
  void FocusLost();
  // The player closed the window.
  void Quit();

  bool Running() const { return running_; }
  bool TimerEnabled() const { return form_->TimerEnabled(); }
  // A repaint of the whole client area is due.
  bool NeedsPaint() const { return form_->Invalidated(); }
  // Paints the 650 x 560 client area into canvas (sized by the caller).
  void Paint(TCanvas& canvas);

  // Reads the sound module's recordings if they are not read yet (RecordingsLater).
  // A front end calls it between events, like any other: the game does not notice
  // beyond hearing its radio from then on.
  void ReadRecordings();
  // An audio device opened after the session began takes over from the one in use
  // (the window opens it after its first picture), at the volume the game has set.
  void AttachAudio(std::unique_ptr<TAudioBackend> audio);

  // A fresh window form on the title screen, reseeded; the sound module and the log
  // window stay, as they would in a program started again.
  void Restart(unsigned long long seed);

  TForm1& Form() { return *form_; }
  TGame& Game() { return *form_->Game(); }
  const TGame& Game() const { return *form_->Game(); }
  TAutopilot* Autopilot() { return autopilot_.get(); }
  // The shift log: the running shift's lines, or the replay's.
  TLogForm& Log() { return log_; }
  // Hands the play to an autopilot (nullptr takes it back).
  void SetAutopilot(std::unique_ptr<TAutopilot> pilot);

  // Spoken clearances (voice/Listener.h). The recogniser is made when voice is first
  // turned on, so a player who never speaks never loads its model. Turning it on
  // without a recogniser leaves it off and says why, once; the first time it comes
  // on, one line says how to talk.
  bool SetVoiceOn(bool on);
  // The push-to-talk key's name as the player knows it, for the help and the hint;
  // TalkOpenMic: the front end listens without it (the key only turns voice on).
  std::string TalkKeyName = "Tab";
  bool TalkOpenMic = false;
  // The front end cannot hear the player (no microphone): voice goes off, saying why
  // once.
  void VoiceUnavailable(const std::string& why);
  // Null until voice was first turned on.
  const voice::TListener* Voice() const { return voice_.get(); }
  // The talk key (or the page's button, a pad's trigger) held and let go, and the
  // microphone's 16 kHz mono frames in between. While the player talks the pilots
  // are cut off, as on a real radio.
  void TalkPressed();
  void TalkFrames(const std::int16_t* samples, std::size_t count);
  void TalkReleased();
  // For the script driver: waits for the recogniser, then carries out what it heard
  // as a player's keys, at once.
  void HearNow();

  static constexpr int ClientWidth = TForm1::ClientWidth;
  static constexpr int ClientHeight = TForm1::ClientHeight;

 private:
  // After every event: the posted messages, then whether the program goes on.
  void AfterEvent();

  // First made and last gone: the game below reaches the services throughout.
  TPlatformScope platform_;
  // Made before the form and gone after it: the game writes to both until its end.
  TLogForm log_;
  std::unique_ptr<TSnd> sound_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<TAutopilot> autopilot_;
  std::unique_ptr<voice::TListener> voice_;
  bool voiceAllowed_ = true;
  bool voiceToldWhy_ = false;
  bool voiceToldHow_ = false;
  bool running_ = true;
};
