/*
 * Holds the process-wide colour roles and the player's settings, and moves them between memory and
 * an ini file. One macro list yields both the role variables and the table that ties them to their
 * settings keys and built-in values; schemes are applied, written and read by walking that table.
 * At start-up InitColourScheme writes a default file if none exists and then loads it, which also
 * sets the volume, rumble and voice settings. Problems met while loading wait as one line until
 * TakeSettingsMessage collects them. Another path has to be set before the load.
 */
#include "ui/Colours.h"

#include <cctype>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "platform/Files.h"
#include "base/IniFile.h"
#include "base/Quote.h"
#include "platform/SafeFile.h"
#include "platform/DataFiles.h"
#include "ui/TalkKey.h"

// name, C64 value, ATARI value; the order is the settings file's.
#define TARMIVO_COLOUR_ROLES(X)              \
  X(ExitName, 0x0, 0x0)                      \
  X(AirplaneID, 0xFFFFFF, 0xFFFFFF)          \
  X(Yellow, 0xAF6DF, 0x4EB8FF)               \
  X(Clock, 0xAF6DF, 0x4EB8FF)                \
  X(ClockBackground, 0xAE1B21, 0xFF4A00)     \
  X(MainMenuBackground, 0x6F7470, 0x6F7470)  \
  X(ScoreBackground, 0x6F7470, 0x6F7470)     \
  X(ScoreLow, 0xAA0000, 0xAA0000)            \
  X(ScoreHigh, 0xFFFFFF, 0xFFFFFF)           \
  X(RouteDot, 0xAF6DF, 0xFFFFFF)             \
  X(AirportName, 0x0, 0x0)                   \
  X(AirportLandDot, 0xFF00, 0xFF00)          \
  X(AirportDepartDot, 0xFF, 0xFF)            \
  X(AirportRunway, 0xAF6DF, 0x0)             \
  X(MountainWhite, 0xFFFFFF, 0xFFFFFF)       \
  X(MountainGrey, 0x808080, 0x808080)        \
  X(MountainBrown, 0x70, 0x70)               \
  X(IssueSelect, 0xFFFFFF, 0xFFFFFF)         \
  X(Issue, 0xAF6DF, 0xFFFF)                  \
  X(RadarBackground, 0xAE1B21, 0xFFA055)     \
  X(StatusBackground, 0xE21AB4, 0xFF7F91)    \
  X(StatusStaticText, 0xFFFFFF, 0x4EB8FF)    \
  X(RadarDot, 0xE21AB4, 0x0)                 \
  X(WeatherLightning, 0xFFFF, 0xFFFF)        \
  X(WeatherBlack, 0x0, 0x0)                  \
  X(Weather1, 0x222222, 0x222222)            \
  X(Weather2, 0x707070, 0x707070)            \
  X(VorTower, 0xAF6DF, 0x4EB8FF)             \
  X(VorBlink, 0xAF6DF, 0xFFFF)               \
  X(HeightBarWhite, 0xFFFFFF, 0xFFFFFF)      \
  X(HeightBarGray, 0x0, 0x62C9)              \
  X(Selected, 0xFFFFFF, 0xFFFFFF)            \
  X(AirplaneWhite, 0xEEEEEE, 0xEEEEEE)       \
  X(AirplaneGray, 0x888888, 0x62C9)          \
  X(AlertConflict, 0xAF6DF, 0xFF0000)        \
  X(AlertCrash, 0xAF6DF, 0xFF)               \
  X(AirplaneSpawning, 0xA2A7A4, 0xA2A7A4)    \
  X(RadarDishColor, 0xC6E630, 0x0)           \
  X(WhiteHouse, 0xFFFFFF, 0xFFFFFF)          \
  X(Capitol, 0xFFFFFF, 0xFFFFFF)

// Until something is loaded the roles hold the default scheme.
std::string ColourSchemeName = "C64";

namespace Colour {
#define TARMIVO_DEFINE_ROLE(name, c64, atari) TColor name = c64;
TARMIVO_COLOUR_ROLES(TARMIVO_DEFINE_ROLE)
#undef TARMIVO_DEFINE_ROLE
}  // namespace Colour

namespace {

// The role's own name becomes its settings key, so renaming a role here renames the key too: a
// file with the old key then leaves that role black.
#define TARMIVO_ROLE_ENTRY(name, c64, atari) {#name, &Colour::name, c64, atari},
const TColourRole Roles[] = {TARMIVO_COLOUR_ROLES(TARMIVO_ROLE_ENTRY)};
#undef TARMIVO_ROLE_ENTRY
// ColourRoles hands out a bare pointer, so ColourRoleCount is the bound its callers have. Adding a
// role means raising that count and declaring the role in the header.
static_assert(sizeof(Roles) / sizeof(Roles[0]) == ColourRoleCount, "forty colour roles");

std::string& PathStorage() {
  static std::string path = "./Tarmivo.ini";
  return path;
}

bool& GameVolumeFlag() {
  static bool flag = false;
  return flag;
}

bool& RumbleFlag() {
  static bool flag = true;
  return flag;
}

TVoiceSettings& VoiceStorage() {
  static TVoiceSettings settings;
  return settings;
}

bool SettingsFileExists() {
  return Platform::FileExists(PathStorage());
}

// Gives upper-case hex without leading zeros: 0xAF6DF becomes "$AF6DF" and 0 becomes "$0". Eight
// digits, the sign and the terminator need 10 of the 16 bytes.
std::string HexText(TColor value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%X", unsigned(value));
  return buf;
}

// Writes what the roles hold at this moment, not a built-in column of the table, so the wanted
// scheme must be applied first.
void WriteScheme(TIniFile& ini, const std::string& section) {
  for (const TColourRole& role : Roles) ini.WriteString(section, role.Key, HexText(*role.Value));
}

// What is wrong with the file waits here for the program's start to print it, once.
std::string& PendingMessage() {
  static std::string message;
  return message;
}

// Collects what is wrong with the file; the player is told about the first problem
// and how many more there are.
class TSettingsReport {
 public:
  void Add(int line, const std::string& what) {
    if (count_++ == 0) first_ = line > 0 ? "line " + std::to_string(line) + ": " + what : what;
  }
  void Publish(const std::string& consequence) const {
    if (count_ == 0) return;
    std::string text = "Problem in the settings file " + Platform::RealPath(PathStorage()) + ", " + first_;
    if (!consequence.empty()) text += "; " + consequence;
    text += ".";
    // The first problem is already in the text, so three problems give "(2 more lines with
    // problems.)" and two give "(1 more line with problems.)".
    if (count_ > 1) text += " (" + std::to_string(count_ - 1) + " more line" + (count_ > 2 ? "s" : "") + " with problems.)";
    PendingMessage() = text;
  }

 private:
  int count_ = 0;
  std::string first_;
};

// The line (from 1) holding the first byte that no text file has, or 0.
int FirstBinaryLine(const std::string& text) {
  int line = 1;
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and fall below 0x20; as unsigned
    // values they pass, so UTF-8 text is accepted.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n') ++line;
    else if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) return line;
  }
  return 0;
}

}  // namespace

const TColourRole* ColourRoles() { return Roles; }

const std::string& SettingsPath() { return PathStorage(); }
bool GameVolumeAsked() { return GameVolumeFlag(); }

bool RumbleWanted() { return RumbleFlag(); }
const TVoiceSettings& VoiceSettings() { return VoiceStorage(); }
void SetSettingsPath(const std::string& path) { PathStorage() = path; }

void SetC64Colours() {
  ColourSchemeName = "C64";
  for (const TColourRole& role : Roles) *role.Value = role.C64;
}

void SetAtariColours() {
  ColourSchemeName = "ATARI";
  for (const TColourRole& role : Roles) *role.Value = role.Atari;
}

// Applying a scheme and writing it go in pairs. InitColourScheme loads the new file straight
// afterwards, and its ColorScheme=C64 puts the C64 values back into the roles.
void WriteDefaultSettings() {
  TIniFile ini;
  ini.WriteString("Main", "ColorScheme", "C64");
  SetC64Colours();
  WriteScheme(ini, "C64");
  SetAtariColours();
  WriteScheme(ini, "Atari");
  Platform::WriteIniFile(ini, PathStorage());
}

// Settings are replaced in stages: a file that is missing, unreadable or binary returns before the
// volume, rumble and voice settings are touched, so those keep their earlier values. A bad scheme
// name is found after them and costs just the colours.
void LoadColourScheme() {
  PendingMessage().clear();
  if (!SettingsFileExists()) return;
  TSettingsReport report;
  std::string text;
  try {
    // The full path: the file is looked for in the current folder, which the player
    // may not know.
    text = Platform::ReadFileAtMost(Platform::RealPath(PathStorage()), TIniFile::MaxFileBytes);
  } catch (const std::exception& e) {
    SetC64Colours();
    PendingMessage() = std::string("The settings were not read. ") + e.what() + ". The C64 colours are used.";
    return;
  }
  if (const int line = FirstBinaryLine(text)) {
    SetC64Colours();
    report.Add(line, "this is not a text file");
    report.Publish("the C64 colours are used");
    return;
  }
  TIniFile ini;
  ini.LoadFromText(text);
  std::string volume = ini.ReadString("Main", "Volume", "");
  for (char& c : volume) c = char(std::tolower(static_cast<unsigned char>(c)));
  GameVolumeFlag() = volume == "game";
  // Nothing but the exact text "0" turns rumble off; "no" or an empty value leaves it on. Voice
  // below follows the same rule, while OpenMic needs an exact "1" to turn on.
  RumbleFlag() = !ini.ValueExists("Main", "Rumble") || ini.ReadString("Main", "Rumble", "") != "0";
  TVoiceSettings& voice = VoiceStorage();
  voice.Enabled = !ini.ValueExists("Main", "Voice") || ini.ReadString("Main", "Voice", "") != "0";
  // The window and the page hold the key by SDL's own spelling of its name.
  voice.TalkKey = DefaultTalkKey().Name;
  std::string talkProblem;
  if (ini.ValueExists("Main", "TalkKey")) {
    const std::string named = ini.ReadString("Main", "TalkKey", "");
    const TKeyName* key = KeyNamed(named);
    if (!key) talkProblem = "TalkKey=" + QuoteLine(named) + " names no key";
    else if (key->Plays) talkProblem = "TalkKey=" + QuoteLine(named) + " is a key the game plays with";
    else voice.TalkKey = key->Name;
    // TalkKey still holds the default here, because the branch that changes it leaves talkProblem
    // empty. The message therefore names the key that really talks.
    if (!talkProblem.empty()) talkProblem += ", so " + voice.TalkKey + " talks";
  }
  // Said after the colours' problems, which decide the consequence the report ends with.
  auto reportTalkKey = [&] {
    if (!talkProblem.empty()) report.Add(ini.LineOf("Main", "TalkKey"), talkProblem);
  };
  voice.OpenMic = ini.ReadString("Main", "OpenMic", "") == "1";
  const std::string scheme = ini.ReadString("Main", "ColorScheme", "");
  // This name has two possible values, so a section under a name of the player's own gives "C64"
  // here, although its colours are still read from that section below.
  ColourSchemeName = scheme == "ATARI" ? "ATARI" : "C64";
  if (scheme.empty() || !ini.SectionExists(scheme)) {
    SetC64Colours();
    const int line = ini.LineOf("Main", "ColorScheme");
    if (line == 0) report.Add(0, "[Main] has no ColorScheme");
    else if (scheme.empty()) report.Add(line, "ColorScheme is empty");
    else report.Add(line, "ColorScheme=" + QuoteLine(scheme) + " names no section of colours");
    reportTalkKey();
    report.Publish("the C64 colours are used");
    return;
  }
  // A key missing from the section turns its role black rather than back into a
  // built-in colour: the section is the whole scheme.
  for (const TColourRole& role : Roles) {
    const std::string value = ini.ReadString(scheme, role.Key, "");
    std::int32_t number = 0;
    // A missing key gives black without a report, while a value that is present but cannot be
    // parsed gives black and is reported with its line.
    if (!ini.ValueExists(scheme, role.Key)) {
      *role.Value = 0;
    } else if (!TIniFile::ParseInteger(value, number)) {
      *role.Value = 0;
      report.Add(ini.LineOf(scheme, role.Key), std::string(role.Key) + "=" + QuoteLine(value) +
                                                   " is not a colour ($BBGGRR or a whole number), so it is black");
    } else if (std::uint32_t(number) > 0xFFFFFFu) {
      // Only the low 24 bits are a colour; the top byte would only confuse the picture.
      *role.Value = TColor(std::uint32_t(number) & 0xFFFFFFu);
      // The role is already masked here, so the message shows the colour in use: $12345678 is
      // reported as $345678.
      report.Add(ini.LineOf(scheme, role.Key),
                 std::string(role.Key) + "=" + QuoteLine(value) + " is beyond the largest colour $FFFFFF, so it is " +
                     HexText(*role.Value));
    } else {
      *role.Value = TColor(number);
    }
  }
  reportTalkKey();
  report.Publish("");
}

std::string TakeSettingsMessage() {
  std::string message;
  // The swap empties the stored message as it hands it over, so a second call returns an empty
  // string until another load finds a problem.
  message.swap(PendingMessage());
  return message;
}

void InitColourScheme() {
  // WriteDefaultSettings can throw before LoadColourScheme gets to its own clearing, and an older
  // message would then survive.
  PendingMessage().clear();
  try {
    if (!SettingsFileExists()) WriteDefaultSettings();
    LoadColourScheme();
  } catch (...) {
    // A failed write leaves the ATARI values and name in place, so both are set back here.
    SetC64Colours();
  }
}
