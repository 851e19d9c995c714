#pragma once
// The log of a shift: written while it is played, carried out again tick by tick for
// the instant replay, a replay loaded from disk and the attract-mode demo.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/StringList.h"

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
  bool ExecuteLogLine(TRadar* radar, const std::string& text);
  bool ReplayStep(TRadar* radar, std::int32_t tick);
  void SaveReplay();

  TStringList Memo;   // the current log
  TStringList Memo2;  // the built-in demo log
  std::string LogMapName;
  std::int32_t LogStartTime = 0;
  std::int32_t ReplayLineIndex = 0;

  // Where the log in Memo came from, named in the message about a damaged log: the
  // game sets it when it loads a file (DemoSource for the demo); LogStart clears it.
  std::string LogSource;
  // The file the demo log was read from; empty when there was none.
  std::string DemoSource;
  // Set once a damaged line has been reported: the replay then ends as if the log
  // were exhausted. Rewinding (ReplayStep without a radar) clears it.
  bool ReplayFailed = false;

 private:
  void FailReplay(std::size_t lineIndex, const std::string& reason);
  std::size_t ReplayLineCount() const;
};

// The one log window of the program.
TLogForm& LogForm();
