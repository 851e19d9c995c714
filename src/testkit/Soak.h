#pragma once
// The soak: whole shifts of every map and level played by the autopilot while a
// seeded random key-presser hits the keys a player has, from the title screen through
// the end of the shift, the evaluation, an instant replay, saving the replay and
// replaying the saved file from disk; and one very long shift that watches the heap.
// Everything runs the real window logic and game with the headless platform, and the
// keys reach the game the way the window sends them (the message hook for Enter,
// Space, Escape, the arrows and the function keys, character keys for the rest).
//
// The game never shows a message box on the paths the soak takes, so every message
// is a failure; so is an exception that escapes, a shift that does not end, a saved
// file that is missing or not the log, and a replay that does not reproduce a shift
// it should.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "sim/Statistics.h"

class THeadlessGame;

// A job as the career offers it: a map and a level ("New York", "Prime Time").
struct TSoakJob {
  std::string Map;
  std::string Level;
};

// Every job the career offers (five maps, five levels), in an order in which any five
// jobs in a row are five different maps at five different levels.
const std::vector<TSoakJob>& SoakJobs();

struct TSoakOptions {
  unsigned long long Seed = 1;
  // Timer events between paints in shifts and replays (a screen that has just come
  // up, and every key the message hook takes, are painted at once, as the window
  // does). 1 paints after every tick.
  int PaintEvery = 1;
  // Mean timer events between two bursts of random keys during a shift.
  int KeyEvery = 40;
  // One shift in this many is abandoned through the pause menu ("abort game").
  int AbortOneIn = 16;
  // One shift in this many first waits on the title screen until the demo starts
  // and watches some of it.
  int DemoOneIn = 8;
  // When above 0, the shift's length in ticks instead of the level's (for tests).
  std::int32_t ShiftLength = 0;
  // The folder that stands for the program's folder (replays go to its Replays
  // folder) and holds the career file; made when missing, left in place.
  std::string Folder;
};

struct TSoakShift {
  int Index = 0;
  TSoakJob Job;
  unsigned long long Seed = 0;
  std::uint32_t JobGrade = 0;
  bool Storm = false;
  bool WatchedDemo = false;
  std::int32_t Ticks = 0;      // radar ticks of the shift
  int Keys = 0;                // keys sent to the window, menus included (not the autopilot's)
  int RandomKeys = 0;          // of these, the key-presser's random ones
  int Pauses = 0;              // times the shift went to the pause menu
  bool Ended = false;          // reached the end-of-shift statistics
  bool Aborted = false;        // abandoned through the pause menu
  bool GameOver = false;       // the evaluation ended the career (a crash)
  std::string InstantReplay;   // what the instant replay did
  std::string SavedFile;       // the replay file written
  std::string DiskReplay;      // what the replay from disk did
  std::vector<std::string> Messages;  // every message-box text, in order
  std::vector<std::string> Failures;  // why the shift failed; empty when it passed
  double Seconds = 0;
  bool Passed() const { return Failures.empty(); }
};

// Plays shift number index (its job is SoakJobs()[index % 25], its seed derived from
// the options' seed and the index) from a fresh window on the title screen to the
// end of its disk replay. The game must be the only headless game in the process.
TSoakShift SoakShift(THeadlessGame& g, int index, const TSoakOptions& options);

struct TLongShiftOptions {
  unsigned long long Seed = 1;
  TSoakJob Job{"Atlanta", "Prime Time"};
  std::int32_t Ticks = 288000;       // the shift's length
  std::int32_t WarmUpTicks = 9000;   // heap measured first after these
  int PaintEvery = 1000;             // timer events between paints
  std::int64_t MaxGrowthBytes = 1000000;
  std::string Folder;                // as in TSoakOptions
};

struct THeapFigures {
  std::int32_t AtTick = 0;       // the radar clock when measured
  std::int64_t HeapBytes = 0;    // heap in use (the sanitizer's count under ASan)
  std::int64_t HeapWithPlayerBytes = 0;  // the same with the autopilot's own memory
  std::int64_t RssBytes = 0;     // resident set
  std::int64_t LogLines = 0;     // the shift log
  std::int64_t LogChars = 0;     // its characters, line ends included
  std::int64_t LogHeapBytes = 0; // what the log's lines hold on the heap (estimate)
};

struct TLongShift {
  TSoakJob Job;
  std::uint32_t JobGrade = 0;
  bool Storm = false;
  std::int32_t Ticks = 0;
  THeapFigures WarmUp, End;
  std::int64_t SixDigitStamps = 0;   // log lines stamped 100000 or later
  bool ReplayedToEnd = false;
  bool ReplaySame = false;           // the replay's statistics are the shift's
  TShiftStatistics Live, Replayed;
  std::vector<std::string> Messages;
  std::vector<std::string> Failures;
  double Seconds = 0;
  std::int64_t Growth() const { return End.HeapBytes - WarmUp.HeapBytes; }
  std::int64_t LogGrowth() const { return End.LogHeapBytes - WarmUp.LogHeapBytes; }
  bool Passed() const { return Failures.empty(); }
};

// One shift of the given length, played by the autopilot without random keys and
// painted rarely; the heap is measured at the first moment without sound after the
// warm-up and after the end (without the autopilot's own memory, which is reported
// beside it), then the log is replayed from its start at once (the instant replay)
// to its end.
TLongShift SoakLongShift(THeadlessGame& g, const TLongShiftOptions& options);

// The command-line front end: tarmivo-soak [options]; prints one line per shift and
// a summary, returns the exit status (0 when everything passed, 1 on a failure, 2 on
// a bad option). The replays and the career file go to scratchFolder unless --folder
// names another.
int RunSoak(const std::vector<std::string>& args, const std::string& scratchFolder, std::ostream& out,
            std::ostream& err);
