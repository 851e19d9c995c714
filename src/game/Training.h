#pragma once
// The training shift: ten lessons on a small Atlanta scene, each an instruction that
// waits until the player has done it through the shift's own keys. It watches the
// commands the game carried out and the radar after each tick; it places the
// aircraft each lesson needs and says what to do again when the player did
// something else. It decides how fast the scope runs (standing still while it waits
// for a key), but every command still goes through the radar as in a shift.
#include <cstdint>
#include <string>
#include <vector>

class TRadar;
class TAirplane;

class TTraining {
 public:
  static constexpr int LessonCount = 10;
  // The generator's seed while the training runs: its call signs are always the same.
  static constexpr std::uint64_t Seed = 1;
  // The most characters a line of the lesson box holds.
  static constexpr std::size_t LineLength = 38;

  explicit TTraining(TRadar& radar);

  int Lesson() const { return lesson_; }  // 1 .. LessonCount
  // The lesson's name, for the box's first line.
  std::string Title() const;
  // What the box says under the title: the instruction, or the hint that replaced it.
  const std::vector<std::string>& Lines() const { return hint_.empty() ? lines_ : hint_; }
  bool Hinting() const { return !hint_.empty(); }
  // The lines as one text (the driver's state).
  std::string Text() const;
  // Left in the last lesson: the training is complete.
  bool Completed() const { return completed_; }

  // How many radar ticks this timer event runs: 0 while a lesson waits for the
  // player, more while an aircraft flies a clearance the lesson asked for.
  int RadarTicks();
  // After each radar tick: landings, hand-offs, conflicts and losses.
  void AfterRadarTick();

  // The commands as the game carried them out.
  void Selected(char letter, bool done);
  void Reported(char letter, bool done);
  void SteppedUp(bool done);
  void Issued(TAirplane& airplane);
  // The shift was paused, resumed, or left from the pause.
  void Paused();
  void Resumed();
  void Left();

 private:
  void Enter(int lesson);
  void Advance() { Enter(lesson_ + 1); }
  void Hint(std::vector<std::string> lines) { hint_ = std::move(lines); }
  // The aircraft of a lesson's scene.
  void ClearScene();
  TAirplane* Place(const char* plan, int column, int row, int level, int heading, bool holding);
  void SetScene();
  // The lesson's scene placed again (its aircraft get new letters) and described.
  void Restart();
  bool Alive(const TAirplane* a) const;
  std::string Letter(const TAirplane* a) const;
  TAirplane* Find(char letter) const;
  void Describe();

  TRadar& radar_;
  int lesson_ = 0;
  std::vector<std::string> lines_;
  std::vector<std::string> hint_;
  // The lesson's aircraft (owned by the radar's slots; nullptr once gone).
  TAirplane* first_ = nullptr;
  TAirplane* second_ = nullptr;
  // The clearance the lesson asked for is in force: the scope runs faster.
  bool watching_ = false;
  // The scope runs a little longer before the next lesson (the report's answer).
  int linger_ = 0;
  bool paused_ = false;
  bool completed_ = false;
  std::int32_t handOffs_ = 0, landings_ = 0;
  std::int32_t closest_ = 0;
  std::int64_t events_ = 0;
};
