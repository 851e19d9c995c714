#include "replay/ShiftLog.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "sim/Airplane.h"
#include "sim/Weather.h"
#include "platform/Journal.h"
#include "platform/Platform.h"
#include "base/Quote.h"
#include "platform/SafeFile.h"
#include "base/Errors.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "replay/DemoLog.h"

namespace {

// Longest map name put into a file name; file systems take 255 bytes per name.
constexpr std::size_t MaxFileMapName = 200;

std::string Stamped(std::int32_t tick, const char* rest) { return LogStamp(tick) + rest; }

// A decimal integer, possibly negative, that fits 32 bits; anything else is the
// conversion error of a damaged log.
std::int32_t ParseNumber(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) throw EGameError("'" + QuoteLine(text) + "' is not a valid integer value");
  long long value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') throw EGameError("'" + QuoteLine(text) + "' is not a valid integer value");
    value = value * 10 + (c - '0');
    if (value > 2147483648LL) throw EGameError("'" + QuoteLine(text) + "' is not a valid integer value");
  }
  if (negative) value = -value;
  if (value > 2147483647LL) throw EGameError("'" + QuoteLine(text) + "' is not a valid integer value");
  return std::int32_t(value);
}

// Limits for values from a file: a time of day, and fuel, delay and positions far
// beyond anything a shift reaches but safe from overflow while a replay runs on.
constexpr std::int32_t TicksPerDay = 864000;
constexpr std::int32_t MaxLogValue = 100000000;

std::int32_t Bounded(std::int32_t value, std::int32_t low, std::int32_t high, const char* what) {
  if (value < low || value > high) throw EGameError(std::string("No such ") + what + ": " + std::to_string(value));
  return value;
}

// The fields after the command word, read from the front.
class TFieldReader {
 public:
  explicit TFieldReader(std::string rest) : rest_(std::move(rest)) {}

  // Labels are skipped by their length; their text is not compared.
  void SkipLabel(const char* label) { rest_.erase(0, std::min(std::char_traits<char>::length(label), rest_.size())); }

  std::int32_t Number() {
    const size_t blank = rest_.find(' ');
    const std::string text = rest_.substr(0, blank);
    rest_ = blank == std::string::npos ? std::string() : rest_.substr(blank + 1);
    return ParseNumber(text);
  }

  const std::string& Rest() const { return rest_; }

 private:
  std::string rest_;
};

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// The map name as part of a file name: nothing in it may lead out of the replay
// folder or make the file hidden.
std::string FileMapName(const std::string& mapName) {
  std::string name;
  for (size_t i = 0; i < mapName.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(mapName[i]);
    const bool separator = c == '/' || c == '\\';
    const bool control = c < 0x20 || c == 0x7F;
    const bool dotRun = c == '.' && ((i + 1 < mapName.size() && mapName[i + 1] == '.') ||
                                     (i > 0 && mapName[i - 1] == '.'));
    const bool leadingDot = c == '.' && i == 0;
    name += (separator || control || dotRun || leadingDot) ? '_' : char(c);
  }
  if (name.size() > MaxFileMapName) {
    name.resize(MaxFileMapName);
    // Do not leave half of a multi-byte character at the end.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
    if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80)) name.pop_back();
  }
  if (name.empty()) name = "Replay";
  return name;
}

// The lines of a replay log file, refused whole when it cannot be one.
TStringList ReadLogFile(const std::string& path) {
  const std::string text = Platform::ReadFileAtMost(path, TLogForm::MaxLogBytes);
  // Count before splitting: a file of line ends alone would otherwise become millions
  // of empty lines in memory.
  std::size_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  if (lines > TLogForm::MaxLogLines)
    throw std::runtime_error("File \"" + path + "\" is not a replay log: it has more than " +
                             std::to_string(TLogForm::MaxLogLines) + " lines");
  return StringList::SplitLines(text);
}

}  // namespace

// The demo is always the copy built into the program, whatever an asset folder
// holds: assets/demo.txt is only its source, which the build takes in.
TLogForm::TLogForm()
    : Memo2(StringList::SplitLines(std::string(BuiltInDemoLog()))), DemoSource("the built-in demo log") {}

// ---- writer ----

std::string LogStamp(std::int32_t tick) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%5.5d ", int(tick));
  return stamp;
}

void TLogForm::LogStart(const std::string& mapName, std::int32_t startTime) {
  Memo.clear();
  LogSource.clear();
  LogMapName = mapName;
  char line[64];
  std::snprintf(line, sizeof line, "Start time:%d map:", int(startTime));
  OpenJournal();
  Append(line + mapName);
}

void TLogForm::LogSpawn(std::int32_t tick, const TAirplane& airplane) {
  char fields[128];
  std::snprintf(fields, sizeof fields, "spawn spawn:%d fuel:%d delay:%d flightplan:", int(airplane.SpawnTime),
                int(airplane.Fuel), int(airplane.Delay));
  Append(Stamped(tick, fields) + (airplane.Plan ? airplane.Plan->Code : std::string()));
}

void TLogForm::LogWeather(const TWeather& storm) {
  // Always stamped 0: the storm is placed before the first tick.
  char fields[96];
  std::snprintf(fields, sizeof fields, "weather x:%d y:%d d:%d", int(storm.Location.x), int(storm.Location.y),
                int(storm.Direction));
  Append(Stamped(0, fields));
}

void TLogForm::LogSelect(std::int32_t tick, char letter) {
  Append(Stamped(tick, "select ") + letter);
}

void TLogForm::LogSay(std::int32_t tick, char letter) { Append(Stamped(tick, "say ") + letter); }

void TLogForm::LogUp(std::int32_t tick) { Append(Stamped(tick, "up")); }
void TLogForm::LogDown(std::int32_t tick) { Append(Stamped(tick, "down")); }
void TLogForm::LogLeft(std::int32_t tick) { Append(Stamped(tick, "left")); }
void TLogForm::LogRight(std::int32_t tick) { Append(Stamped(tick, "right")); }
void TLogForm::LogIssue(std::int32_t tick) { Append(Stamped(tick, "issue")); }
void TLogForm::LogCancel(std::int32_t tick) { Append(Stamped(tick, "cancel")); }
void TLogForm::LogEnd(std::int32_t tick) {
  Append(Stamped(tick, "end"));
  // A shift that reached its end is not lost: the log stays for the evaluation.
  EndJournal();
}

void TLogForm::Append(std::string line) {
  if (journal_.IsOpen()) journal_.Append(line + "\r\n");
  Memo.push_back(std::move(line));
}

// ---- journal ----

std::string TLogForm::JournalPath() const { return Platform::ReplayFolder() + "/" + JournalFile; }

void TLogForm::OpenJournal() {
  journal_.Close(false);
  journalFlushedAt_ = 0;
  journalTick_ = 0;
  if (!JournalEnabled) return;
  // A journal left behind is saved first; opening would empty it.
  RecoverJournal();
  std::string why;
  try {
    // A folder made only for the journal goes again with it (EndJournal).
    journalFolder_ = Platform::ReplayFolder();
    const std::string made = Platform::CreateFolders(journalFolder_);
    if (!made.empty()) journalMadeFolder_ = made;
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (why.empty() && !journal_.Open(JournalPath(), why)) why = "\"" + JournalPath() + "\": " + why;
  // Said once a run: the shift plays on, only unprotected.
  if (!why.empty() && !journalWarned_) {
    journalWarned_ = true;
    Platform::Warn("no journal for this shift, a crash would lose it: " + why);
  }
}

void TLogForm::JournalTick(std::int32_t tick) {
  journalTick_ = tick;
  if (journal_.IsOpen() && tick - journalFlushedAt_ >= JournalTicks) {
    journalFlushedAt_ = tick;
    FlushJournal();
  }
}

void TLogForm::FlushJournal() {
  if (!journal_.IsOpen()) return;
  std::string why;
  // Closed by the end line at the tick the shift has reached, as a shift that ended
  // there would be: its replay then runs to that tick and not only to the last line,
  // which may be minutes older when nobody pressed a key.
  if (journal_.Flush(Stamped(journalTick_, "end") + "\r\n", why)) {
    ++journalChanges_;
  } else if (!journalWarned_) {
    journalWarned_ = true;
    Platform::Warn("cannot write the journal \"" + JournalPath() + "\": " + why);
  }
}

void TLogForm::EndJournal() {
  if (journal_.IsOpen()) ++journalChanges_;
  journal_.Close(true);
  // Leave no empty replay folder where there was none; one that holds a saved replay
  // (or anything else) stays.
  Platform::RemoveEmptyFolders(journalFolder_, journalMadeFolder_);
  journalMadeFolder_.clear();
}

std::string TLogForm::RecoverJournal(const std::string& journalFile) {
  std::string saved;
  try {
    const std::string path = Platform::ReplayFolder() + "/" + journalFile;
    Platform::TakeLeftJournal(path, MaxLogBytes, [&saved](const std::string& content) {
      // The map name of its start line names the file, as when saving.
      const TStringList lines = StringList::SplitLines(content);
      std::string mapName;
      if (!lines.empty() && lines[0].compare(0, 6, "Start ") == 0) {
        const size_t map = lines[0].find(" map:");
        if (map != std::string::npos) mapName = lines[0].substr(map + 5);
      }
      // A journal killed before its first line was written holds no shift.
      if (lines.empty()) return;
      const std::string name = FileMapName(mapName);
      saved = Platform::WriteNewFile(
          Platform::ReplayFolder(), [&name](int n) { return name + std::to_string(n) + ".txt"; },
          StringList::JoinCrLf(lines));
    });
  } catch (const std::exception& e) {
    Platform::Warn(std::string("a shift left behind was not recovered: ") + e.what());
    return std::string();
  }
  const size_t slash = saved.rfind('/');
  return slash == std::string::npos ? saved : saved.substr(slash + 1);
}

// ---- reader ----

void TLogForm::LoadFile(const std::string& path) {
  Memo = ReadLogFile(path);
  LogSource = path;
}

bool TLogForm::ExecuteLogLine(TRadar* radar, const std::string& text) {
  const size_t blank = text.find(' ');
  const std::string word = text.substr(0, blank);
  TFieldReader fields(blank == std::string::npos ? std::string() : text.substr(blank + 1));

  // Commands are read in full even without a radar, so a damaged line shows up
  // whether or not there is a radar to carry it out.
  if (word == "Start") {
    fields.SkipLabel("time:");
    const std::int32_t startTime = Bounded(fields.Number(), 0, TicksPerDay - 1, "start time");
    fields.SkipLabel("map:");
    LogStartTime = startTime;
    LogMapName = fields.Rest();
    return true;
  }
  if (word == "spawn") {
    fields.SkipLabel("spawn:");
    const std::int32_t spawnTime = Bounded(fields.Number(), -MaxLogValue, MaxLogValue, "spawn time");
    fields.SkipLabel("fuel:");
    const std::int32_t fuel = Bounded(fields.Number(), -MaxLogValue, MaxLogValue, "fuel");
    fields.SkipLabel("delay:");
    const std::int32_t delay = Bounded(fields.Number(), -MaxLogValue, MaxLogValue, "delay");
    fields.SkipLabel("flightplan:");
    const std::string code = fields.Rest();
    if (radar) {
      // A plan the map does not have cannot make an aircraft; only a file from
      // elsewhere names one.
      if (!radar->FindFlightPlan(code))
        throw EGameError("No flight plan " + QuoteLine(code) + " on the map " + radar->MapName);
      radar->SpawnFromLog(code, spawnTime, fuel, delay);
    }
    return true;
  }
  if (word == "left" || word == "right" || word == "up" || word == "down" || word == "issue" || word == "cancel") {
    if (radar) {
      if (word == "left") radar->KeyLeft();
      else if (word == "right") radar->KeyRight();
      else if (word == "up") radar->KeyUp();
      else if (word == "down") radar->KeyDown();
      else if (word == "issue") radar->Issue();
      else radar->Deselect();
    }
    return true;
  }
  if (word == "say" || word == "select") {
    if (fields.Rest().empty()) throw EGameError("No letter in: " + QuoteLine(text));
    const char letter = fields.Rest()[0];
    if (radar) {
      if (word == "say") radar->RequestReport(letter);
      else radar->SelectAirplane(letter);
    }
    return true;
  }
  if (word == "end") return false;
  if (word == "weather") {
    const std::int32_t cellWidth = radar ? radar->CellWidth : 30;
    const std::int32_t cellHeight = radar ? radar->CellHeight : 20;
    fields.SkipLabel("x:");
    const std::int32_t x = Bounded(fields.Number(), -MaxLogValue, MaxLogValue, "storm position") / cellWidth;
    fields.SkipLabel("y:");
    const std::int32_t y = Bounded(fields.Number(), -MaxLogValue, MaxLogValue, "storm position") / cellHeight;
    fields.SkipLabel("d:");
    // The storm drifts by its heading; anything else is a damaged line.
    const std::int32_t direction = Bounded(fields.Number(), 0, 7, "storm direction");
    if (radar) radar->Storm = std::make_unique<TWeather>(radar, TLocation{x, y}, THeading(direction));
    return true;
  }
  throw EGameError("invalid command " + QuoteLine(word));
}

std::size_t TLogForm::ReplayLineCount() {
  // Blank lines at the end of a file edited by hand are not part of the log. The log
  // does not change while it is replayed; a new one has another size or is rewound.
  if (countedSize_ != Memo.size()) {
    std::size_t count = Memo.size();
    while (count > 0 && IsBlankLine(Memo[count - 1])) --count;
    countedSize_ = Memo.size();
    lineCount_ = count;
  }
  return lineCount_;
}

void TLogForm::FailReplay(std::size_t lineIndex, const std::string& reason) {
  ReplayFailed = true;
  const std::string source = LogSource.empty() ? std::string("the replay log") : LogSource;
  std::string text = reason + "\n" + source + ", line " + std::to_string(lineIndex + 1);
  if (lineIndex < Memo.size()) text += ": " + QuoteLine(Memo[lineIndex]);
  Platform::ShowMessage(text);
}

void TLogForm::ReportUnknownMap() {
  FailReplay(0, "No map named \"" + QuoteLine(LogMapName) + "\" in this game");
  // Not failed: without a radar there is nothing to carry out, and the replay stays
  // until the player leaves it.
  ReplayFailed = false;
}

bool TLogForm::ReplayStep(TRadar* radar, std::int32_t tick) {
  if (!radar) {
    // Rewind and read the start line. A log that cannot be replayed leaves no map
    // name, so the game builds no radar for it.
    ReplayLineIndex = 1;
    ReplayFailed = false;
    countedSize_ = Memo.size() + 1;  // count afresh: the log may have been replaced
    LogMapName.clear();
    LogStartTime = 0;
    if (ReplayLineCount() == 0) {
      ReplayFailed = true;
      // An empty demo (no demo file) is not worth a message; an empty file is.
      if (!LogSource.empty()) Platform::ShowMessage("No replay log in " + LogSource);
      return false;
    }
    const std::string& first = Memo[0];
    if (first.compare(0, 6, "Start ") != 0) {
      FailReplay(0, "No start line");
      return false;
    }
    try {
      ExecuteLogLine(nullptr, first);
    } catch (const std::exception& e) {
      LogMapName.clear();
      LogStartTime = 0;
      FailReplay(0, e.what());
      return false;
    }
    return true;
  }

  const std::size_t count = ReplayLineCount();
  if (ReplayFailed || ReplayLineIndex < 0 || std::size_t(ReplayLineIndex) >= count) return false;
  bool result = true;
  for (;;) {
    const std::size_t index = std::size_t(ReplayLineIndex);
    const std::string& line = Memo[index];
    try {
      // The stamp runs up to the first blank: five digits in every log the game
      // writes, more only past tick 99999.
      const size_t blank = line.find(' ');
      if (blank == std::string::npos) throw EGameError("No tick stamp");
      const std::int32_t stamp = ParseNumber(line.substr(0, blank));
      if (stamp > tick) return result;
      // A line for a tick already past would never be reached again.
      if (stamp < tick) throw EGameError("Line out of order for tick " + std::to_string(tick));
      result = ExecuteLogLine(radar, line.substr(blank + 1));
    } catch (const std::exception& e) {
      FailReplay(index, e.what());
      return false;
    }
    ++ReplayLineIndex;
    if (std::size_t(ReplayLineIndex) >= count) return false;
  }
}

std::uint64_t TLogForm::OpeningSeed() const {
  // FNV-1a over the lines, each ended by a line feed.
  std::uint64_t hash = 14695981039346656037ull;
  auto add = [&hash](const std::string& line) {
    for (const unsigned char c : line) hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ '\n') * 1099511628211ull;
  };
  if (Memo.empty()) return hash;
  add(Memo[0]);
  for (std::size_t i = 1; i < Memo.size(); ++i) {
    const std::string& line = Memo[i];
    const std::size_t blank = line.find(' ');
    if (blank == 0 || blank == std::string::npos || line.find_first_not_of('0') != blank) break;
    const std::string word = line.substr(blank + 1, line.find(' ', blank + 1) - (blank + 1));
    if (word != "weather" && word != "spawn") break;
    add(line);
  }
  return hash;
}

std::string TLogForm::SaveReplay() {
  if (Memo.empty()) return std::string();
  const std::string folder = Platform::ReplayFolder();
  const std::string mapName = FileMapName(LogMapName);
  try {
    Platform::CreateFolders(folder);
    return Platform::WriteNewFile(
        folder, [&mapName](int n) { return mapName + std::to_string(n) + ".txt"; }, StringList::JoinCrLf(Memo));
  } catch (const std::exception& e) {
    // The log stays in memory, so the player can try again.
    Platform::ShowMessage(std::string("The replay was not saved. ") + e.what());
    return std::string();
  }
}

