#pragma once
// The log of a shift: written while it is played, carried out again tick by tick for
// the instant replay, a replay loaded from disk and the attract-mode demo.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Journal.h"
#include "base/StringList.h"

class TRadar;
class TAirplane;
class TWeather;

class TLogForm {
 public:
  TLogForm();

  // Writer.
  void LogStart(const std::string& mapName, std::int32_t startTime);
  void LogSpawn(std::int32_t tick, const TAirplane& airplane);
  void LogWeather(const TWeather& storm);
  void LogSelect(std::int32_t tick, char letter);
  void LogSay(std::int32_t tick, char letter);
  void LogUp(std::int32_t tick);
  void LogDown(std::int32_t tick);
  void LogLeft(std::int32_t tick);
  void LogRight(std::int32_t tick);
  void LogIssue(std::int32_t tick);
  void LogCancel(std::int32_t tick);
  void LogEnd(std::int32_t tick);

  // Reader.
  // Replaces the log with the lines of a file the player chose and names the file as
  // the log's source. Throws std::runtime_error naming the file and the reason when it
  // cannot be read or is far too large for a replay log; the log is then unchanged.
  void LoadFile(const std::string& path);
  // A shift's log is a few hundred kilobytes at most; these leave room for logs
  // edited by hand or made by tools, and keep a stray huge file out of memory.
  static constexpr std::size_t MaxLogBytes = 16u << 20;
  static constexpr std::size_t MaxLogLines = 1000000;
  bool ExecuteLogLine(TRadar* radar, const std::string& text);
  bool ReplayStep(TRadar* radar, std::int32_t tick);
  // Says once that the start line names a map the game does not have; the replay
  // then runs without a radar until the player leaves it.
  void ReportUnknownMap();
  // Writes the log as a new replay file; its path, or empty when nothing was written
  // (an empty log, or a failure, which has been reported).
  std::string SaveReplay();

  // The journal: while a shift is played its log also goes to JournalFile in the
  // replay folder, written out every JournalTicks of play and whenever FlushJournal
  // is called (pause, focus lost), so that a shift survives the program being killed
  // or the power going. Every write-out closes it with the log's end line at the tick
  // reached, which the next one replaces. A shift that ends or is abandoned removes
  // it; the next start turns one left behind into a replay file (RecoverJournal).
  static constexpr const char* JournalName = ".current-shift.txt";
  static constexpr std::int32_t JournalTicks = 100;
  // Off by default: only a game played by a person keeps a journal, not the tests
  // and tools that run shifts by the thousand.
  bool JournalEnabled = false;
  // The journal's name in the replay folder: JournalName, unless several games share
  // the folder and each needs its own (the browser's tabs).
  std::string JournalFile = JournalName;
  std::string JournalPath() const;
  // Called once a tick of a shift with the radar clock, after the tick's own lines.
  void JournalTick(std::int32_t tick);
  void FlushJournal();
  // The shift is over (ended or abandoned): the journal goes, and with it the replay
  // folder when it was made for the journal and holds nothing else.
  void EndJournal();
  // A journal left behind by a game that did not live to end its shift becomes the
  // first free replay file of its map; returns that file's name (without the folder),
  // empty when there was nothing to recover or it could not be saved (said on the
  // error stream; the journal then stays for the next start).
  std::string RecoverJournal() { return RecoverJournal(JournalFile); }
  // The same for the journal of that name in the replay folder, another game's.
  std::string RecoverJournal(const std::string& journalFile);
  // Counts the journal's changes on disk (a write-out, its removal at the shift's
  // end), so that a front end whose files live in memory until it stores them (the
  // browser's) stores them after each.
  std::uint32_t JournalChanges() const { return journalChanges_; }

  // The seed of the storm's lightning: a hash of the log's opening lines, the start
  // line and the lines stamped 0 that follow it (the storm and the opening aircraft),
  // stopping at the first other line. A shift asks once it has written them and a
  // replay once it has carried them out; both then see the same text, so a replay
  // strikes where its shift struck, and two shifts seldom share a sky. Keys pressed
  // before the first tick are stamped 0 as well but are not part of the opening.
  std::uint64_t OpeningSeed() const;

  TStringList Memo;   // the current log
  TStringList Memo2;  // the built-in demo log (replay/DemoLog.h)
  std::string LogMapName;
  std::int32_t LogStartTime = 0;
  std::int32_t ReplayLineIndex = 0;

  // Where the log in Memo came from, named in the message about a damaged log: the
  // game sets it when it loads a file (DemoSource for the demo); LogStart clears it.
  std::string LogSource;
  // How messages name the demo log (it is built into the program).
  std::string DemoSource;
  // Set once a damaged line has been reported: the replay then ends as if the log
  // were exhausted. Rewinding (ReplayStep without a radar) clears it.
  bool ReplayFailed = false;

 private:
  // Every line of the writer goes through here: into the log and into the journal.
  void Append(std::string line);
  void OpenJournal();
  void FailReplay(std::size_t lineIndex, const std::string& reason);
  std::size_t ReplayLineCount();
  // ReplayLineCount for a log of countedSize_ lines: worked out once, not every tick.
  std::size_t countedSize_ = 0;
  std::size_t lineCount_ = 0;
  Platform::TJournalFile journal_;
  std::int32_t journalFlushedAt_ = 0;
  std::int32_t journalTick_ = 0;  // the shift's tick, for the journal's end line
  std::string journalFolder_;
  std::string journalMadeFolder_;  // the outermost folder made for the journal, if any
  bool journalWarned_ = false;
  std::uint32_t journalChanges_ = 0;
};

// The stamp that starts a command line of a shift log: the tick in five digits at
// the least, and a blank ("00123 ").
std::string LogStamp(std::int32_t tick);
