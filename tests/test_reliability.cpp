// Files the game writes must never be lost or half-written, and files a player points
// it at may be anything: reading, writing and the one message that explains a bad
// file. The root-only cases (read-only mounts, a full disk, another user) are in
// tests/e2e_saving_mounts.sh.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/Session.h"
#include "autopilot/Autopilot.h"
#include "base/StringList.h"
#include "app/MainForm.h"
#include "game/Game.h"
#include "platform/Files.h"
#include "base/IniFile.h"
#include "platform/Journal.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "replay/ShiftLog.h"
#include "ui/Colours.h"
#include "support/Files.h"
#include "platform/DataFiles.h"

namespace fs = std::filesystem;

namespace {

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// Writes larger than a few bytes fail as on a full disk, for this process only and
// without privileges: the file size limit, with its signal ignored, makes write()
// fail with EFBIG.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

class Reliability : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/tarmivo-reliability-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    Platform::SetMessageHandler([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override {
    Platform::SetMessageHandler(nullptr);
    SetSettingsPath("./Tarmivo.ini");
    TakeSettingsMessage();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  std::vector<std::string> messages_;
};

// ---- reading what a player points the game at ----

TEST_F(Reliability, ReadingRefusesWhatIsNoTextFileWithoutReadingIt) {
  WriteFile(dir_ / "ten.txt", "0123456789");
  EXPECT_EQ(Platform::ReadFileAtMost((dir_ / "ten.txt").string(), 10), "0123456789");
  EXPECT_EQ(Platform::ReadFileAtMost((dir_ / "ten.txt").string(), 100), "0123456789");
  WriteFile(dir_ / "empty.txt", "");
  EXPECT_EQ(Platform::ReadFileAtMost((dir_ / "empty.txt").string(), 10), "");

  // A huge (sparse) file is refused from its size alone: no time, no memory.
  const fs::path huge = dir_ / "huge.txt";
  { std::ofstream(huge).flush(); }
  fs::resize_file(huge, 100u << 20);
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::size_t limit;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {(dir_ / "ten.txt").string(), 9, {"is too large", "10 bytes", "at most 9 bytes"}},
      {huge.string(), 16u << 20, {"is too large", "104857600 bytes"}},
      {(dir_ / "missing.txt").string(), 10, {"Cannot open file", "No such file or directory"}},
      {dir_.string(), 10, {"Cannot open file", "Is a directory"}},
      // Opening a pipe nobody writes to must not wait; a device never ends.
      {(dir_ / "pipe").string(), 10, {"not a regular file"}},
      {"/dev/zero", 10, {"not a regular file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto start = std::chrono::steady_clock::now();
    const std::string error = ErrorOf([&] { Platform::ReadFileAtMost(c.path, c.limit); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_NE(error.find("\"" + c.path + "\""), std::string::npos) << error;
    for (const std::string& t : c.texts) EXPECT_NE(error.find(t), std::string::npos) << error;
  }
}

TEST_F(Reliability, ReplayFileOfLineEndsAloneIsRefusedBeforeItIsSplit) {
  TLogForm form;
  form.Memo = {"Start time:0 map:Atlanta"};
  // A million and one empty lines would be a million strings in memory.
  WriteFile(dir_ / "lines.txt", std::string(TLogForm::MaxLogLines + 1, '\n'));
  const std::string error = ErrorOf([&] { form.LoadFile((dir_ / "lines.txt").string()); });
  EXPECT_NE(error.find("more than 1000000 lines"), std::string::npos) << error;
  EXPECT_EQ(form.Memo, (TStringList{"Start time:0 map:Atlanta"})) << "a refused file leaves the log alone";

  // Every kind of line end counts, and a good file is taken whole.
  WriteFile(dir_ / "ok.txt", "Start time:0 map:Test\r00001 up\n00002 down\r\n");
  form.LoadFile((dir_ / "ok.txt").string());
  EXPECT_EQ(form.Memo, (TStringList{"Start time:0 map:Test", "00001 up", "00002 down"}));
  EXPECT_EQ(form.LogSource, (dir_ / "ok.txt").string());
}

// ---- writing ----

TEST_F(Reliability, NewFilesAreWholeNeverReplaceAndLeaveNothingBehind) {
  auto name = [](int n) { return "Replay" + std::to_string(n) + ".txt"; };
  WriteFile(dir_ / "Replay0.txt", "someone else's");
  const mode_t mask = umask(022);
  const std::string path = Platform::WriteNewFile(dir_.string(), name, "log\r\n");
  umask(mask);
  EXPECT_EQ(path, (dir_ / "Replay1.txt").string());
  EXPECT_EQ(ReadFile(dir_ / "Replay0.txt"), "someone else's");
  EXPECT_EQ(ReadFile(dir_ / "Replay1.txt"), "log\r\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u) << "an ordinary file, not a private temporary one";
  EXPECT_EQ(FolderEntries(dir_), (std::vector<std::string>{"Replay0.txt", "Replay1.txt"}));

  // A write that fails half-way, as on a full disk, leaves no file and names the folder.
  {
    TFileSizeLimit limit(64);
    const std::string error =
        ErrorOf([&] { Platform::WriteNewFile(dir_.string(), name, std::string(4096, 'x')); });
    EXPECT_NE(error.find("\"" + dir_.string() + "\""), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  }
  EXPECT_EQ(FolderEntries(dir_), (std::vector<std::string>{"Replay0.txt", "Replay1.txt"}));

  // A folder that is a file.
  const std::string error = ErrorOf([&] { Platform::WriteNewFile((dir_ / "Replay0.txt").string(), name, "x"); });
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

TEST_F(Reliability, SavesAtTheSameMomentGetNamesOfTheirOwn) {
  auto name = [](int n) { return "Atlanta" + std::to_string(n) + ".txt"; };
  std::vector<std::thread> savers;
  std::vector<std::vector<std::string>> paths(4);
  for (int t = 0; t < 4; ++t)
    savers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i)
        paths[t].push_back(Platform::WriteNewFile(dir_.string(), name, "saver " + std::to_string(t) + "\r\n"));
    });
  for (std::thread& s : savers) s.join();
  std::set<std::string> all;
  for (int t = 0; t < 4; ++t)
    for (const std::string& p : paths[t]) {
      all.insert(p);
      EXPECT_EQ(ReadFile(p), "saver " + std::to_string(t) + "\r\n") << p;
    }
  EXPECT_EQ(all.size(), 100u);
  EXPECT_EQ(FolderEntries(dir_).size(), 100u);
}

// The same saving as the game's, killed at random moments: whatever the moment, the
// folder holds only whole files under final names, nothing half-written and no
// temporary file (tests/e2e_saving.sh does the same with the game itself).
TEST_F(Reliability, KilledAtAnyMomentOfSavingLeavesOnlyWholeFiles) {
  std::string content;
  for (int i = 0; content.size() < (64u << 10); ++i) content += std::to_string(i) + " spawn spawn:0 fuel:9000\r\n";
  std::mt19937 random(20261215);
  std::size_t files = 0;
  for (int round = 0; round < 30; ++round) {
    const fs::path folder = dir_ / ("round" + std::to_string(round));
    fs::create_directory(folder);
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
      for (;;) Platform::WriteNewFile(folder.string(), [](int n) { return "Replay" + std::to_string(n) + ".txt"; }, content);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    kill(saver, SIGKILL);
    int status = 0;
    waitpid(saver, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself";
    for (const std::string& name : FolderEntries(folder)) {
      SCOPED_TRACE("round " + std::to_string(round) + ": " + name);
      ASSERT_TRUE(std::regex_match(name, std::regex("Replay[0-9]+\\.txt"))) << "a stray file";
      ASSERT_EQ(ReadFile(folder / name).size(), content.size()) << "a partly written file";
      ++files;
    }
  }
  EXPECT_GT(files, 0u) << "no save finished before its kill";
  RecordProperty("whole_files", int(files));
}

TEST_F(Reliability, ReplacingKeepsTheOldFileUntilTheNewOneIsWhole) {
  const fs::path ini = dir_ / "Tarmivo.ini";
  WriteFile(ini, "old");
  chmod(ini.c_str(), 0600);
  Platform::ReplaceFile(ini.string(), "new");
  EXPECT_EQ(ReadFile(ini), "new");
  struct stat info {};
  ASSERT_EQ(stat(ini.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "a replaced file keeps its permissions";

  {
    TFileSizeLimit limit(64);
    const std::string error = ErrorOf([&] { Platform::ReplaceFile(ini.string(), std::string(4096, 'x')); });
    EXPECT_NE(error.find(ini.string()), std::string::npos) << error;
  }
  EXPECT_EQ(ReadFile(ini), "new") << "a failed write leaves the old file as it was";
  EXPECT_EQ(FolderEntries(dir_), (std::vector<std::string>{"Tarmivo.ini"})) << "no temporary file is left behind";

  // A settings file that is a link to the player's own copy stays a link.
  fs::create_directory(dir_ / "real");
  WriteFile(dir_ / "real" / "mine.ini", "mine");
  fs::create_symlink(dir_ / "real" / "mine.ini", dir_ / "link.ini");
  TIniFile file;
  file.WriteString("Main", "ColorScheme", "C64");
  Platform::WriteIniFile(file, (dir_ / "link.ini").string());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.ini"));
  EXPECT_EQ(ReadFile(dir_ / "real" / "mine.ini"), "[Main]\r\nColorScheme=C64\r\n");
}

// ---- the settings file explains itself once ----

TEST_F(Reliability, SettingsProblemsNameTheirLineInOneLineAndOpenNoBox) {
  const fs::path ini = dir_ / "Tarmivo.ini";
  SetSettingsPath(ini.string());
  WriteDefaultSettings();
  const std::string good = ReadFile(ini);
  auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string text;
    std::vector<std::string> texts;  // empty: no message
    const char* scheme;
  };
  const Case cases[] = {
      {good, {}, "C64"},
      {with("ColorScheme=C64", "ColorScheme=Night"), {"line 2: ColorScheme=Night names no section", "C64 colours"}, "C64"},
      {with("ColorScheme=C64", "ColorScheme="), {"line 2: ColorScheme is empty"}, "C64"},
      {"[Other]\r\nx=1\r\n", {"[Main] has no ColorScheme"}, "C64"},
      {with("Clock=$AF6DF", "Clock=blue"), {"line 8: Clock=blue is not a colour", "black"}, "C64"},
      {with("Clock=$AF6DF", "Clock=$1000000").replace(good.find("Yellow=$AF6DF"), 13, "Yellow=x"),
       {"line 7: Yellow=x", "(1 more line with problems.)"}, "C64"},
      {with("[C64]", std::string("[C64]\r\n\x01\x02", 9)), {"line 5: this is not a text file", "C64 colours"}, "C64"},
      {good + std::string(TIniFile::MaxFileBytes, ';'), {"too large", "C64 colours"}, "C64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.empty() ? "good" : c.texts[0]);
    WriteFile(ini, c.text);
    LoadColourScheme();
    const std::string message = TakeSettingsMessage();
    if (c.texts.empty()) {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_NE(message.find(Platform::RealPath(ini.string())), std::string::npos) << message;
      for (const std::string& t : c.texts) EXPECT_NE(message.find(t), std::string::npos) << message;
      EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << "one line: " << message;
    }
    EXPECT_EQ(TakeSettingsMessage(), "") << "taken once";
    EXPECT_EQ(ColourSchemeName, c.scheme);
  }
  // An out-of-range colour keeps its low 24 bits.
  WriteFile(ini, with("Clock=$AF6DF", "Clock=$FF00FF00"));
  LoadColourScheme();
  EXPECT_EQ(Colour::Clock, 0x00FF00u);

  // Start-up reads the file before the window exists; the window opens no message
  // box about it, and the line waits for the program to print it.
  WriteFile(ini, with("Clock=$AF6DF", "Clock=blue"));
  InitColourScheme();
  const unsigned long long seed = 1;
  { TForm1 window(&seed); }
  EXPECT_TRUE(messages_.empty());
  EXPECT_NE(TakeSettingsMessage().find("line 8: Clock=blue"), std::string::npos);
  EXPECT_EQ(Colour::Clock, 0u);
}

TEST(IniFileLines, ValuesKnowTheLineTheyWereReadFrom) {
  TIniFile ini;
  ini.LoadFromText("; comment\r\n[Main]\n\nColorScheme=C64\r\ncolorscheme=ATARI\n[Night]\nClock=1\n");
  EXPECT_EQ(ini.LineOf("main", "COLORSCHEME"), 4) << "the first value wins, and its line";
  EXPECT_EQ(ini.LineOf("Night", "Clock"), 7);
  EXPECT_EQ(ini.LineOf("Night", "Capitol"), 0);
  ini.WriteString("Night", "Clock", "2");
  EXPECT_EQ(ini.LineOf("Night", "Clock"), 0) << "a written value was read from no line";
}

// ---- a replay that names a map the game does not have ----

namespace {

// A session of its own (seed 9, no sound) in the first Trainee shift, with its journal.
std::unique_ptr<TSession> TraineeShift() {
  TSessionOptions options;
  options.Seed = 9;
  options.Sound = false;
  auto session = std::make_unique<TSession>(options);
  session->Activate();
  session->Key(VK_RETURN);
  session->Char('1', false);
  session->Key(VK_RETURN);
  return session;
}

}  // namespace

TEST_F(Reliability, UnknownMapIsExplainedOnceAndTheReplayWaitsForEscape) {
  Platform::SetProgramFolder(dir_.string());
  WriteFile(dir_ / "mars.txt", "Start time:0 map:Mars\r\n00005 up\r\n");
  TGame game(nullptr, nullptr);
  game.Confirm();
  game.KeyPress('R');
  game.AnswerPicker((dir_ / "mars.txt").string());
  Platform::SetProgramFolder("");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("No map named \"Mars\""), std::string::npos) << messages_[0];
  EXPECT_NE(messages_[0].find("mars.txt, line 1"), std::string::npos) << messages_[0];
  for (int i = 0; i < 50; ++i) game.Tick();
  EXPECT_EQ(game.State(), gsDiskReplay);
  EXPECT_EQ(messages_.size(), 1u);
  game.Cancel();
  EXPECT_EQ(game.State(), gsMainMenu);
}


// ---- the journal of a running shift ----

TEST_F(Reliability, JournalIsWrittenOutWhenTheWindowLosesFocusAndGoesWithAnOrderlyEnd) {
  Platform::SetProgramFolder(dir_.string());
  const fs::path journal = dir_ / "Replays" / TLogForm::JournalName;
  for (const bool autopilot : {false, true}) {
    SCOPED_TRACE(autopilot ? "autopilot plays" : "the player plays");
    {
      const auto owned = TraineeShift();
      TSession& session = *owned;
      ASSERT_EQ(session.Game().State(), gsShift);
      if (autopilot) session.SetAutopilot(std::make_unique<TAutopilot>(TAutopilot::amShift));
      for (int i = 0; i < 30; ++i) session.TimerEvent();
      session.Char('b', false);
      EXPECT_EQ(ReadFile(journal), "") << "written out only every 100 ticks";
      session.FocusLost();
      // The whole log, closed by the end line at the tick the shift reached.
      EXPECT_EQ(ReadFile(journal), StringList::JoinCrLf(session.Log().Memo) + "00030 end\r\n");
      EXPECT_EQ(session.Game().State(), autopilot ? gsShift : gsPause);
    }
    EXPECT_FALSE(fs::exists(journal)) << "a program that ends in order keeps no journal";
  }
  Platform::SetProgramFolder("");
}

TEST_F(Reliability, JournalLeavesNoFolderWhereThereWasNone) {
  // The program's folder is missing too, so the journal makes two folders.
  const fs::path program = dir_ / "game", replays = program / "Replays";
  Platform::SetProgramFolder(program.string());
  const struct {
    const char* before;  // what the replay folder was before the shift
    bool exists, replay;
  } folders[] = {{"no folder at all", false, false}, {"an empty folder", true, false}, {"a saved replay", true, true}};
  const char* ends[] = {"abandoned from the pause", "played to its end", "program ended in order"};
  for (const auto& f : folders)
    for (const std::string end : ends) {
      SCOPED_TRACE(std::string(f.before) + ", " + end);
      fs::remove_all(program);
      if (f.exists) fs::create_directories(replays);
      if (f.replay) WriteFile(replays / "Atlanta0.txt", "Start time:0 map:Atlanta\r\n");
      {
        const auto owned = TraineeShift();
        TSession& session = *owned;
        ASSERT_EQ(session.Game().State(), gsShift);
        ASSERT_TRUE(fs::exists(replays / TLogForm::JournalName));
        session.Game().ShiftLength = 150;
        for (int i = 0; i < 120; ++i) session.TimerEvent();
        if (end == ends[0]) {
          session.Key(VK_ESCAPE);
          session.Key(VK_DOWN);
          session.Key(VK_RETURN);
          ASSERT_EQ(session.Game().State(), gsMainMenu);
        } else if (end == ends[1]) {
          for (int i = 0; i < 40; ++i) session.TimerEvent();
          ASSERT_EQ(session.Game().State(), gsShiftEnd);
        }
        // Gone already, not only once the program ends.
        if (end != ends[2]) {
          EXPECT_FALSE(fs::exists(replays / TLogForm::JournalName));
        }
      }
      EXPECT_EQ(fs::exists(program), f.exists);
      EXPECT_EQ(fs::exists(replays), f.exists);
      if (f.exists) {
        EXPECT_EQ(FolderEntries(replays).size(), f.replay ? 1u : 0u);
      }
    }
  Platform::SetProgramFolder("");
}

TEST_F(Reliability, JournalFileEndsWithItsLatestClosingAfterAFailedWriteToo) {
  const fs::path path = dir_ / "journal.txt";
  Platform::TJournalFile file;
  std::string why;
  ASSERT_TRUE(file.Open(path.string(), why)) << why;
  file.Append("00000 one\n");
  ASSERT_TRUE(file.Flush("00100 end\n", why)) << why;
  EXPECT_EQ(ReadFile(path), "00000 one\n00100 end\n");
  {
    // The disk fills in the middle of the next write-out: its lines stay pending.
    TFileSizeLimit limit(24);
    file.Append("00150 select a\n");
    EXPECT_FALSE(file.Flush("00200 end\n", why));
    EXPECT_FALSE(why.empty());
  }
  ASSERT_TRUE(file.Flush("00300 end\n", why)) << why;
  EXPECT_EQ(ReadFile(path), "00000 one\n00150 select a\n00300 end\n");
  // A shorter closing leaves nothing of the longer one behind it.
  ASSERT_TRUE(file.Flush("end\n", why)) << why;
  EXPECT_EQ(ReadFile(path), "00000 one\n00150 select a\nend\n");
  file.Close(true);
  EXPECT_FALSE(fs::exists(path));
}

// ---- saving names its file ----

TEST_F(Reliability, SavingShowsTheFileNameOnTheEvaluation) {
  Platform::SetProgramFolder(dir_.string());
  SetSettingsPath((dir_ / "Tarmivo.ini").string());
  TGame game(nullptr, nullptr);
  game.Confirm();
  game.KeyPress('1');
  game.Confirm();
  game.ShiftLength = 5;
  for (int i = 0; i < 6; ++i) game.Tick();
  game.Confirm();
  ASSERT_EQ(game.State(), gsEvaluation);
  TBitmap canvas(650, 560);
  game.Paint(10, 10, canvas);  // the evaluation's lines
  const struct {
    int line;        // in the evaluation's list
    bool blocked;    // something that is no folder stands where the replays go
    const char* notice;
  } cases[] = {{3, false, "saved as Atlanta0.txt"},
               {3, false, "saved as Atlanta1.txt"},
               {1, false, "saved as Tarmivo.career"},
               {3, true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    if (c.blocked) {
      fs::remove_all(dir_ / "Replays");
      WriteFile(dir_ / "Replays", "a file");
      game.Notice.clear();
    }
    messages_.clear();
    game.MenuCursor = c.line;
    game.Confirm();
    EXPECT_EQ(game.State(), gsEvaluation);
    EXPECT_EQ(game.Notice, c.notice);
    EXPECT_EQ(messages_.size(), c.blocked ? 1u : 0u) << "a failed save says why in a box, as before";
    game.Paint(10, 10, canvas);
  }
  EXPECT_TRUE(fs::exists(dir_ / "Tarmivo.career"));
  Platform::SetProgramFolder("");
}

}  // namespace
