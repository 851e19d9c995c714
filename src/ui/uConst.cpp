/*
 * Holds the colours as global variables, one for each role, and fills them from a built-in scheme
 * or from the settings file. One macro list yields both the variables and the Roles table that
 * points at them, so setting, saving and loading a scheme are loops over Roles. InitColourScheme
 * ties these together: it writes a default file if there is none, then loads. SetSettingsPath has
 * to come before it for another file to be used.
 */
#include "ui/uConst.h"

#include <cstdio>
#include "platform/Files.h"

#include "platform/IniFile.h"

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

#define TARMIVO_DEFINE_ROLE(name, c64, atari) TColor name = c64;
TARMIVO_COLOUR_ROLES(TARMIVO_DEFINE_ROLE)
#undef TARMIVO_DEFINE_ROLE

namespace {

// The role's identifier becomes its settings key: Clock gives {"Clock", &Clock, 0xAF6DF,
// 0x4EB8FF}. Renaming a role therefore renames its key in the file too.
#define TARMIVO_ROLE_ENTRY(name, c64, atari) {#name, &name, c64, atari},
const TColourRole Roles[] = {TARMIVO_COLOUR_ROLES(TARMIVO_ROLE_ENTRY)};
#undef TARMIVO_ROLE_ENTRY
static_assert(sizeof(Roles) / sizeof(Roles[0]) == ColourRoleCount, "forty colour roles");

// A local static is built on first use, so the path can be read or set even while other globals
// are being initialised.
std::string& PathStorage() {
  static std::string path = "./Tarmivo.ini";
  return path;
}

bool SettingsFileExists() {
  return Platform::FileExists(PathStorage());
}

// Gives "$" and upper-case hex without leading zeros: 0xAF6DF becomes "$AF6DF" and 0 becomes "$0".
std::string HexText(TColor value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%X", unsigned(value));
  return buf;
}

// Saves what the roles hold at this moment, so the wanted scheme must be set first.
void WriteScheme(TIniFile& ini, const std::string& section) {
  for (const TColourRole& role : Roles) ini.WriteString(section, role.Key, HexText(*role.Value));
}

}  // namespace

const TColourRole* ColourRoles() { return Roles; }

const std::string& SettingsPath() { return PathStorage(); }
void SetSettingsPath(const std::string& path) { PathStorage() = path; }

void SetC64Colours() {
  ColourSchemeName = "C64";
  for (const TColourRole& role : Roles) *role.Value = role.C64;
}

void SetAtariColours() {
  ColourSchemeName = "ATARI";
  for (const TColourRole& role : Roles) *role.Value = role.Atari;
}

// Both schemes pass through the live roles, which are left on Atari; InitColourScheme loads right
// afterwards.
void WriteDefaultSettings() {
  TIniFile ini;
  ini.WriteString("Main", "ColorScheme", "C64");
  SetC64Colours();
  WriteScheme(ini, "C64");
  SetAtariColours();
  WriteScheme(ini, "Atari");
  ini.SaveToFile(PathStorage());
}

void LoadColourScheme() {
  if (!SettingsFileExists()) return;
  const TIniFile ini(PathStorage());
  const std::string scheme = ini.ReadString("Main", "ColorScheme", "");
  // Just two names are kept: the colours of another section do load below, but under the name C64.
  ColourSchemeName = scheme == "ATARI" ? "ATARI" : "C64";
  if (scheme.empty() || !ini.SectionExists(scheme)) {
    SetC64Colours();
    return;
  }
  // A key missing from the section turns its role black rather than back into a
  // built-in colour: the section is the whole scheme.
  for (const TColourRole& role : Roles) *role.Value = TColor(ini.ReadInteger(scheme, role.Key, 0));
}

void InitColourScheme() {
  try {
    if (!SettingsFileExists()) WriteDefaultSettings();
    LoadColourScheme();
  } catch (...) {
    // A failure can come midway, for instance in saving while the roles hold Atari, so the roles
    // and the name are set again.
    SetC64Colours();
  }
}
