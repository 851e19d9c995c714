#include "testkit/Soak.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>

#include "autopilot/Autopilot.h"
#include "game/Game.h"
#include "testkit/HeadlessGame.h"
#include "platform/Files.h"
#include "base/IniFile.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/SafeFile.h"
#include "platform/Stopwatch.h"
#include "base/StringList.h"
#include "platform/silent/SilentAudio.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"
#include "ui/Colours.h"
#include "platform/DataFiles.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARMIVO_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARMIVO_SOAK_ASAN 1
#endif
#endif
#ifdef TARMIVO_SOAK_ASAN
// The sanitizer's allocator keeps its own books; glibc's mallinfo does not see it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// ---- jobs and figures ----

const std::vector<TSoakJob>& SoakJobs() {
  static const std::vector<TSoakJob> jobs = [] {
    const char* const maps[5] = {"Atlanta", "Dallas", "Denver", "Washington", "New York"};
    const char* const levels[5] = {"Trainee", "Graveyard", "Afternoon", "Morning", "Prime Time"};
    std::vector<TSoakJob> out;
    // A Latin square: row r pairs map i with level i + r.
    for (int i = 0; i < 25; ++i) out.push_back(TSoakJob{maps[i % 5], levels[(i % 5 + i / 5) % 5]});
    return out;
  }();
  return jobs;
}

namespace {

bool OfferIs(const std::string& line, const TSoakJob& job) {
  const std::string l = Normalised(line), m = Normalised(job.Map), v = Normalised(job.Level);
  return l.size() >= m.size() + v.size() && l.compare(0, m.size(), m) == 0 &&
         l.compare(l.size() - v.size(), v.size(), v) == 0;
}

std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

const char* StateName(int s) {
  static const char* const names[12] = {"title",        "demo from title", "demo from menu",  "main menu",
                                        "job offers",   "shift",           "pause",           "exit",
                                        "shift end",    "evaluation",      "instant replay",  "disk replay"};
  return s >= 0 && s < 12 ? names[s] : "unknown";
}

std::int64_t HeapInUse() {
#ifdef TARMIVO_SOAK_ASAN
  return std::int64_t(__sanitizer_get_current_allocated_bytes());
#else
  // Blocks in the arenas and the large ones glibc maps on their own.
  const struct mallinfo2 m = mallinfo2();
  return std::int64_t(m.uordblks + m.hblkhd);
#endif
}

std::int64_t ResidentBytes() {
  try {
    const std::string status = Platform::ReadFileAtMost("/proc/self/status", 1 << 16);
    const size_t at = status.find("VmRSS:");
    if (at == std::string::npos) return 0;
    return std::int64_t(std::strtoll(status.c_str() + at + 6, nullptr, 10)) * 1024;
  } catch (const std::exception&) {
    return 0;
  }
}

THeapFigures MeasureHeap(const TStringList& log) {
  THeapFigures f;
  f.HeapBytes = HeapInUse();
  f.RssBytes = ResidentBytes();
  f.LogLines = std::int64_t(log.size());
  // The lines' own blocks: short ones live inside the string object itself.
  const std::size_t inPlace = std::string().capacity();
  f.LogHeapBytes = std::int64_t(log.capacity() * sizeof(std::string));
  for (const std::string& line : log) {
    f.LogChars += std::int64_t(line.size() + 2);
    if (line.capacity() > inPlace) f.LogHeapBytes += std::int64_t(line.capacity() + 1);
  }
  return f;
}

std::string ReadWholeFile(const std::string& path) { return Platform::ReadFileAtMost(path, TLogForm::MaxLogBytes); }

// A step of the soak that did not go as the game promises.
struct TSoakFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The folder that stands for the program's folder and the settings file's folder
// while the soak runs: replays and the career file go there, never beside the real
// program or into the player's home.
class TSoakFolder {
 public:
  explicit TSoakFolder(const std::string& folder)
      : oldProgramFolder_(Platform::ProgramFolder()), oldSettings_(SettingsPath()) {
    if (folder.empty()) throw TSoakFailure("the soak needs a folder for its replays");
    Platform::CreateFolders(folder);
    Platform::SetProgramFolder(folder);
    SetSettingsPath(folder + "/Tarmivo.ini");
  }
  ~TSoakFolder() {
    Platform::SetProgramFolder(oldProgramFolder_);
    SetSettingsPath(oldSettings_);
  }
  TSoakFolder(const TSoakFolder&) = delete;
  TSoakFolder& operator=(const TSoakFolder&) = delete;

 private:
  std::string oldProgramFolder_, oldSettings_;
};

// Feeds the game events the way the window does and keeps the record of what the
// game said.
class TDriver {
 public:
  TDriver(THeadlessGame& g, unsigned long long seed, int paintEvery)
      : g_(g), rng_(seed), paintEvery_(std::max(1, paintEvery)) {
    g_.OnMessage = [this](const std::string& text) { messages_.push_back(text); };
  }
  ~TDriver() { g_.OnMessage = nullptr; }

  TGame& Game() { return g_.Game(); }
  int State() { return Game().State(); }
  // The presser's own generator: the game's draws stay the game's.
  bool Chance(int oneIn) { return oneIn > 0 && rng_.Random(oneIn) == 0; }
  int Below(int n) { return n > 0 ? int(rng_.Random(n)) : 0; }
  std::vector<std::string>& Messages() { return messages_; }
  void AnswerDialog(const std::string& path) { dialogAnswer_ = path; }

  // A fresh window on the title screen.
  void Restart(unsigned long long seed) {
    g_.Restart(seed);
    painted_ = State();
  }

  // A key-down through the message hook; the window repaints after every key it takes.
  void Key(TKey vk) {
    ++keys_;
    const int before = State();
    const bool handled = g_.Session().Key(vk);
    AfterEvent(before, handled);
  }
  // A character key, Shift held or not; the next tick repaints, unless the key put
  // another screen up, which is painted at once so that every screen is painted.
  void Char(char c, bool shift) {
    ++keys_;
    if (State() == gsShift && !shift && std::isalpha(static_cast<unsigned char>(c))) ++shiftSelects_;
    const int before = State();
    g_.Session().Char(c, shift);
    // The picker a key opened takes the answer given for it, or closes.
    if (Game().PickerShown()) {
      g_.Form().AnswerPicker(dialogAnswer_);
      dialogAnswer_.reset();
    }
    AfterEvent(before, false);
  }

  // One timer event; afterTick plays where the player's keys come.
  void Tick(const std::function<void()>& afterTick = nullptr) {
    ++events_;
    const int before = State();
    if (!g_.Tick(false, afterTick)) throw TSoakFailure("the window closed");
    if (g_.Session().NeedsPaint() && (events_ % paintEvery_ == 0 || State() != painted_ || State() != before)) Paint();
    // Nobody listens to what the silent sound module started; its record only says
    // when the last playback ends.
    for (const TStartedSound& sound : TakeStartedSounds()) {
      const std::int64_t turns = std::max<std::int64_t>(
          1, std::int64_t((sound.Samples + TSilentAudioBackend::kSamplesPerTurn - 1) /
                          TSilentAudioBackend::kSamplesPerTurn));
      quietAt_ = std::max(quietAt_, events_ + turns + 1);
    }
  }

  // Nothing is playing: every phrase and effect started has ended and been freed.
  bool Quiet() const { return events_ >= quietAt_; }

  void Paint() {
    g_.Paint();
    painted_ = State();
  }

  void Expect(int state, const std::string& what) {
    if (State() != state)
      throw TSoakFailure(what + ": expected the " + StateName(state) + " screen, found the " + StateName(State()));
  }

  // Moves the menu cursor to the line that contains the text, with the arrow keys.
  void ChooseLine(const std::string& text) {
    if (painted_ != State()) Paint();
    const auto& lines = Game().MenuLines;
    int index = -1;
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) index = int(i);
    if (index < 0) throw TSoakFailure("no line \"" + text + "\" on the " + StateName(State()) + " screen");
    for (int k = 0; k < 40 && Game().MenuCursor > index; ++k) Key(VK_UP);
    for (int k = 0; k < 40 && Game().MenuCursor < index; ++k) Key(VK_DOWN);
    if (Game().MenuCursor != index) throw TSoakFailure("the cursor does not reach \"" + text + "\"");
  }

  // From the title screen or the main menu to the shift of the job, by the keys a
  // player presses: a skill key for grades 7 to 11, a saved career for 12 and 13 (L),
  // the arrows to the offer and Enter.
  void StartJob(const TSoakJob& job) {
    if (State() == gsTitle) Key(Chance(2) ? VK_RETURN : VK_SPACE);
    Expect(gsMainMenu, "leaving the title screen");
    for (int grade = 7; grade <= 13; ++grade) {
      if (grade <= 11) {
        Char(char('0' + grade - 6), false);
      } else {
        WriteCareer(grade);
        const bool shift = Chance(2);
        Char(shift ? 'L' : 'l', shift);
      }
      Expect(gsJobOffers, "choosing a career at GS " + std::to_string(grade));
      if (painted_ != State()) Paint();
      const auto& lines = Game().MenuLines;
      for (size_t i = 0; i < lines.size(); ++i) {
        if (!OfferIs(lines[i], job)) continue;
        // A copy: every paint of the offers screen makes its lines anew.
        const std::string offer = lines[i];
        ChooseLine(offer);
        Key(Chance(2) ? VK_RETURN : VK_SPACE);
        Expect(gsShift, "taking the job " + job.Map + " " + job.Level);
        return;
      }
      Key(VK_ESCAPE);
      Expect(gsMainMenu, "leaving the job offers");
    }
    throw TSoakFailure("no grade offers the job " + job.Map + " " + job.Level);
  }

  // A career at the grade, as "save career" writes it.
  static void WriteCareer(int grade) {
    TIniFile file;
    file.WriteString("Career", "Version", "1");
    file.WriteString("Career", "Rating", std::to_string(grade));
    file.WriteString("Career", "CareerTotal", "0");
    file.WriteString("Career", "Salary", std::to_string((grade - 5) * 6000));
    Platform::WriteIniFile(file, TGame::CareerPath());
  }

  std::int64_t Events() const { return events_; }
  int Keys() const { return keys_; }
  int Pauses() const { return pauses_; }
  // Letters typed without Shift during the shift: the game logs each as a select line.
  int ShiftSelects() const { return shiftSelects_; }

 private:
  void AfterEvent(int before, bool handled) {
    if (before == gsShift && State() == gsPause) ++pauses_;
    if (!g_.Session().Running()) throw TSoakFailure("the window closed");
    if (g_.Session().NeedsPaint() && (handled || State() != before || State() != painted_)) Paint();
  }

  THeadlessGame& g_;
  TRandom rng_;
  int paintEvery_;
  std::int64_t events_ = 0;
  std::int64_t quietAt_ = 0;
  int painted_ = -1;
  int keys_ = 0, pauses_ = 0, shiftSelects_ = 0;
  std::vector<std::string> messages_;
  std::optional<std::string> dialogAnswer_;
};

// The random key-presser: keys a player may hit at any moment of a shift, a pause now
// and then with its resumption, and the replay speed keys.
class TPresser {
 public:
  TPresser(TDriver& d, const TSoakOptions& o) : d_(d), o_(o) {}

  int RandomKeys = 0;  // keys it chose at random (its resumptions and aborts are not)
  bool Aborted = false;

  // Plans the shift's deliberate pause and whether it is abandoned there.
  void PlanShift(std::int32_t length) {
    const int span = std::max(1, int(length) - 200);
    pauseAt_ = 100 + d_.Below(span);
    abortAt_ = -1;
    if (d_.Chance(o_.AbortOneIn)) {
      abortAt_ = length / 4 + d_.Below(std::max(1, int(length) / 2));
      pauseAt_ = abortAt_;
    }
    paused_ = false;
    pauseWait_ = -1;
  }

  // After every timer event of the shift (and of its pause).
  void InShift() {
    const int state = d_.State();
    if (state == gsPause) {
      InPause();
      return;
    }
    if (state != gsShift || !d_.Game().GetRadar()) return;
    const std::int32_t now = d_.Game().GetRadar()->TicksPlayed;
    if (!paused_ && now >= pauseAt_) {
      // Escape cancels a selection first; the next one pauses.
      for (int k = 0; k < 3 && d_.State() == gsShift; ++k) d_.Key(VK_ESCAPE);
      paused_ = d_.State() == gsPause;
      if (!paused_) throw TSoakFailure("three times Escape did not pause the shift");
      return;
    }
    if (!d_.Chance(o_.KeyEvery)) return;
    const int burst = 1 + d_.Below(3);
    for (int k = 0; k < burst && d_.State() == gsShift; ++k) RandomShiftKey();
  }

  // After every timer event of a replay: the speed keys and keys that do nothing there.
  void InReplay() {
    if (!d_.Chance(std::max(1, o_.KeyEvery / 2))) return;
    const int r = d_.Below(10);
    if (r < 4) {
      Press(VK_RIGHT);
    } else if (r < 6) {
      Press(VK_LEFT);
    } else if (r < 8) {
      TypeLetter();
    } else {
      Press(r == 8 ? VK_F8 : VK_F9);
    }
  }

  // Keys that do nothing on a menu screen but the sound keys and F8.
  void OnMenu() {
    if (!d_.Chance(4)) return;
    const TKey keys[] = {VK_F8, VK_F9, VK_F11, VK_F12};
    Press(keys[d_.Below(4)]);
  }

  void Press(TKey vk) {
    ++RandomKeys;
    d_.Key(vk);
  }

  void Type(char c, bool shift) {
    ++RandomKeys;
    d_.Char(c, shift);
  }

 private:
  void TypeLetter() {
    const char letter = char('a' + d_.Below(26));
    if (d_.Chance(3)) {
      Type(char(std::toupper(static_cast<unsigned char>(letter))), true);
    } else {
      Type(letter, false);
    }
  }

  void RandomShiftKey() {
    const int r = d_.Below(100);
    if (r < 45) {
      TypeLetter();
    } else if (r < 65) {
      const TKey arrows[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
      Press(arrows[d_.Below(4)]);
    } else if (r < 72) {
      Press(VK_RETURN);
    } else if (r < 74) {
      Press(VK_SPACE);
    } else if (r < 80) {
      Press(VK_ESCAPE);
    } else if (r < 92) {
      const TKey keys[] = {VK_F8, VK_F9, VK_F11, VK_F12};
      Press(keys[d_.Below(4)]);
    } else {
      const char keys[] = {'+', '=', '-'};
      const char c = keys[d_.Below(3)];
      Type(c, c == '+');
    }
  }

  void InPause() {
    if (pauseWait_ < 0) pauseWait_ = 1 + d_.Below(20);
    if (--pauseWait_ > 0) {
      if (d_.Chance(5)) Press(d_.Chance(2) ? VK_UP : VK_DOWN);
      return;
    }
    pauseWait_ = -1;
    const std::int32_t now = d_.Game().GetRadar() ? d_.Game().GetRadar()->TicksPlayed : 0;
    if (abortAt_ >= 0 && now >= abortAt_) {
      d_.ChooseLine("abort game");
      d_.Key(VK_RETURN);
      d_.Expect(gsMainMenu, "abandoning the shift");
      Aborted = true;
      return;
    }
    if (d_.Chance(2)) {
      d_.Key(VK_ESCAPE);
    } else {
      d_.ChooseLine("back to game");
      d_.Key(d_.Chance(2) ? VK_RETURN : VK_SPACE);
    }
    d_.Expect(gsShift, "resuming the shift");
  }

  TDriver& d_;
  const TSoakOptions& o_;
  std::int32_t pauseAt_ = 0;
  std::int32_t abortAt_ = -1;
  bool paused_ = false;
  int pauseWait_ = -1;
};

bool IsCommand(const std::string& line, const char* word) {
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) return false;
  const size_t end = line.find(' ', blank + 1);
  return line.compare(blank + 1, end == std::string::npos ? std::string::npos : end - blank - 1, word) == 0;
}

std::int64_t CountCommand(const std::vector<std::string>& lines, const char* word) {
  return std::count_if(lines.begin(), lines.end(), [word](const std::string& l) { return IsCommand(l, word); });
}

std::set<std::string> FilesIn(const std::string& folder) {
  const Platform::TFolderListing listing = Platform::ListFolder(folder);
  return std::set<std::string>(listing.Files.begin(), listing.Files.end());
}

// Runs a replay state until it leaves by itself (or by the presser's Escape).
void RunReplay(TDriver& d, TPresser& presser, int state, std::int32_t escapeAt, std::int64_t limit, bool& escaped) {
  escaped = false;
  for (std::int64_t n = 0; d.State() == state; ++n) {
    if (n >= limit) throw TSoakFailure(std::string("the ") + StateName(state) + " did not end");
    d.Tick([&] {
      if (d.State() != state) return;
      const TRadar* r = d.Game().GetRadar();
      if (escapeAt >= 0 && r && r->TicksPlayed >= escapeAt) {
        presser.Press(VK_ESCAPE);
        escaped = true;
        return;
      }
      presser.InReplay();
    });
  }
}

}  // namespace

// ---- one shift ----

TSoakShift SoakShift(THeadlessGame& g, int index, const TSoakOptions& options) {
  TSoakShift result;
  TStopwatch watch;
  result.Index = index;
  result.Job = SoakJobs()[size_t(index) % SoakJobs().size()];
  result.Seed = SplitMix(options.Seed * 0x100000001B3ull + std::uint64_t(index));
  // The presser draws from a stream of its own, apart from the game's.
  TDriver d(g, SplitMix(result.Seed), options.PaintEvery);
  TPresser presser(d, options);
  try {
    const TSoakFolder folder(options.Folder);
    const std::string replays = Platform::ReplayFolder();
    d.Restart(result.Seed);
    TGame& game = d.Game();
    // Now and then the title screen is left alone until the demo comes.
    if (d.Chance(options.DemoOneIn)) {
      result.WatchedDemo = true;
      for (int n = 0; n < 700 && d.State() == gsTitle; ++n) d.Tick();
      d.Expect(gsDemoFromTitle, "waiting on the title screen");
      const int watching = 100 + d.Below(1400);
      for (int n = 0; n < watching && d.State() == gsDemoFromTitle; ++n) d.Tick([&] { presser.OnMenu(); });
      const TKey keys[] = {VK_RETURN, VK_SPACE, VK_ESCAPE};
      if (d.State() == gsDemoFromTitle) d.Key(keys[d.Below(3)]);
    } else {
      for (int n = d.Below(10); n > 0; --n) d.Tick([&] { presser.OnMenu(); });
    }

    d.StartJob(result.Job);
    if (options.ShiftLength > 0) game.ShiftLength = options.ShiftLength;
    result.JobGrade = game.JobGrade;
    result.Storm = game.GetRadar()->Storm != nullptr;
    presser.PlanShift(game.ShiftLength);

    TAutopilot pilot(TAutopilot::amShift);
    const std::int64_t limit = 2 * std::int64_t(game.ShiftLength) + 20000;
    for (std::int64_t n = 0; (d.State() == gsShift || d.State() == gsPause) && !presser.Aborted; ++n) {
      if (n >= limit) throw TSoakFailure("the shift did not end");
      d.Tick([&] {
        pilot.AfterTick(game);
        presser.InShift();
      });
    }
    result.Ticks = game.GetRadar()->TicksPlayed;
    result.Aborted = presser.Aborted;
    result.Ended = d.State() == gsShiftEnd;

    // Every letter typed in the shift is a select line, the autopilot's and the
    // presser's alike: the keys reached the game and its log.
    const TStringList log = game.Log().Memo;
    const std::int64_t pilotSelects = CountCommand(pilot.KeyLog(), "select");
    const std::int64_t logSelects = CountCommand(log, "select");
    if (logSelects != pilotSelects + d.ShiftSelects())
      throw TSoakFailure("the log has " + std::to_string(logSelects) + " select lines for " +
                         std::to_string(pilotSelects) + " letters of the autopilot and " +
                         std::to_string(d.ShiftSelects()) + " typed");

    if (!result.Ended) {
      if (!result.Aborted) throw TSoakFailure(std::string("the shift stopped on the ") + StateName(d.State()) + " screen");
    } else {
      const TShiftStatistics live = game.GetRadar()->Statistics();
      for (int n = d.Below(10); n > 0; --n) d.Tick([&] { presser.OnMenu(); });
      d.Key(d.Chance(2) ? VK_RETURN : VK_SPACE);
      d.Expect(gsEvaluation, "leaving the end-of-shift statistics");
      result.GameOver = game.GameOver;

      // The instant replay, to its end or left with Escape at some moment.
      d.ChooseLine("instant replay");
      d.Key(VK_RETURN);
      d.Expect(gsInstantReplay, "starting the instant replay");
      const std::int32_t escapeAt = d.Chance(3) ? 1 + d.Below(std::max(1, int(live.TicksPlayed) - 1)) : -1;
      bool escaped = false;
      RunReplay(d, presser, gsInstantReplay, escapeAt, 4 * std::int64_t(live.TicksPlayed) + 1000, escaped);
      d.Expect(gsEvaluation, "after the instant replay");
      if (escaped) {
        result.InstantReplay = "left at tick " + std::to_string(game.GetRadar()->TicksPlayed);
      } else {
        const TShiftStatistics replayed = game.GetRadar()->Statistics();
        if (replayed != live) {
          throw TSoakFailure("the instant replay ended with other figures: " + replayed.ToString() + "; the shift had " +
                             live.ToString());
        } else {
          result.InstantReplay = "to its end, same figures";
        }
      }

      // Saving: exactly one new file, holding the log.
      const std::set<std::string> before = FilesIn(replays);
      d.ChooseLine("save replay");
      d.Key(VK_RETURN);
      d.Expect(gsEvaluation, "saving the replay");
      const std::set<std::string> after = FilesIn(replays);
      std::vector<std::string> added;
      std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
      if (added.size() != 1)
        throw TSoakFailure("saving the replay made " + std::to_string(added.size()) + " new files in " + replays);
      result.SavedFile = added[0];
      const std::string saved = replays + "/" + added[0];
      if (ReadWholeFile(saved) != StringList::JoinCrLf(log)) throw TSoakFailure(saved + " is not the shift's log");

      // Back to the main menu, now and then by way of saving the career and the next
      // job offers.
      if (!result.GameOver && d.Chance(2)) {
        d.ChooseLine("save career");
        d.Key(VK_RETURN);
        d.Expect(gsEvaluation, "saving the career");
        const TIniFile career = Platform::ReadIniFile(TGame::CareerPath());
        if (career.ReadString("Career", "Rating", std::string()) != std::to_string(game.Rating))
          throw TSoakFailure("the career file " + TGame::CareerPath() + " does not hold GS " +
                             std::to_string(game.Rating));
        d.ChooseLine("continue career");
        d.Key(VK_RETURN);
        d.Expect(gsJobOffers, "continuing the career");
        for (int n = d.Below(10); n > 0; --n) d.Tick([&] { presser.OnMenu(); });
        d.Key(VK_ESCAPE);
      } else {
        d.ChooseLine(result.GameOver ? "new game" : "restart entire game");
        d.Key(VK_RETURN);
      }
      d.Expect(gsMainMenu, "leaving the evaluation");

      // The saved file from disk, through R and the file dialog, to its end.
      d.AnswerDialog(saved);
      const bool shift = d.Chance(2);
      d.Char(shift ? 'R' : 'r', shift);
      d.Expect(gsDiskReplay, "replaying " + saved);
      RunReplay(d, presser, gsDiskReplay, -1, 4 * std::int64_t(live.TicksPlayed) + 1000, escaped);
      d.Expect(gsMainMenu, "after the replay from disk");
      const TShiftStatistics replayed = game.GetRadar()->Statistics();
      if (replayed.TicksPlayed != live.TicksPlayed)
        throw TSoakFailure("the replay from disk stopped at tick " + std::to_string(replayed.TicksPlayed) + " of " +
                           std::to_string(live.TicksPlayed));
      if (replayed != live) {
        throw TSoakFailure("the replay from disk ended with other figures: " + replayed.ToString() +
                           "; the shift had " + live.ToString());
      } else {
        result.DiskReplay = "to its end, same figures";
      }
    }
  } catch (const TSoakFailure& e) {
    result.Failures.push_back(e.what());
  } catch (const std::exception& e) {
    result.Failures.push_back(std::string("exception: ") + e.what());
  }
  result.Keys = d.Keys();
  result.RandomKeys = presser.RandomKeys;
  result.Pauses = d.Pauses();
  result.Messages = d.Messages();
  // The paths the soak takes show no message box; any message is a fault.
  for (const std::string& m : result.Messages) result.Failures.push_back("message: " + m);
  TakeStartedSounds();
  result.Seconds = watch.Seconds();
  return result;
}

// ---- the long shift ----

TLongShift SoakLongShift(THeadlessGame& g, const TLongShiftOptions& options) {
  TLongShift result;
  TStopwatch watch;
  result.Job = options.Job;
  TDriver d(g, SplitMix(options.Seed), std::max(1, options.PaintEvery));
  try {
    const TSoakFolder folder(options.Folder);
    d.Restart(options.Seed);
    TGame& game = d.Game();
    d.StartJob(options.Job);
    game.ShiftLength = options.Ticks;
    result.JobGrade = game.JobGrade;
    result.Storm = game.GetRadar()->Storm != nullptr;

    // The autopilot plays the part of the player and is no part of the game: its
    // route search keeps a cache that grows to some megabytes before it clears
    // itself. It is measured with the rest, then taken out of the heap for the
    // measurement of the game, and a fresh one plays on.
    auto pilot = std::make_unique<TAutopilot>(TAutopilot::amShift);
    auto measure = [&](THeapFigures& f) {
      pilot->ClearKeyLog();
      const std::int64_t withPilot = HeapInUse();
      pilot.reset();
      f = MeasureHeap(game.Log().Memo);
      f.HeapWithPlayerBytes = withPilot;
      f.AtTick = game.GetRadar()->TicksPlayed;
      pilot = std::make_unique<TAutopilot>(TAutopilot::amShift);
    };
    // Both measurements are taken when no sound is playing: a phrase on the air holds
    // its wave until it ends.
    bool warm = false;
    const std::int64_t limit = std::int64_t(options.Ticks) + 1000;
    for (std::int64_t n = 0; d.State() == gsShift; ++n) {
      if (n >= limit) throw TSoakFailure("the shift did not end");
      d.Tick([&] { pilot->AfterTick(game); });
      // The autopilot's record of its keys is the measuring tool's, not the game's.
      if (n % 1024 == 0) pilot->ClearKeyLog();
      if (!warm && d.State() == gsShift && game.GetRadar()->TicksPlayed >= options.WarmUpTicks && d.Quiet()) {
        warm = true;
        measure(result.WarmUp);
      }
    }
    d.Expect(gsShiftEnd, "at the end of the long shift");
    for (int n = 0; n < 1000 && !d.Quiet(); ++n) d.Tick();
    if (!d.Quiet()) throw TSoakFailure("the sound did not end after the shift");
    measure(result.End);
    pilot.reset();
    if (!warm) throw TSoakFailure("no moment without sound after the warm-up");
    result.Ticks = game.GetRadar()->TicksPlayed;
    result.Live = game.GetRadar()->Statistics();
    for (const std::string& line : game.Log().Memo)
      if (line.find(' ') >= 6 && std::isdigit(static_cast<unsigned char>(line[0]))) ++result.SixDigitStamps;

    // The log read back by the replay, at the fastest replay speed.
    d.Key(VK_RETURN);
    d.Expect(gsEvaluation, "leaving the end-of-shift statistics");
    d.ChooseLine("instant replay");
    d.Key(VK_RETURN);
    d.Expect(gsInstantReplay, "starting the instant replay");
    for (int k = 0; k < 4; ++k) d.Key(VK_RIGHT);
    for (std::int64_t n = 0; d.State() == gsInstantReplay; ++n) {
      if (n >= limit) throw TSoakFailure("the instant replay did not end");
      d.Tick();
    }
    d.Expect(gsEvaluation, "after the instant replay");
    result.Replayed = game.GetRadar()->Statistics();
    result.ReplayedToEnd = result.Replayed.TicksPlayed == result.Live.TicksPlayed;
    result.ReplaySame = result.Replayed == result.Live;
    if (!result.ReplayedToEnd)
      result.Failures.push_back("the replay of the log stopped at tick " +
                                std::to_string(result.Replayed.TicksPlayed) + " of " +
                                std::to_string(result.Live.TicksPlayed));
    else if (!result.ReplaySame)
      result.Failures.push_back("the replay of the log ended with other figures: " + result.Replayed.ToString() +
                                "; the shift had " + result.Live.ToString());
    // The shift log is the record of the shift, kept whole until the player saves
    // it, and grows with every event by design: it is measured and shown, and the
    // limit holds for everything else the game keeps.
    if (result.Growth() - result.LogGrowth() >= options.MaxGrowthBytes)
      result.Failures.push_back("the heap grew by " + std::to_string(result.Growth() - result.LogGrowth()) +
                                " bytes after the warm-up besides the shift log");
  } catch (const TSoakFailure& e) {
    result.Failures.push_back(e.what());
  } catch (const std::exception& e) {
    result.Failures.push_back(std::string("exception: ") + e.what());
  }
  result.Messages = d.Messages();
  for (const std::string& m : result.Messages) result.Failures.push_back("message: " + m);
  result.Seconds = watch.Seconds();
  return result;
}

// ---- the command line ----

namespace {

const char* const kUsage =
    "usage: tarmivo-soak [options]\n"
    "  --shifts N          shifts to soak (default 25: every job once)\n"
    "  --seed S            seed of the whole run (default 1)\n"
    "  --from I            number of the first shift (default 0); a shift is repeated with\n"
    "                      the same --seed and --from and --shifts 1\n"
    "  --paint-every N     timer events between paints in shifts and replays (default 1)\n"
    "  --key-every N       mean timer events between bursts of random keys (default 40)\n"
    "  --abort-one-in N    one shift in N is abandoned from the pause menu (default 16)\n"
    "  --demo-one-in N     one shift in N first waits on the title screen for the demo (default 8)\n"
    "  --shift-length T    every shift lasts T ticks instead of its level's length\n"
    "  --long-shift        then one long shift, its heap measured (288000 ticks: 8 hours)\n"
    "  --long-ticks T      length of the long shift\n"
    "  --long-warm-up T    ticks before the first measurement (default 9000)\n"
    "  --long-job MAP/LEVEL  job of the long shift (default Atlanta/Prime Time)\n"
    "  --long-paint-every N  timer events between paints in the long shift (default 1000)\n"
    "  --long-max-growth B   the long shift fails when the game's heap grows by B bytes or more\n"
    "                      after the warm-up (default 1000000)\n"
    "  --folder DIR        folder for the replays and the career file, kept afterwards\n"
    "                      (default: a temporary one, removed afterwards)\n";

bool ParseNumber(const std::string& text, long long low, long long high, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || *end || v < low || v > high) return false;
  out = v;
  return true;
}

std::string Bytes(std::int64_t n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%+lld bytes", static_cast<long long>(n));
  return buf;
}

std::string Megabytes(std::int64_t n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f MB", double(n) / 1e6);
  return buf;
}

}  // namespace

int RunSoak(const std::vector<std::string>& args, const std::string& scratchFolder, std::ostream& out,
            std::ostream& err) {
  TSoakOptions options;
  options.Folder = scratchFolder;
  options.Seed = 1;
  long long shifts = 25, from = 0;
  bool longShift = false;
  TLongShiftOptions longOptions;
  longOptions.Folder = scratchFolder;
  struct TNumberOption {
    const char* name;
    long long low, high;
    std::function<void(long long)> set;
  };
  const TNumberOption numbers[] = {
      {"--shifts", 0, 1000000, [&](long long v) { shifts = v; }},
      {"--seed", 0, 9223372036854775807LL, [&](long long v) { options.Seed = longOptions.Seed = (unsigned long long)v; }},
      {"--from", 0, 1000000000, [&](long long v) { from = v; }},
      {"--paint-every", 1, 1000000, [&](long long v) { options.PaintEvery = int(v); }},
      {"--key-every", 1, 1000000, [&](long long v) { options.KeyEvery = int(v); }},
      {"--abort-one-in", 0, 1000000, [&](long long v) { options.AbortOneIn = int(v); }},
      {"--demo-one-in", 0, 1000000, [&](long long v) { options.DemoOneIn = int(v); }},
      {"--shift-length", 1, 2000000000, [&](long long v) { options.ShiftLength = std::int32_t(v); }},
      {"--long-ticks", 1, 2000000000, [&](long long v) { longOptions.Ticks = std::int32_t(v); longShift = true; }},
      {"--long-warm-up", 1, 2000000000, [&](long long v) { longOptions.WarmUpTicks = std::int32_t(v); }},
      {"--long-paint-every", 1, 1000000000, [&](long long v) { longOptions.PaintEvery = int(v); }},
      {"--long-max-growth", 0, 1LL << 40, [&](long long v) { longOptions.MaxGrowthBytes = v; }},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const TNumberOption* number = nullptr;
    for (const TNumberOption& n : numbers)
      if (a == n.name) number = &n;
    if (number) {
      long long v = 0;
      if (i + 1 >= args.size() || !ParseNumber(args[i + 1], number->low, number->high, v)) {
        err << "tarmivo-soak: " << a << " needs a number from " << number->low << " to " << number->high << "\n";
        return 2;
      }
      ++i;
      number->set(v);
    } else if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else if (a == "--long-shift") {
      longShift = true;
    } else if (a == "--long-job") {
      const std::string job = i + 1 < args.size() ? args[++i] : std::string();
      const size_t slash = job.find('/');
      if (slash == std::string::npos || slash == 0 || slash + 1 == job.size()) {
        err << "tarmivo-soak: --long-job needs MAP/LEVEL, for example \"New York/Prime Time\"\n";
        return 2;
      }
      longOptions.Job = TSoakJob{job.substr(0, slash), job.substr(slash + 1)};
    } else if (a == "--folder") {
      if (i + 1 >= args.size()) {
        err << "tarmivo-soak: --folder needs a folder\n";
        return 2;
      }
      options.Folder = longOptions.Folder = args[++i];
    } else {
      err << "tarmivo-soak: unknown option " << a << "\n" << kUsage;
      return 2;
    }
  }
  if (longOptions.WarmUpTicks >= longOptions.Ticks) {
    err << "tarmivo-soak: the warm-up must be shorter than the long shift\n";
    return 2;
  }

  SetC64Colours();
  TStopwatch watch;
  THeadlessGame g(options.Seed);
  int failed = 0, ended = 0, aborted = 0, gameOver = 0, storms = 0, demos = 0, sameReplays = 0;
  long long keys = 0, randomKeys = 0, messages = 0, ticks = 0;
  std::map<std::string, std::map<std::string, int>> perJob;
  char line[512];
  for (long long k = 0; k < shifts; ++k) {
    const TSoakShift s = SoakShift(g, int(from + k), options);
    keys += s.Keys;
    randomKeys += s.RandomKeys;
    ticks += s.Ticks;
    messages += long(s.Messages.size());
    ended += s.Ended;
    aborted += s.Aborted;
    gameOver += s.GameOver;
    storms += s.Storm;
    demos += s.WatchedDemo;
    sameReplays += s.DiskReplay.find("same") != std::string::npos;
    ++perJob[s.Job.Map][s.Job.Level];
    std::string how = s.Ended ? (s.GameOver ? "ended, game over" : "ended") : s.Aborted ? "aborted" : "stopped";
    if (s.Ended) how += "; instant replay " + s.InstantReplay + "; saved " + s.SavedFile + "; disk replay " + s.DiskReplay;
    std::snprintf(line, sizeof line, "shift %lld: %s %s (GS %u%s%s), seed %llu: %d ticks, %d keys (%d random), %d pauses, %zu messages, ",
                  from + k, s.Job.Map.c_str(), s.Job.Level.c_str(), s.JobGrade, s.Storm ? ", storm" : "",
                  s.WatchedDemo ? ", demo watched" : "", s.Seed, int(s.Ticks), s.Keys, s.RandomKeys, s.Pauses, s.Messages.size());
    out << line << how;
    std::snprintf(line, sizeof line, " (%.1f s)", s.Seconds);
    out << line << (s.Passed() ? "" : "  FAILED") << "\n";
    for (const std::string& f : s.Failures) out << "  failure: " << f << "\n";
    out.flush();
    if (!s.Passed()) ++failed;
  }
  if (shifts > 0) {
    out << "shifts per job:";
    for (const auto& [map, levels] : perJob) {
      out << "  " << map << ":";
      for (const auto& [level, count] : levels) out << " " << level << " " << count;
    }
    out << "\n";
    std::snprintf(line, sizeof line,
                  "soak: %lld shifts (%d ended, %d aborted from the pause menu, %d game over, %d with a storm, %d "
                  "after the demo), %lld ticks, %lld keys (%lld random), %lld messages, %d replays from disk with the same "
                  "figures, %d failed\n",
                  shifts, ended, aborted, gameOver, storms, demos, ticks, keys, randomKeys, messages, sameReplays, failed);
    out << line;
  }

  if (longShift) {
    const TLongShift l = SoakLongShift(g, longOptions);
    std::snprintf(line, sizeof line, "long shift: %s %s (GS %u%s), seed %llu: %d ticks in %.1f s\n",
                  l.Job.Map.c_str(), l.Job.Level.c_str(), l.JobGrade, l.Storm ? ", storm" : "", longOptions.Seed,
                  int(l.Ticks), l.Seconds);
    out << line;
    if (l.End.AtTick > 0) {
      out << "  heap in use by the game at tick " << l.WarmUp.AtTick << " " << Megabytes(l.WarmUp.HeapBytes)
          << ", at the end " << Megabytes(l.End.HeapBytes) << ": " << Bytes(l.Growth()) << "\n";
      out << "  of which the shift log: " << Bytes(l.LogGrowth()) << " (" << l.WarmUp.LogLines << " -> "
          << l.End.LogLines << " lines, " << l.WarmUp.LogChars << " -> " << l.End.LogChars
          << " characters); the rest: " << Bytes(l.Growth() - l.LogGrowth()) << " (limit "
          << longOptions.MaxGrowthBytes << ")\n";
      out << "  with the autopilot's own memory: " << Megabytes(l.WarmUp.HeapWithPlayerBytes) << " -> "
          << Megabytes(l.End.HeapWithPlayerBytes) << " (" << Bytes(l.End.HeapWithPlayerBytes - l.WarmUp.HeapWithPlayerBytes)
          << ")\n";
      out << "  resident set " << Megabytes(l.WarmUp.RssBytes) << " -> " << Megabytes(l.End.RssBytes) << " ("
          << Bytes(l.End.RssBytes - l.WarmUp.RssBytes) << ")\n";
      out << "  log lines stamped 100000 or later: " << l.SixDigitStamps << "; replayed "
          << (l.ReplayedToEnd ? "to its end" : "NOT to its end") << ", "
          << (l.ReplaySame ? "same figures" : "OTHER figures") << (l.Storm ? " (storm)" : "") << "\n";
      out << "  figures: " << l.Live.ToString() << "\n";
    }
    for (const std::string& f : l.Failures) out << "  failure: " << f << "\n";
    out << "long shift " << (l.Passed() ? "passed" : "FAILED") << "\n";
    if (!l.Passed()) ++failed;
  }
  std::snprintf(line, sizeof line, "%s in %.1f s\n", failed ? "FAILED" : "passed", watch.Seconds());
  out << line;
  return failed ? 1 : 0;
}
