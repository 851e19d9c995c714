#pragma once
// The training shift: twelve lessons on a small Atlanta scene, each an instruction
// that waits until the player has done it through the shift's own keys, and a
// thirteenth for a player the game can hear, which is said instead of typed. The lessons
// are a table of steps (Training.cpp): each row says what the box shows, how fast the
// scope runs meanwhile, what the step waits for and which hint a wrong action brings;
// the code that runs them knows no lesson by name. The training sees the commands as
// the game carried them out and the radar after each tick; it places the aircraft a
// lesson needs, but every command still goes through the radar as in a shift.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/Device.h"

class TRadar;
class TAirplane;

// What happened, as the training hears it.
struct TTrainingEvent {
  enum TKind { Select, Report, Up, Issue, Cancel, Confirm, Pause, Resume, Leave, Tick, Unheard };
  TKind Kind = Tick;
  // The letter of the command (Select, Report) or of the aircraft issued (Issue),
  // upper case.
  char Letter = 0;
  // The command changed something (Select, Report, Up).
  bool Done = true;

  static TTrainingEvent Selected(char letter, bool done) { return {Select, Upper(letter), done}; }
  static TTrainingEvent Reported(char letter, bool done) { return {Report, Upper(letter), done}; }
  static TTrainingEvent SteppedUp(bool done) { return {Up, 0, done}; }
  static TTrainingEvent Issued(char letter) { return {Issue, Upper(letter), true}; }
  // A selection let go; Enter with nothing to issue.
  static TTrainingEvent Cancelled() { return {Cancel, 0, true}; }
  static TTrainingEvent Confirmed() { return {Confirm, 0, true}; }
  // The shift was paused, resumed, or left from the pause.
  static TTrainingEvent Paused() { return {Pause, 0, true}; }
  static TTrainingEvent Resumed() { return {Resume, 0, true}; }
  static TTrainingEvent Left() { return {Leave, 0, true}; }
  // After each radar tick.
  static TTrainingEvent Ticked() { return {Tick, 0, true}; }
  // A spoken sentence the game did not act on ("SAY AGAIN").
  static TTrainingEvent Misheard() { return {Unheard, 0, true}; }

 private:
  static char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
};

class TTraining {
 public:
  // The lessons without the spoken one, which only a player the game can hear takes.
  static constexpr int LessonCount = 12;
  // The generator's seed while the training runs: its call signs are always the same.
  static constexpr std::uint64_t Seed = 1;
  // The most characters a line of the lesson box holds.
  static constexpr std::size_t LineLength = 38;
  // The most lines under the title.
  static constexpr std::size_t MaxLines = 3;

  // device: whose buttons the texts name, asked whenever they are read. talkKey: the
  // push-to-talk key's name while the game hears the player, empty while it does not
  // (no microphone, no recogniser, voice off); without it the player is never heard.
  // talkOpen: the microphone hears without the key.
  TTraining(TRadar& radar, std::function<TDevice()> device, std::function<std::string()> talkKey = nullptr,
            std::function<bool()> talkOpen = nullptr);

  int Lesson() const;  // 1 .. Lessons()
  // LessonCount, and the spoken lesson while the player can talk or once it was
  // begun; one left out is not counted, and the lessons after it close up.
  int Lessons() const;
  // The lesson's name, for the box's first line.
  std::string Title() const;
  // What the box says under the title: the step's instruction, or the hint that
  // replaced it, in the words of the player's device.
  std::vector<std::string> Lines() const;
  bool Hinting() const { return bool(hint_); }
  // The lines as one text (the driver's state).
  std::string Text() const;
  // Left from the pause in the last lesson: the training is complete.
  bool Completed() const;
  // Changes whenever the box's text or the scene does: a run of radar ticks stops
  // there, so the new text is seen before the scope moves on.
  std::int64_t Changes() const { return changes_; }

  // How many radar ticks this timer event runs: 0 while a step waits for the player,
  // more while an aircraft flies what the step asked for.
  int RadarTicks();
  void On(const TTrainingEvent& event);

  using TLines = std::vector<std::string>;
  // A text is made when it is read, in the words of the device in use then.
  using THint = std::function<TLines(const TTraining&, TDevice)>;

 private:
  struct TStep;
  struct TVerdict;
  enum TScene : int;
  static const std::vector<TStep>& Steps();

  void Go(int step);
  // The game hears the player now.
  bool Talking() const;
  bool WithVoice() const { return spoken_ || (!skipped_ && Talking()); }
  // The number a step's lesson shows, past the lessons left out.
  int Number(std::size_t step) const;
  void Apply(const TVerdict& verdict);
  void Place(TScene scene);
  TAirplane* PlaceOne(const char* plan, int column, int row, int level, int heading, bool holding);
  void ClearScene();
  // The lesson's aircraft by its place in the scene (0, 1), or null once it is gone.
  TAirplane* Plane(int index) const;
  std::string Letter(int index) const;
  TAirplane* Find(char letter) const;
  // Hints every step shares: a letter refused, up at the ceiling, an aircraft lost.
  bool CommonHint(const TTrainingEvent& event);

  TRadar& radar_;
  std::function<TDevice()> device_;
  std::function<std::string()> talkKey_;
  std::function<bool()> talkOpen_;
  // The spoken lesson was begun, or passed by while the player could not talk.
  bool spoken_ = false, skipped_ = false;
  int step_ = 0;
  THint hint_;
  // The letters of the scene's aircraft: an aircraft that lands or leaves is freed.
  char letters_[2] = {0, 0};
  bool paused_ = false;
  std::int64_t changes_ = 0;
  std::int64_t events_ = 0;
  // Counters as the step began, and what a step measures while it runs.
  std::int32_t handOffs_ = 0, landings_ = 0;
  std::int32_t closest_ = 0;
};
