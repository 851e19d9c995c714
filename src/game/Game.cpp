/*
 * Drives the screens as a state machine: keys and timer ticks act according to state_, and
 * SetState checks a change, runs its side effects and fills the list of the screen entered. A
 * shift starts from the chosen line in MenuLines, so StartShift has to run before the change to
 * gsShift clears them. From then on radar_ plays the traffic while log_ records the spawns and the
 * player's keys. PrepareReplay builds a new radar_ from that log, and ReplayTick feeds it tick by
 * tick. Painting changes no game state; the menu screens are composed on picture_ and then copied
 * to the canvas.
 */
#include "game/Game.h"
#include "game/MainMenu.h"
#include "game/Training.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>

#include "sim/MapFile.h"
#include "sim/MapRegistry.h"
#include "sim/Airplane.h"
#include "sim/Weather.h"
#include "platform/Files.h"
#include "base/IniFile.h"
#include "base/Json.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "base/Errors.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"
#include "ui/FilePicker.h"
#include "ui/Colours.h"
#include "ui/BlockFont.h"
#include "platform/DataFiles.h"
#include "platform/SafeFile.h"

using namespace BlockFont;

namespace {

// The format must hold exactly one conversion, for an int, because that is the one argument
// passed. Text beyond 127 characters is cut off by snprintf.
std::string Format(const char* fmt, int value) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, value);
  return buf;
}

// Which states may be entered from which.
bool TransitionAllowed(int from, int to) {
  // Chosen by the state to enter; a target without a case is refused, and no state may be entered
  // from itself. The training's start, from the main menu straight to the shift, is not in this
  // table: SetState lets it through on its own.
  switch (to) {
    case gsTitle: return from == gsDemoFromTitle;
    case gsDemoFromTitle: return from == gsTitle;
    case gsDemoFromMenu: return from == gsMainMenu;
    case gsMainMenu:
      return from == gsTitle || from == gsDemoFromTitle || from == gsDemoFromMenu || from == gsJobOffers ||
             from == gsPause || from == gsEvaluation || from == gsDiskReplay;
    case gsJobOffers: return from == gsMainMenu || from == gsEvaluation;
    case gsShift: return from == gsJobOffers || from == gsPause;
    case gsPause: return from == gsShift;
    case gsExit: return from == gsMainMenu;
    case gsShiftEnd: return from == gsShift;
    case gsEvaluation: return from == gsShiftEnd || from == gsInstantReplay;
    case gsInstantReplay: return from == gsEvaluation;
    case gsDiskReplay: return from == gsMainMenu;
    default: return false;
  }
}

// The intervals are in tens of ticks, since ShiftTick multiplies its draw by 10; the shift length
// is in ticks. At the 600 ticks of a minute of play, 6000 is ten minutes and 9000 is fifteen.
struct TLevel {
  const char* name;
  int intervalMin, intervalMax, shiftLength, startTime;
};
// The order carries meaning: StartShift takes a free shift's grade from the position here, 7 for
// the first and 11 for the last, and the training takes its start time from the first entry. The
// names must match the ends of the offer lines, and the start times must stay distinct for
// TimeOfDayName.
const TLevel kLevels[] = {
    {"Trainee", 60, 120, 6000, 66000},     {"Graveyard", 40, 100, 6000, 174000},
    {"Afternoon", 30, 60, 9000, 495000},   {"Morning", 20, 40, 9000, 315000},
    {"Prime Time", 15, 30, 9000, 639000},
};

}  // namespace

// Returns null for a time at which no level starts, so the result has to be tested before it is
// used as text.
const char* TimeOfDayName(std::int32_t startTimeOfDay) {
  for (const TLevel& l : kLevels)
    if (l.startTime == startTimeOfDay) return l.name;
  return nullptr;
}

namespace {

// One row for each grade from 7 to 13, indexed by JobGrade - 7; places without text are null and
// are skipped. The text is also data: StartShift finds the map and the level by searching the
// chosen line, so "Dallas - Ft. Worth - Morning" gives "Dallas" and "Morning". The padding keeps
// the lines of a row equally long, so that they line up when centred.
const char* const kOffers[7][5] = {
    {"Atlanta            - Trainee", "Dallas - Ft. Worth - Trainee"},
    {"Atlanta            - Graveyard", "Dallas - Ft. Worth - Graveyard", "Denver             - Trainee  ",
     "Washington D.C.    - Trainee  "},
    {"Atlanta            - Afternoon", "Dallas - Ft. Worth - Afternoon", "Denver             - Graveyard",
     "Washington D.C.    - Graveyard", "New York           - Trainee  "},
    {"Atlanta            - Morning  ", "Dallas - Ft. Worth - Morning  ", "Denver             - Afternoon",
     "Washington D.C.    - Afternoon", "New York           - Graveyard"},
    {"Atlanta            - Prime Time", "Dallas - Ft. Worth - Prime Time", "Denver             - Morning   ",
     "Washington D.C.    - Morning   ", "New York           - Afternoon "},
    {"Denver             - Prime Time", "Washington D.C.    - Prime Time", "New York           - Morning   "},
    {"New York           - Prime Time"},
};

// The career file.
constexpr const char* CareerFileName = "Tarmivo.career";
constexpr const char* CareerSection = "Career";
// ReadCareerFile refuses a file whose number differs from this one, so raising it shuts out the
// careers already saved.
constexpr std::int32_t CareerFileVersion = 1;
constexpr std::int32_t MinRating = 7;
// Highest row of kOffers. A rating may climb past it, but the job grade stays here, so GS 15 still
// gets the offers of grade 13.
constexpr std::int32_t MaxJobGrade = 13;
// Far above any career a person plays, and low enough that the salary and a long run
// of further shifts stay inside 32 bits.
constexpr std::int32_t MaxRating = 9999;
// At MaxRating the salary is 12000 + 9992 * 6000 = 59964000. A total at this limit still has more
// than 1.1 billion left below 2147483647 for the pay of shifts played after loading.
constexpr std::int32_t MaxCareerTotal = 1000000000;
constexpr std::int32_t MaxReplaySpeed = 16;

// The training's box, a title and three lines: over the scope's bottom rows (their
// exit names included) in a shift; in the pause over the banner, above the
// statistics' first line.
constexpr int TrainingBoxTop = 450, TrainingPauseTop = 6, TrainingPitch = 19, TrainingBoxHeight = 90;

// The values read from a career file, kept apart from the game's own fields. They are filled one
// after another, so a file refused halfway leaves some set; use them only when ReadCareerFile
// returned an empty message.
struct TCareer {
  std::int32_t Rating = 0;
  std::int32_t CareerTotal = 0;
  std::int32_t Salary = 0;
};

// Reads the career file; returns the message for the player when it cannot be used,
// empty when the career was read.
std::string ReadCareerFile(const std::string& path, TCareer& career) {
  if (!Platform::FileExists(path)) return "No saved career found in " + path;
  if (Platform::IsFolder(path) || !Platform::CanRead(path)) return "The career file " + path + " cannot be read.";
  const TIniFile file = Platform::ReadIniFile(path);
  const std::string damaged = "The career file " + path + " is damaged: ";
  // Reads one number and returns the complaint, or an empty string when it is good. The value is
  // parsed before the range is compared, so the comparisons see the parsed number.
  auto number = [&](const char* key, std::int32_t low, std::int32_t high, std::int32_t& out) -> std::string {
    if (!file.ValueExists(CareerSection, key)) return damaged + key + " is missing.";
    if (!TIniFile::ParseInteger(file.ReadString(CareerSection, key, std::string()), out) || out < low || out > high)
      return damaged + key + " on line " + std::to_string(file.LineOf(CareerSection, key)) +
             " is not a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ".";
    return std::string();
  };
  if (!file.SectionExists(CareerSection)) return damaged + "no [" + CareerSection + "] section.";
  // Each later check runs only while no problem is known, so the player is told of the first one.
  // The version is read with the widest range, which gives a file with another version its own
  // message instead of being called damaged.
  std::int32_t version = 0;
  std::string problem = number("Version", 0, 2147483647, version);
  if (problem.empty() && version != CareerFileVersion)
    problem = "The career file " + path + " was written by another version of the game (file version " +
              std::to_string(version) + ").";
  if (problem.empty()) problem = number("Rating", MinRating, MaxRating, career.Rating);
  if (problem.empty()) problem = number("CareerTotal", 0, MaxCareerTotal, career.CareerTotal);
  if (problem.empty()) problem = number("Salary", 0, SalaryOfRating(MaxRating), career.Salary);
  // The salary follows from the rating and is stored only as a cross-check: a file with rating 9
  // must say 12000 + 2 * 6000 = 24000, or it is refused.
  if (problem.empty() && career.Salary != SalaryOfRating(career.Rating))
    problem = damaged + "the salary " + std::to_string(career.Salary) + " is not the salary of GS " +
              std::to_string(career.Rating) + ".";
  return problem;
}

}  // namespace

// Without a log from the caller the game makes and owns one; a log passed in stays the caller's
// and must outlive the game. log_ is initialised from ownLog_, so ownLog_ has to be declared
// before it in the class.
TGame::TGame(const TBitmap* titlePicture, const TBitmap* bannerPicture, TLogForm* log, TSnd* sound)
    : titlePicture_(titlePicture),
      bannerPicture_(bannerPicture),
      ownLog_(log ? nullptr : std::make_unique<TLogForm>()),
      log_(log ? log : ownLog_.get()),
      sound_(sound) {
  mixer_ = CreateDefaultMixer();
  mixer_->SetVolume(20);
  picture_.SetSize(PictureRect.Right, PictureRect.Bottom);
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
TGame::~TGame() = default;

// A state change in four steps: the transition table says whether it may happen
// (the training adds its one exception), the table's own side effect (a new career),
// then what the journal and the training make of it, and last the screen left and
// the screen entered.
void TGame::SetState(int newState) {
  const int from = state_;
  // The training shift begins from the main menu, as no shift of the career does.
  const bool trainingBegins = training_ && from == gsMainMenu && newState == gsShift;
  // Thrown before anything has changed, so a refused change leaves the old screen, its list and
  // the career as they were.
  if (newState < 0 || newState > 11 || !(TransitionAllowed(from, newState) || trainingBegins)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Invalid transition %d to %d", from, newState);
    throw EGameError(buf);
  }
  if (from == gsMainMenu && newState == gsJobOffers) {
    // A new career, unless the offers are a free shift's, which starts none.
    if (!freeMap_) {
      // JobGrade must be set before this change of state, because the new career takes its rating
      // from it. The -1 does not last: EnterScreen calls PrepareJobOffers, which works out the
      // salary from the rating.
      CareerTotal = 0;
      Salary = -1;
      Rating = std::int32_t(JobGrade);
    }
    MenuCursor = 0;
  }
  // The free shift's map survives the evaluation and a return to the offers, and is dropped here.
  // OpenMap therefore sets it after it has reached the main menu, not before.
  if (newState == gsMainMenu) freeMap_.reset();
  if (from == gsJobOffers && newState == gsShift) Notice.clear();
  JournalTransition(from, newState);
  // Runs while state_ still holds the old screen, and may destroy training_ when the pause is left
  // for the main menu.
  if (training_) TrainingTransition(from, newState);

  if (newState != from) {
    clickedLine_ = -1;
    PadLine = -1;
    helpShown_ = false;
    picker_.reset();
  }
  // Has to be set before the two calls below: EnterScreen chooses the list by it, and that list
  // may depend on GameOver, which Evaluate fills in. Evaluate hangs on gsShiftEnd and not on
  // gsEvaluation, because the evaluation is entered again after an instant replay and the shift
  // would be paid twice.
  state_ = std::uint8_t(newState);
  if (newState == gsShiftEnd) Evaluate();
  EnterScreen();
}

void TGame::JournalTransition(int from, int to) {
  // Written out at a pause, gone with a shift abandoned from it.
  if (to == gsPause) log_->FlushJournal();
  if (from == gsPause && to == gsMainMenu) log_->EndJournal();
}

void TGame::TrainingTransition(int from, int to) {
  if (to == gsPause) training_->On(TTrainingEvent::Paused());
  else if (from == gsPause && to == gsShift) training_->On(TTrainingEvent::Resumed());
  else if (from == gsPause && to == gsMainMenu) EndTraining();
}

void TGame::EnterScreen() {
  switch (state_) {
    case gsJobOffers:
      PrepareJobOffers();
      break;
    case gsPause:
      MenuLines = {"back to game", "abort game  "};
      break;
    case gsShiftEnd:
      MenuLines = {"continue"};
      break;
    case gsEvaluation:
      // Confirm acts on the first character of the chosen line, so these digits and the three
      // switches there must be changed together.
      if (freeMap_)
        MenuLines = {"1) another free shift", "2) instant replay    ", "3) save replay       ", "4) main menu         "};
      else if (!GameOver)
        MenuLines = {"1) continue career    ", "2) save career        ", "3) instant replay     ",
                     "4) save replay        ", "5) restart entire game"};
      else
        MenuLines = {"1) new game      ", "2) instant replay", "3) save replay   "};
      break;
    default:
      // Only the list screens have lines; the others keep none for a key to take.
      MenuLines.clear();
      break;
  }
  // The new list may be shorter than the one the cursor came from, so the cursor is brought back
  // inside it.
  MoveCursor(MenuCursor);
}

// Stops at both ends and does not wrap: with four lines, 4 becomes 3 and -1 becomes 0. For an
// empty list the upper bound is -1, and the outer max turns that into 0.
void TGame::MoveCursor(int line) {
  MenuCursor = std::max(0, std::min(line, int(MenuLines.size()) - 1));
}

// Advances the game by one timer event. False is returned in gsExit alone and tells the caller to
// stop.
bool TGame::Tick() {
  // The screen under the help or the picker stands still, the demo's idle count
  // included.
  if (helpShown_ || picker_) return true;
  switch (state_) {
    case gsTitle:
    case gsMainMenu:
      // The 601st idle tick only raises the request and starts the count again; the demo itself is
      // not started here.
      if (++DemoIdle > 600) {
        DemoIdle = 0;
        demoRequested_ = true;
      }
      break;
    case gsDemoFromTitle:
    case gsDemoFromMenu:
      if (!ReplayTick()) SetState(state_ == gsDemoFromTitle ? gsTitle : gsMainMenu);
      break;
    case gsShift:
      ShiftTick();
      // The state is tested again because ShiftTick may just have ended the shift.
      if (state_ == gsShift && radar_ && !training_) log_->JournalTick(radar_->TicksPlayed);
      break;
    case gsInstantReplay:
    case gsDiskReplay:
      // Faster playback runs every tick in order and only leaves out the paints
      // between them: the window paints once per timer event. The storm's lightning
      // is thrown in the tick, so every speed plays the same storm.
      for (std::int32_t i = 0; i < ReplaySpeed; ++i) {
        // Cancel leaves the replay for the screen it came from, so the loop must stop here, or the
        // remaining rounds of a fast replay would cancel again in that other state.
        if (!ReplayTick()) {
          Cancel();
          break;
        }
      }
      break;
    case gsExit:
      return false;
    default:
      break;
  }
  return true;
}

bool TGame::ReplayTick() {
  // A log that failed before a radar could be built is over at once; a log that
  // names no known map leaves a replay without a radar that only Escape leaves.
  if (!radar_) return !log_->ReplayFailed;
  // Tick first, then the log's entries for the tick number reached. ShiftTick logs its spawns
  // after the radar's tick in the same way, so turning this round would apply them one tick off.
  radar_->Tick();
  return log_->ReplayStep(radar_.get(), radar_->TicksPlayed);
}

void TGame::ShiftTick() {
  if (!radar_) return;
  // The training has no shift end and no random traffic, so it leaves before both.
  if (training_) return TrainingTick();
  radar_->Tick();
  // With a length of 6000, tick 6000 is still played and 6001 ends the shift. The end is logged
  // while the radar still holds that tick, and the return keeps a finished shift from spawning
  // more traffic.
  if (radar_->TicksPlayed > ShiftLength) {
    log_->LogEnd(radar_->TicksPlayed);
    SetState(gsShiftEnd);
    return;
  }
  // At most one aircraft is added in a tick, until the radar holds MaxAirplanes.
  if (radar_->AirplaneCount < MaxAirplanes) {
    if (SpawnGuard) {
      Platform::ShowMessage("doh");
      return;
    }
    SpawnGuard = true;
    // Counts on from the last scheduled time and not from the present tick, so aircraft made on
    // neighbouring ticks still arrive spread out. For a Trainee shift each is set at least 60 * 10
    // = 600 ticks after the one before. The schedule moves on even when no aircraft comes back.
    ScheduleTime += (random_.Random(SpawnIntervalMax - SpawnIntervalMin) + SpawnIntervalMin) * 10;
    TAirplane* a = radar_->SpawnRandomAirplane(ScheduleTime);
    if (a) log_->LogSpawn(radar_->TicksPlayed, *a);
    SpawnGuard = false;
  }
}

void TGame::Evaluate() {
  if (!radar_) return;
  // The game itself derives from TShiftEvaluation, so this overwrites Crashes, GameOver, Promoted
  // and the other results in place, leaving the career's fields alone.
  static_cast<TShiftEvaluation&>(*this) = EvaluateShift(radar_->Statistics());
  Bonus = 0;
  // A free shift gets its evaluation but touches neither the career total nor the rating.
  if (freeMap_) return;
  // The shift is paid also when it ends the career.
  CareerTotal += Bonus + ShiftPay(Salary);
  // Raised after the pay, and Salary is left at the old grade, so the evaluation shows what this
  // shift paid. PrepareJobOffers brings the salary up to the new rating for the next one.
  if (Promoted) ++Rating;
}

// ---- keys ----

void TGame::KeyPress(char key, bool shift) {
  if (picker_) return;
  // The offer on the title takes one key: T accepts it, and any other key just makes it go away
  // without doing anything else.
  if (state_ == gsTitle && trainingOffered_) {
    trainingOffered_ = false;
    if (key == 'T' || key == 't') StartTraining();
    return;
  }
  if (state_ == gsMainMenu) {
    const char k = (key >= 'a' && key <= 'z') ? char(key - 'a' + 'A') : key;
    if (k >= '1' && k <= '5') {
      // '1' gives 6 + 1 = 7, the lowest grade, and '5' gives 11. Set before the change of state,
      // which copies it into the rating of the new career.
      JobGrade = std::uint32_t(6 + (k - '0'));
      SetState(gsJobOffers);
    } else if (k == 'R') {
      ReplayFromDisk();
    } else if (k == 'M') {
      ChooseMap();
    } else if (k == 'D') {
      StartDemo();
    } else if (k == 'L') {
      LoadCareer();
    } else if (k == '+' || k == '=') {
      VolumeUp();
    } else if (k == '-') {
      VolumeDown();
    } else if (k == 'S') {
      ToggleSound();
    } else if (k == 'X') {
      SetState(gsExit);
    } else if (k == 'T') {
      StartTraining();
    }
    return;
  }
  if (state_ != gsShift || !radar_) return;
  if (key == '+' || key == '=') {
    VolumeUp();
  } else if (key == '-') {
    VolumeDown();
  } else if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
    // With shift a letter asks for a report, without it the letter selects an aircraft. A report
    // is logged only when the radar took it, a selection in either case; the training hears of
    // both outcomes.
    if (shift) {
      const bool done = radar_->RequestReport(key);
      if (done) log_->LogSay(radar_->TicksPlayed, key);
      if (training_) training_->On(TTrainingEvent::Reported(key, done));
    } else {
      const bool done = radar_->SelectAirplane(key);
      if (done) LastSelected = char(std::toupper(static_cast<unsigned char>(key)));
      log_->LogSelect(radar_->TicksPlayed, key);
      if (training_) training_->On(TTrainingEvent::Selected(key, done));
    }
  }
}

void TGame::Confirm() {
  if (picker_) return PickerResult(picker_->Enter());
  switch (state_) {
    case gsTitle:
      trainingOffered_ = false;
      SetState(gsMainMenu);
      break;
    case gsDemoFromTitle:
    case gsDemoFromMenu:
      SetState(gsMainMenu);
      break;
    case gsJobOffers:
      // StartShift reads the chosen offer from MenuLines and may throw. Called first, it finds the
      // list still there, and a failure leaves the game on the offers.
      StartShift();
      SetState(gsShift);
      break;
    case gsShift: {
      // The letter is taken before Issue runs, so what the training is told does not depend on
      // what Issue does to the selection.
      const TAirplane* const issued = radar_ ? radar_->SelectedAirplane : nullptr;
      const char letter = issued && !issued->Name.empty() ? issued->Name[0] : 0;
      if (radar_ && radar_->Issue()) {
        log_->LogIssue(radar_->TicksPlayed);
        if (training_) training_->On(TTrainingEvent::Issued(letter));
      } else if (training_) {
        training_->On(TTrainingEvent::Confirmed());
      }
      break;
    }
    case gsPause:
      SetState(MenuCursor == 0 ? gsShift : gsMainMenu);
      break;
    case gsShiftEnd:
      SetState(gsEvaluation);
      break;
    case gsEvaluation: {
      if (MenuLines.empty()) break;
      // The cursor is clamped again here so that the index is inside the list whatever MenuCursor
      // holds. The line is copied because the state changes below replace MenuLines.
      const std::string line = MenuLines[size_t(std::max(0, std::min<int>(MenuCursor, int(MenuLines.size()) - 1)))];
      const char option = line.empty() ? 0 : line[0];
      if (freeMap_) {
        switch (option) {
          case '1': SetState(gsJobOffers); break;
          // The replay's radar is built first, so the replay screen never ticks or paints the
          // radar of the finished shift.
          case '2': PrepareReplay(); SetState(gsInstantReplay); break;
          case '3': SaveReplay(); break;
          case '4': SetState(gsMainMenu); break;
        }
      } else if (!GameOver) {
        switch (option) {
          case '1': SetState(gsJobOffers); break;
          case '2': SaveCareer(); break;
          case '3': PrepareReplay(); SetState(gsInstantReplay); break;
          case '4': SaveReplay(); break;
          case '5': SetState(gsMainMenu); break;
        }
      } else {
        switch (option) {
          case '1': SetState(gsMainMenu); break;
          case '2': PrepareReplay(); SetState(gsInstantReplay); break;
          case '3': SaveReplay(); break;
        }
      }
      break;
    }
    default:
      break;
  }
}

void TGame::Cancel() {
  if (picker_) return PickerResult(picker_->Escape());
  trainingOffered_ = false;
  switch (state_) {
    case gsDemoFromTitle:
    case gsDemoFromMenu:
    case gsJobOffers:
    case gsDiskReplay:
      SetState(gsMainMenu);
      break;
    case gsShift:
      if (!radar_) break;
      // Escape works in two stages: it first drops a selection, and opens the pause only when
      // Deselect had nothing to drop.
      if (radar_->Deselect()) {
        log_->LogCancel(radar_->TicksPlayed);
        if (training_) training_->On(TTrainingEvent::Cancelled());
      } else {
        MenuCursor = 0;
        SetState(gsPause);
      }
      break;
    case gsPause:
      SetState(gsShift);
      break;
    case gsInstantReplay:
      SetState(gsEvaluation);
      break;
    default:
      break;
  }
}

void TGame::ArrowUp() {
  if (picker_) return PickerResult(picker_->Up());
  switch (state_) {
    case gsJobOffers:
    case gsPause:
    case gsEvaluation:
      MoveCursor(MenuCursor - 1);
      break;
    case gsShift: {
      const bool done = radar_ && radar_->KeyUp();
      if (done) log_->LogUp(radar_->TicksPlayed);
      // Told of refused steps too, with done false, while the log records only a step the radar
      // took.
      if (training_) training_->On(TTrainingEvent::SteppedUp(done));
      break;
    }
    default:
      break;
  }
}

void TGame::ArrowDown() {
  if (picker_) return PickerResult(picker_->Down());
  switch (state_) {
    case gsJobOffers:
    case gsPause:
    case gsEvaluation:
      MoveCursor(MenuCursor + 1);
      break;
    case gsShift:
      if (radar_ && radar_->KeyDown()) log_->LogDown(radar_->TicksPlayed);
      break;
    default:
      break;
  }
}

void TGame::StepReplaySpeed(bool faster) {
  // Doubles or halves between 1 and MaxReplaySpeed: 16 * 2 is cut back to 16, and 1 / 2 gives 0,
  // which max lifts to 1.
  ReplaySpeed = faster ? std::min(ReplaySpeed * 2, MaxReplaySpeed) : std::max(ReplaySpeed / 2, 1);
  if (!radar_) return;
  // The status line counts replay ticks; at x16 its usual 40 would be gone in three
  // paints.
  radar_->SetMessage(Format("** replay x%d **", ReplaySpeed), 40 * ReplaySpeed);
}

void TGame::ArrowLeft() {
  if (state_ == gsInstantReplay || state_ == gsDiskReplay) {
    StepReplaySpeed(false);
    return;
  }
  if (state_ == gsShift && radar_ && radar_->KeyLeft()) log_->LogLeft(radar_->TicksPlayed);
}

void TGame::ArrowRight() {
  if (state_ == gsInstantReplay || state_ == gsDiskReplay) {
    StepReplaySpeed(true);
    return;
  }
  if (state_ == gsShift && radar_ && radar_->KeyRight()) log_->LogRight(radar_->TicksPlayed);
}

// ---- sound and volume ----

void TGame::VolumeUp() {
  const int v = mixer_->GetVolume();
  if (v >= 100) return;
  mixer_->SetVolume(v + 1);
  if (radar_) radar_->SetMessage(Format("** volume %2d%% **", mixer_->GetVolume()));
}

void TGame::VolumeDown() {
  const int v = mixer_->GetVolume();
  if (v <= 0) return;
  mixer_->SetVolume(v - 1);
  if (radar_) radar_->SetMessage(Format("** volume %2d%% **", mixer_->GetVolume()));
}

void TGame::ToggleSound() {
  mixer_->SetMute(!mixer_->GetMute());
  if (radar_) radar_->SetMessage(mixer_->GetMute() ? "** SOUND OFF **" : "** SOUND ON **");
}

// ---- shift, demo and replay lifecycle ----

void TGame::StartShift() {
  // The shift is set up from the text of the offer under the cursor. An empty list gives an empty
  // line, for which one of the searches below throws.
  const std::string line =
      MenuLines.empty() ? std::string()
                        : MenuLines[size_t(std::max(0, std::min<int>(MenuCursor, int(MenuLines.size()) - 1)))];
  radar_.reset();
  // Searched as plain substrings, with the first hit winning, so "Washington" is enough for
  // "Washington D.C.". For a free shift the result is not used, as its radar is built from
  // freeMap_.
  static const char* const kMapOrder[] = {"Atlanta", "Denver", "Dallas", "Washington", "New York", "London"};
  const char* mapName = nullptr;
  for (const char* m : kMapOrder)
    if (line.find(m) != std::string::npos) {
      mapName = m;
      break;
    }
  if (!mapName && !freeMap_) throw EGameError("No map name found in:" + line);
  const TLevel* level = nullptr;
  // A free shift's line ends with its level; its map's name may hold any words.
  for (const TLevel& l : kLevels)
    if (freeMap_ ? line.size() >= std::strlen(l.name) &&
                       line.compare(line.size() - std::strlen(l.name), std::string::npos, l.name) == 0
                 : line.find(l.name) != std::string::npos) {
      level = &l;
      break;
    }
  if (!level) throw EGameError("No sub skill level found in:" + line);
  SpawnIntervalMin = level->intervalMin;
  SpawnIntervalMax = level->intervalMax;
  ShiftLength = level->shiftLength;
  radar_ = freeMap_ ? SetUpRadar(TFileMap::Create(freeMap_)) : NewRadar(mapName);
  if (!radar_) throw EGameError(std::string("No map name found in:") + line);
  radar_->StartTimeOfDay = level->startTime;

  // A free shift is as busy as the career's first offer of its level.
  const std::uint32_t grade = freeMap_ ? std::uint32_t(7 + (level - kLevels)) : JobGrade;
  // Grades without a case, 7 and 8, open with four aircraft and no storm. A free shift on
  // "Morning" is entry 3 of kLevels, so grade 10: five aircraft and a storm in 10 of 100 draws.
  int opening = 4, stormChance = 0;
  switch (grade) {
    case 9: opening = 5; break;
    case 10: opening = 5; stormChance = 10; break;
    case 11: opening = 6; stormChance = 30; break;
    case 12: opening = 6; stormChance = 35; break;
    case 13: opening = 7; stormChance = 40; break;
    default: break;
  }
  // Has to come before the weather and the opening aircraft are logged, since it begins the log
  // they belong to.
  log_->LogStart(radar_->MapName, level->startTime);
  // Drawn even when the chance is 0, so every shift uses up this number from the generator.
  if (random_.Random(100) < stormChance) {
    radar_->SpawnWeather();
    if (radar_->Storm) log_->LogWeather(*radar_->Storm);
  }
  for (int i = 0; i < opening; ++i) {
    TAirplane* a = radar_->SpawnRandomAirplane(0);
    // The radar may return no aircraft; then nothing is logged and the shift opens with fewer.
    if (a) log_->LogSpawn(0, *a);
  }
  // The seed comes from the log, and PrepareReplay makes the same call after its opening step.
  // Keep both in the same place, or the replay's storm will differ from the one played.
  radar_->StartStorm(log_->OpeningSeed());
  // The first aircraft that ShiftTick adds is scheduled from the start of the shift and not from
  // where the last shift's schedule ended.
  ScheduleTime = 0;
}

void TGame::StartTraining() {
  // The training can begin only from the main menu, so a start from the title passes through it.
  if (state_ == gsTitle) SetState(gsMainMenu);
  if (state_ != gsMainMenu || picker_) return;
  trainingOffered_ = false;
  radar_.reset();
  radar_ = NewRadar("Atlanta");
  // The training draws its call signs from a generator of its own, so the career's
  // draws are untouched by it.
  trainingRandom_.Seed(TTraining::Seed);
  // NewRadar has just given the radar the career's generator, so this has to follow it.
  radar_->UseRandom(trainingRandom_);
  radar_->StartTimeOfDay = kLevels[0].startTime;
  // Its own log, so the keys go the way of a shift's, but no journal: nothing of the
  // training outlives it.
  const bool journal = log_->JournalEnabled;
  log_->JournalEnabled = false;
  log_->LogStart(radar_->MapName, radar_->StartTimeOfDay);
  log_->JournalEnabled = journal;
  // Must exist before SetState below, which allows the step from the main menu to the shift only
  // with training_ set. The lambdas ask the game anew at each call, so a change of device or talk
  // key shows in the texts at once.
  training_ = std::make_unique<TTraining>(*radar_, [this] { return Device(); }, [this] { return TalkKey; },
                                          [this] { return TalkOpen; });
  SetState(gsShift);
}

void TGame::TrainingTick() {
  // A new text (a step begun, a hint, a lesson begun again) stops the run, so that
  // it is read before the scope moves on.
  const int ticks = training_->RadarTicks();
  // The count of changes is remembered before the run; as soon as an event raises it, the
  // remaining ticks of this round are dropped.
  const std::int64_t changes = training_->Changes();
  for (int i = 0; i < ticks && training_->Changes() == changes; ++i) {
    radar_->Tick();
    training_->On(TTrainingEvent::Ticked());
  }
}

void TGame::Misheard(const std::string& answer) {
  if (state_ != gsShift || !radar_) return;
  radar_->SetMessage(answer);
  if (training_) training_->On(TTrainingEvent::Misheard());
}

void TGame::EndTraining() {
  // Completed has to be read before the reset. The notice names gsMainMenu outright because state_
  // still holds the pause while this runs.
  training_->On(TTrainingEvent::Left());
  SetNotice(gsMainMenu, training_->Completed() ? "training done: 1-5 starts a career"
                                               : "training left: T starts it again");
  training_.reset();
}

std::unique_ptr<TRadar> TGame::NewRadar(const std::string& mapName) {
  // The six built-in maps first, so that no file can stand in for one of them; then
  // the free shift's own map (its instant replay), then the map files by their name.
  std::unique_ptr<TRadar> radar = CreateMapByName(mapName);
  if (!radar && freeMap_ && freeMap_->Name == mapName) radar = TFileMap::Create(freeMap_);
  if (!radar) radar = MapFile::CreateNamed(mapName, {Platform::MapsFolder(), Platform::ShippedMapsFolder()});
  return SetUpRadar(std::move(radar));
}

std::unique_ptr<TRadar> TGame::SetUpRadar(std::unique_ptr<TRadar> radar) {
  if (radar) {
    // Shared by all radars the game builds, so that replays and free shifts get the sound as well
    // as career shifts.
    radar->Cues.Sound = sound_;
    radar->UseRandom(random_);
  }
  return radar;
}

void TGame::ChooseMap() {
  if (state_ != gsMainMenu) return;
  const std::string folder = Platform::MapsFolder();
  // The first time, the maps that come with the game are put there: to play, and to
  // start a map of one's own from.
  if (!Platform::IsFolder(folder)) {
    // Copied only while the folder does not exist, so a map the player deletes from it later is
    // not put back. The part of the path from its last slash is appended, slash included. A
    // failure is only a warning, and the picker opens all the same.
    const std::string shipped = Platform::ShippedMapsFolder();
    try {
      Platform::CreateFolders(folder);
      for (const MapFile::TListed& m : shipped.empty() ? std::vector<MapFile::TListed>() : MapFile::ListFolder(shipped))
        Platform::ReplaceFile(folder + m.Path.substr(m.Path.rfind('/')),
                              Platform::ReadFileAtMost(m.Path, MapFile::MaxBytes));
    } catch (const std::exception& e) {
      Platform::Warn(std::string("the maps folder could not be made: ") + e.what());
    }
  }
  pickingMap_ = true;
  picker_ = std::make_unique<TFilePicker>(folder, mapPickerExtra_, MapFile::Extension, "PLAY A MAP OF YOUR OWN");
}

void TGame::OpenMap(const std::string& file) {
  if (state_ == gsTitle) SetState(gsMainMenu);
  if (state_ != gsMainMenu) return;
  TMapReading reading = MapFile::ReadFile(file);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare file name is shown whole.
  const std::string shown = file.substr(file.rfind('/') + 1);
  if (!reading.Playable()) {
    // The first few problems: the checker (--check-map) lists them all.
    if (reading.Problems.size() > 4) reading.Problems.resize(4);
    Platform::ShowMessage("The map " + shown + " cannot be played.\n" + MapFile::FormatProblems(shown, reading));
    return;
  }
  // NewRadar tries the built-in maps first, so a replay of a map that shares such a name would be
  // played on the built-in one.
  if (CreateMapByName(reading.Map.Name)) {
    Platform::ShowMessage("The map " + shown + " is named " + reading.Map.Name +
                          ", as one of the game's own maps: give it a name of its own.");
    return;
  }
  // Without a level the offers would be an empty list, from which StartShift could not begin.
  if (reading.Map.Levels.empty()) {
    Platform::ShowMessage("The map " + shown + " offers no job level: its levels line names none.");
    return;
  }
  // Set before the change of state: that is how SetState knows not to start a new career, and how
  // PrepareJobOffers knows to list this map's levels.
  freeMap_ = std::make_shared<const TMapData>(std::move(reading.Map));
  SetState(gsJobOffers);
}

void TGame::StartDemo() {
  if (state_ == gsTitle) {
    SetState(gsDemoFromTitle);
  } else if (state_ == gsMainMenu) {
    SetState(gsDemoFromMenu);
  }
  // The log is turned to the demo's memo and source before PrepareReplay starts reading it.
  log_->Memo = log_->Memo2;
  log_->LogSource = log_->DemoSource;
  PrepareReplay();
}

void TGame::PrepareReplay() {
  replayRandom_ = random_;
  ReplaySpeed = 1;
  radar_.reset();
  // The first step runs without a radar, because the map's name is needed to build one. The
  // second, at tick 0, hands over the new radar before its first tick, and the storm follows it as
  // in StartShift.
  log_->ReplayStep(nullptr, 0);
  radar_ = NewRadar(log_->LogMapName);
  if (radar_) {
    radar_->StartTimeOfDay = log_->LogStartTime;
    log_->ReplayStep(radar_.get(), 0);
    radar_->StartStorm(log_->OpeningSeed());
  } else if (!log_->ReplayFailed) {
    // The log itself was readable but its map has no radar, so the player is told here; a log that
    // already failed is not reported a second time.
    log_->ReportUnknownMap();
  }
}

void TGame::ReplayFromDisk() {
  if (state_ != gsMainMenu) return;
  pickingMap_ = false;
  picker_ = std::make_unique<TFilePicker>(Platform::ReplayFolder(), pickerExtra_);
}

void TGame::PickerResult(TFilePicker::TResult result) {
  switch (result) {
    case TFilePicker::TResult::Open:
      break;
    case TFilePicker::TResult::Cancelled:
      picker_.reset();
      break;
    case TFilePicker::TResult::Chosen:
      AnswerPicker(picker_->Chosen());
      break;
    case TFilePicker::TResult::Extra:
      // The extra entry leaves the picker open; closing it is up to the function called. Calling
      // an empty std::function would throw, hence the test.
      if (pickingMap_ ? bool(mapPickerExtraChosen_) : bool(pickerExtraChosen_))
        (pickingMap_ ? mapPickerExtraChosen_ : pickerExtraChosen_)();
      break;
  }
}

void TGame::AnswerPicker(const std::optional<std::string>& file) {
  // The picker goes first, because while it exists Tick stands still and the keys go to it.
  // pickingMap_ falls back to false, so the next answer counts as a replay unless ChooseMap sets
  // it again. An answer without a file just closes the picker.
  picker_.reset();
  const bool map = std::exchange(pickingMap_, false);
  if (file) map ? OpenMap(*file) : OpenReplay(*file);
}

void TGame::SetMapPickerExtraEntry(const std::string& text, std::function<void()> chosen) {
  mapPickerExtra_ = text;
  mapPickerExtraChosen_ = std::move(chosen);
}

void TGame::SetPickerExtraEntry(const std::string& text, std::function<void()> chosen) {
  pickerExtra_ = text;
  pickerExtraChosen_ = std::move(chosen);
}

void TGame::OpenReplay(const std::string& file) {
  if (state_ == gsTitle) SetState(gsMainMenu);
  if (state_ != gsMainMenu) return;
  log_->LoadFile(file);
  PrepareReplay();
  SetState(gsDiskReplay);
}

void TGame::AutoPause() {
  // Unlike Escape, this pauses even with an aircraft selected, and does not drop the selection.
  if (state_ != gsShift) return;
  MenuCursor = 0;
  SetState(gsPause);
}

void TGame::SaveReplay() {
  const std::string path = log_->SaveReplay();
  if (!path.empty()) SetNotice(gsEvaluation, "saved as " + path.substr(path.rfind('/') + 1));
}

void TGame::SetNotice(std::uint8_t state, const std::string& text) {
  // The text is tied to one screen: DrawNotice shows it only while state_ equals NoticeState.
  NoticeState = state;
  Notice = text;
}

// ---- the career file ----

std::string TGame::CareerPath() {
  // The career lies beside the settings file: settings at "conf/game.ini" put it in "conf", and a
  // path without a slash puts it in the current folder.
  const std::string& settings = SettingsPath();
  const size_t slash = settings.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : settings.substr(0, slash);
  return folder + "/" + CareerFileName;
}

void TGame::SaveCareer() {
  // Only a career that can be loaded again is written.
  if (Rating < MinRating || Rating > MaxRating || CareerTotal < 0 || CareerTotal > MaxCareerTotal) {
    Platform::ShowMessage("The career was not saved: GS " + std::to_string(Rating) + " with $" +
                          std::to_string(CareerTotal) + " is beyond what the career file holds.");
    return;
  }
  TIniFile file;
  file.WriteString(CareerSection, "Version", std::to_string(CareerFileVersion));
  file.WriteString(CareerSection, "Rating", std::to_string(Rating));
  file.WriteString(CareerSection, "CareerTotal", std::to_string(CareerTotal));
  // The salary the rating earns, which the next job offers pay; the field itself still
  // holds the salary of the shift just played when that shift earned a promotion.
  file.WriteString(CareerSection, "Salary", std::to_string(SalaryOfRating(Rating)));
  // The notice is set only after the write has returned, so a failed save shows the message and no
  // "saved as".
  try {
    Platform::WriteIniFile(file, CareerPath());
    SetNotice(gsEvaluation, std::string("saved as ") + CareerFileName);
  } catch (const std::exception& e) {
    Platform::ShowMessage(std::string("The career was not saved. ") + e.what());
  }
}

void TGame::LoadCareer() {
  // Read into a local first, so a file that cannot be used leaves the menu and the game's fields
  // untouched.
  TCareer career;
  const std::string problem = ReadCareerFile(CareerPath(), career);
  if (!problem.empty()) {
    Platform::ShowMessage(problem);
    return;
  }
  // The job offers and the opening traffic go by the rating capped at 13; the change
  // from the main menu begins a new career, so the saved one is put in after it.
  JobGrade = std::uint32_t(std::min(career.Rating, MaxJobGrade));
  // A saved GS 15 passes through here as grade 13: the change of state sets the rating to 13 and
  // the total to 0, and the lines below put back 15 and the saved total. PrepareJobOffers then
  // runs a second time, because its first run worked from the capped rating.
  SetState(gsJobOffers);
  Rating = career.Rating;
  CareerTotal = career.CareerTotal;
  Salary = career.Salary;
  PrepareJobOffers();
}

// ---- painting ----

void TGame::Paint(int x, int y, TCanvas& canvas) const {
  // The help hides everything, and the picker lies over the main menu. The title and the scope
  // draw straight onto the canvas and return; the other screens are drawn on picture_ and copied
  // at the end.
  if (helpShown_) {
    DrawHelp();
    canvas.Draw(x, y, picture_);
    return;
  }
  if (picker_) {
    DrawMainMenu();
    canvas.Draw(x, y, picture_);
    picker_->Draw(canvas, x, y, Buttons::PickerFooter(Device()));
    return;
  }
  switch (state_) {
    case gsTitle:
      DrawTitle(x, y, canvas);
      return;
    case gsMainMenu: DrawMainMenu(); break;
    case gsJobOffers: DrawJobOffers(); break;
    case gsPause: DrawPause(); break;
    case gsShiftEnd: DrawShiftEnd(); break;
    case gsEvaluation: DrawEvaluation(); break;
    case gsDemoFromTitle:
    case gsDemoFromMenu:
    case gsShift:
    case gsInstantReplay:
    case gsDiskReplay:
      if (radar_) radar_->Draw(x, y, canvas);
      // Over the scope's bottom rows: no lesson's aircraft flies there.
      if (radar_ && training_) DrawTraining(canvas, x, y, TrainingBoxTop);
      return;
    default:
      return;
  }
  canvas.Draw(x, y, picture_);
}

void TGame::DrawTraining(TCanvas& canvas, int x, int y, int top) const {
  // Black inside a frame, so it reads alike on every scheme's scope and screens.
  const int bottom = top + TrainingBoxHeight;
  canvas.FillRect(x, y + top, x + PictureRect.Right, y + bottom, Colour::Issue);
  canvas.FillRect(x + 2, y + top + 2, x + PictureRect.Right - 2, y + bottom - 2, 0);
  DrawSmallText(canvas, x + 8, y + top + 7, training_->Title(), Colour::StatusStaticText);
  const TColor text = training_->Hinting() ? Colour::Issue : Colour::IssueSelect;
  const std::vector<std::string> lines = training_->Lines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    DrawSmallText(canvas, x + 8, y + top + 7 + TrainingPitch * (1 + int(i)), lines[i], text);
}

TRect TGame::PaintedRect(int x, int y) const {
  // Has to follow Paint: a rectangle is given where one picture covers the area, and an empty one
  // for the title, which draws separate pieces, and for a scope without a radar, where nothing is
  // drawn.
  if (helpShown_) return TRect{x, y, x + picture_.Width(), y + picture_.Height()};
  switch (state_) {
    case gsMainMenu:
    case gsJobOffers:
    case gsPause:
    case gsShiftEnd:
    case gsEvaluation:
      return TRect{x, y, x + picture_.Width(), y + picture_.Height()};
    case gsDemoFromTitle:
    case gsDemoFromMenu:
    case gsShift:
    case gsInstantReplay:
    case gsDiskReplay:
      if (radar_) return TRect{x, y, x + radar_->FramePicture.Width(), y + radar_->FramePicture.Height()};
      return TRect{};
    default:
      return TRect{};
  }
}

void TGame::DrawTitle(int x, int y, TCanvas& canvas) const {
  if (titlePicture_) canvas.Draw(x - 5, y + 20, *titlePicture_);
  DrawSmallText(canvas, 10, 460, "Tarmivo for Linux by its own crew", 0xAA00);
  DrawSmallText(canvas, 10, 490, "Tested by the night shift", 0xAA00);
  DrawSmallText(canvas, 10, 510, "Beta 0.1 - see the README for updates", 0xFF00);
  DrawSmallText(canvas, 10, 540, "(C) 2026 the Tarmivo authors", 0xAA00);
  // Between the title picture and the credits, in yellow to stand out from them.
  if (trainingOffered_) DrawSmallText(canvas, 10, 434, Buttons::TrainingOffer(Device()), Colour::Yellow);
}

void TGame::BeginMenuScreen(TColor background, bool banner) const {
  picture_.FillRect(PictureRect, background);
  const int w = picture_.Width(), h = picture_.Height();
  picture_.FillRect(0, 0, w, 1, 0);
  picture_.FillRect(0, h - 1, w, h, 0);
  picture_.FillRect(0, 0, 1, h, 0);
  picture_.FillRect(w - 1, 0, w, h, 0);
  // The banner's bottom left pixel gives the colour treated as transparent; the test for an empty
  // picture comes first because there would be no such pixel to read.
  if (banner && bannerPicture_ && !bannerPicture_->Empty())
    picture_.DrawTransparent(30, 10, *bannerPicture_, bannerPicture_->GetPixel(0, bannerPicture_->Height() - 1));
}

void TGame::DrawSelectableList() const {
  const int top = ListTop();
  for (size_t i = 0; i < MenuLines.size(); ++i) {
    const int y = top + 20 * int(i);
    // The chosen line is drawn in white with its arrows and then again in black without them. Both
    // markers have three characters, so the centred texts coincide and only the arrows stay white.
    if (int(i) == MenuCursor) DrawSmallTextCentred(picture_, 0, y, "-> " + MenuLines[i] + " <-", 0xFFFFFF);
    DrawSmallTextCentred(picture_, 0, y, MenuLines[i], 0);
  }
}

void TGame::DrawMainMenu() const {
  BeginMenuScreen(Colour::MainMenuBackground);
  DrawBigTextCentred(picture_, 0, 100, "Options", 0xFFFFFF, true);
  char volume[16];
  std::snprintf(volume, sizeof volume, "%d%%", mixer_->GetVolume());
  for (int i = 0; i < MainMenuLineCount; ++i) {
    const TMainMenuLine& menuLine = MainMenuLines()[size_t(i)];
    // A hidden line keeps its row, since the position below is computed from i, so the other lines
    // do not move when the pad is first used.
    if (menuLine.PadOnly && !PadUsed) continue;
    // The volume and sound lines are formats for their values.
    char text[64];
    // Two labels serve as format strings and need one %s each: the volume line and the line with
    // key S. The others are printed through "%s", so a percent sign in them does no harm.
    if (i == MainMenuVolumeLine)
      std::snprintf(text, sizeof text, menuLine.Label, volume);
    else if (menuLine.Key == 'S')
      std::snprintf(text, sizeof text, menuLine.Label, mixer_->GetMute() ? "off" : "on ");
    else
      std::snprintf(text, sizeof text, "%s", menuLine.Label);
    // Only a line the mouse or the pad chose is highlighted; the keys choose none.
    // The pad's skill line names the grade it starts.
    std::string line = text;
    if (i == MainMenuSkillLine && PadLine == i) line = " " + std::to_string(PadGrade) + "    skill level          ";
    if (i == clickedLine_ || i == PadLine) DrawSmallTextCentred(picture_, 0, 140 + 20 * i, "-> " + line + " <-", 0xFFFFFF);
    DrawSmallTextCentred(picture_, 0, 140 + 20 * i, line, 0);
  }
  DrawNotice(360);
}

void TGame::DrawNotice(int y) const {
  if (Notice.empty() || NoticeState != state_) return;
  // A map name may be long or hold characters the font does not have.
  constexpr std::size_t MaxChars = 38;
  std::string text = SmallFontSafe(Notice);
  // A text of 50 characters becomes its first 35 and three dots, 38 in all. It is cut after
  // SmallFontSafe, so the length measured is that of the text drawn.
  if (text.size() > MaxChars) text = text.substr(0, MaxChars - 3) + "...";
  DrawSmallTextCentred(picture_, 0, y, text, Colour::Yellow);
}

void TGame::PrepareJobOffers() {
  if (freeMap_) {
    MenuLines.clear();
    // The level must stay at the end of the line, because that is where StartShift looks for it in
    // a free shift.
    for (const std::string& level : freeMap_->Levels) MenuLines.push_back(freeMap_->Name + " - " + level);
    MoveCursor(MenuCursor);
    return;
  }
  Salary = SalaryOfRating(Rating);
  JobGrade = std::uint32_t(Rating > 13 ? 13 : Rating);
  MenuLines.clear();
  // Outside 7 to 13 there is no row to read, and the list stays empty. JobGrade is unsigned, so a
  // negative rating turns into a huge number and fails the test too.
  if (JobGrade >= 7 && JobGrade <= 13)
    for (const char* offer : kOffers[JobGrade - 7])
      if (offer) MenuLines.push_back(offer);
  MoveCursor(MenuCursor);
}

void TGame::DrawJobOffers() const {
  BeginMenuScreen(Colour::MainMenuBackground);
  if (freeMap_) {
    DrawBigTextCentred(picture_, 0, 100, "Free play", 0xFFFFFF, false);
    DrawSmallTextCentred(picture_, 0, 120, SmallFontSafe(freeMap_->Name), 0);
    DrawSmallTextCentred(picture_, 0, 170, "your career stays as it is", 0);
    DrawBigTextCentred(picture_, 0, 200, "Job offers:", 0xFFFFFF, true);
    DrawSelectableList();
    // Leaves a gap of one row: three offers stand at 240, 260 and 280, and the question at 320.
    DrawSmallTextCentred(picture_, 0, 260 + 20 * int(MenuLines.size()), "         your choice ?         ", 0);
    return;
  }
  DrawBigTextCentred(picture_, 0, 100, "Rating", 0xFFFFFF, false);
  DrawSmallTextCentred(picture_, 0, 120, Format("GS %d", Rating), 0);
  DrawBigTextCentred(picture_, 0, 150, "Salary", 0xFFFFFF, false);
  DrawSmallTextCentred(picture_, 0, 170, "$" + std::to_string(Salary), 0);
  DrawBigTextCentred(picture_, 0, 200, "Job offers:", 0xFFFFFF, true);
  DrawSelectableList();
  DrawSmallTextCentred(picture_, 0, 260 + 20 * int(MenuLines.size()), "         your choice ?         ", 0);
}

void TGame::DrawPause() const {
  BeginMenuScreen(Colour::ScoreBackground);
  DrawStatistics();
  DrawSelectableList();
  if (training_) DrawTraining(picture_, 0, 0, TrainingPauseTop);
}

void TGame::DrawShiftEnd() const {
  BeginMenuScreen(Colour::ScoreBackground);
  DrawStatistics();
  DrawSelectableList();
}

void TGame::DrawStatistics() const {
  if (!radar_) return;
  // Eighteen lines at a pitch of 20 run from 120 to 460, clear of the list that ListTop puts at
  // 500 on the pause and the shift's end.
  const auto lines = StatisticsLines(radar_->Statistics());
  for (std::size_t k = 0; k < lines.size(); ++k)
    DrawSmallText(picture_, 10, 120 + 20 * int(k), lines[k].Text(), lines[k].High ? Colour::ScoreHigh : Colour::ScoreLow);
}

namespace {

// A format with exactly one %d, and its figure.
struct TResultLine {
  const char* fmt;
  int value;
};

// The evaluation's figures start at this row, one every ResultPitch pixels.
constexpr int ResultsTop = 130, ResultPitch = 30;

// The evaluation's figures that are shown: only those above zero.
std::vector<TResultLine> ShownResults(const TShiftEvaluation& e) {
  // Order is that of the screen. DrawEvaluation draws these lines and ListTop counts them, so both
  // must get them from here or the list would not meet the text above it.
  std::vector<TResultLine> shown;
  for (const TResultLine& r : {TResultLine{"%d crash(es)", e.Crashes}, TResultLine{"%d bad exit(s)", e.BadExits},
                               TResultLine{"%d minute(s) conflict", e.ConflictMinutes},
                               TResultLine{"%d minute(s) flight delays", e.DelayMinutes},
                               TResultLine{"%d flight completions", e.FlightCompletions}})
    if (r.value > 0) shown.push_back(r);
  return shown;
}

}  // namespace

// Where each list screen draws its lines: the painter and the mouse both ask here.
int TGame::ListTop() const {
  switch (state_) {
    case gsJobOffers: return 240;
    case gsPause:
    case gsShiftEnd: return 500;
    // With two figures and a career going on, the list starts at 130 + 60 + 140 = 330, the
    // promotion stands at 210 and "Options" at 300. A finished career has no promotion line and so
    // takes 30 less.
    case gsEvaluation:
      // The shown figures, then a gap and the pay lines (the promotion's line is
      // kept free when there is none), then "Options".
      return ResultsTop + ResultPitch * int(ShownResults(*this).size()) + (GameOver ? 110 : 140);
    default: return 0;
  }
}

void TGame::DrawEvaluation() const {
  BeginMenuScreen(Colour::ScoreBackground);
  DrawBigTextCentred(picture_, 0, 100, "Evaluation", 0xFFFFFF, true);
  int y = ResultsTop;
  for (const TResultLine& r : ShownResults(*this)) {
    DrawSmallTextCentred(picture_, 0, y, Format(r.fmt, r.value), 0);
    y += ResultPitch;
  }
  // The lines above the list stand by it, 30 pixels apart.
  const int top = ListTop();
  char buf[128];
  if (!GameOver) {
    if (Promoted)
      DrawSmallTextCentred(picture_, 0, top - 120, Format("you've been promoted to GS %d !", Rating), Colour::Yellow);
    // Salary is still that of the grade the shift was played at, even when Rating has just been
    // raised, so the figure agrees with what Evaluate added to the total.
    std::snprintf(buf, sizeof buf, "salary: $%d  bonus: $%d", ShiftPay(Salary), Bonus);
    DrawSmallTextCentred(picture_, 0, top - 90, buf, 0);
    DrawSmallTextCentred(picture_, 0, top - 60, Format("career total: $%d", CareerTotal), 0);
  } else {
    DrawSmallTextCentred(picture_, 0, top - 90, "game over, try again !", Colour::Yellow);
    std::snprintf(buf, sizeof buf, "final rank: GS %d  career total: $%d", Rating, CareerTotal);
    DrawSmallTextCentred(picture_, 0, top - 60, buf, 0);
  }
  DrawBigTextCentred(picture_, 0, top - 30, "Options", 0xFFFFFF, true);
  DrawSelectableList();
  DrawNotice(top + 20 * int(MenuLines.size()));
}

void WriteScreenJson(TJson& j, const TGame& g) {
  // Writes bare fields, so the caller must already have opened the JSON object they go into and
  // closes it afterwards.
  j.Field("state", int(g.State()));
  j.Key("menu").BeginArray();
  for (const auto& l : g.MenuLines) j.Value(l);
  j.EndArray();
  j.Field("cursor", g.MenuCursor);
}
