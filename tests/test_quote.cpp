// How messages quote lines of files that may hold anything: the helper itself, and
// the readers that quote a line (replay logs, the settings file) with a long binary
// line, which once made a message box wider than the screen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sim/MapRegistry.h"
#include "platform/Platform.h"
#include "base/Quote.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"
#include "ui/Colours.h"

namespace {

std::string Bytes(int from, int to, int times) {
  std::string s;
  for (int t = 0; t < times; ++t)
    for (int c = from; c <= to; ++c) s += char(c);
  return s;
}

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// A line of a binary file as the line reader hands it over: every byte but the line
// ends, eight times over (2 032 bytes).
std::string BinaryLine() {
  std::string line;
  for (const char c : Bytes(0, 255, 8))
    if (c != '\n' && c != '\r') line += c;
  return line;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

TEST(QuoteLine, ShowsAtMostSixtyPrintableCharacters) {
  const std::string sixty(60, 'x');
  const struct {
    std::string line, shown;
  } cases[] = {
      {"", ""},
      {"00120 select A", "00120 select A"},
      {sixty, sixty},
      {sixty + "y", std::string(57, 'x') + "..."},
      // Control bytes (C0, DEL) become '?'; so does every byte of broken UTF-8.
      {"a\tb\x7f" "c", "a?b?c"},
      {"\xff\xfe" "A\xc3", "??A?"},
      {"\xc0\xaf\xed\xa0\x80", "?????"},  // an overlong '/', a surrogate
      {"\xc2\x85", "??"},                  // a C1 control character
      // Characters, not bytes, are counted, and a character is never cut in two.
      {"Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x9b\xab", "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x9b\xab"},
      {Repeat("\xc3\xa9", 60), Repeat("\xc3\xa9", 60)},
      {Repeat("\xc3\xa9", 61), Repeat("\xc3\xa9", 57) + "..."},
      // The long binary line: 30 control bytes, then ' ' to ':', then "...".
      {BinaryLine(), std::string(30, '?') + Bytes(' ', ':', 1) + "..."},
      {Bytes(0x80, 0xff, 4), std::string(57, '?') + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(QuoteLine(c.line), c.shown);
  }
}

class QuotingReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::SetMessageHandler([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override {
    Platform::SetMessageHandler(nullptr);
    SetSettingsPath("./Tarmivo.ini");
  }
  // Every line of the message no longer than its label and sixty characters.
  static void ExpectNarrow(const std::string& message, size_t label) {
    for (const std::string& line : Lines(message)) EXPECT_LE(line.size(), label + MaxQuotedChars) << line;
  }
  std::vector<std::string> messages_;
};

TEST_F(QuotingReaders, ReplayLogWithALongBinaryLine) {
  // As the first line: no start line.
  TLogForm form;
  form.LogSource = "binary.txt";
  form.Memo = {BinaryLine()};
  EXPECT_FALSE(form.ReplayStep(nullptr, 0));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "No start line\nbinary.txt, line 1: " + std::string(30, '?') + Bytes(' ', ':', 1) + "...");

  // As a command: the command word and the line, both quoted.
  const std::string junk = Bytes(0x80, 0xff, 4);  // no blank in it
  form.Memo = {"Start time:66000 map:Atlanta", "00000 " + junk};
  ASSERT_TRUE(form.ReplayStep(nullptr, 0));
  std::unique_ptr<TRadar> radar = CreateMapByName(form.LogMapName);
  ASSERT_TRUE(radar);
  messages_.clear();
  EXPECT_FALSE(form.ReplayStep(radar.get(), 0));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "invalid command " + std::string(57, '?') + "...\nbinary.txt, line 2: 00000 " +
                              std::string(51, '?') + "...");
  ExpectNarrow(messages_[0], std::string("binary.txt, line 2: ").size());

  // A stamp that is no number.
  form.Memo = {"Start time:66000 map:Atlanta", junk + " up"};
  ASSERT_TRUE(form.ReplayStep(nullptr, 0));
  messages_.clear();
  EXPECT_FALSE(form.ReplayStep(radar.get(), 0));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Lines(messages_[0])[0], "'" + std::string(57, '?') + "...' is not a valid integer value");
}

TEST_F(QuotingReaders, SettingsLineWithALongBinaryValue) {
  char folder[] = "/tmp/tarmivo-quote-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string ini = std::string(folder) + "/Tarmivo.ini";
  SetSettingsPath(ini);
  std::ofstream(ini, std::ios::binary) << "[Main]\r\nColorScheme=Night\r\n[Night]\r\nClock=" << Bytes(0x80, 0xff, 4)
                                       << "\r\n";
  LoadColourScheme();
  const std::string message = TakeSettingsMessage();
  EXPECT_NE(message.find("line 4: Clock=" + std::string(57, '?') + "... is not a colour"), std::string::npos)
      << message;
  std::filesystem::remove_all(folder);
}
