#pragma once
// The colour roles: every colour the game draws with, except a few fixed ones, is one
// of these process-wide values (0x00BBGGRR). Two built-in schemes fill them, "C64"
// (the default) and "ATARI"; the settings file "Tarmivo.ini" in the current folder
// picks a scheme and can override every role. They are loaded once at start-up, before
// any window exists, and only read afterwards.
#include <cstddef>
#include <string>

#include "base/Bitmap.h"

// "C64" or "ATARI"; the main window picks its title picture by it.
extern std::string ColourSchemeName;

// The roles, in the order the settings file lists them; each name is its settings key.
// In a namespace of their own: several share their names with members (an
// aircraft's Selected, the radar's Issue).
namespace Colour {
extern TColor ExitName;
extern TColor AirplaneID;
extern TColor Yellow;
extern TColor Clock;
extern TColor ClockBackground;
extern TColor MainMenuBackground;
extern TColor ScoreBackground;
extern TColor ScoreLow;
extern TColor ScoreHigh;
extern TColor RouteDot;
extern TColor AirportName;
extern TColor AirportLandDot;
extern TColor AirportDepartDot;
extern TColor AirportRunway;
extern TColor MountainWhite;
extern TColor MountainGrey;
extern TColor MountainBrown;
extern TColor IssueSelect;
extern TColor Issue;
extern TColor RadarBackground;
extern TColor StatusBackground;
extern TColor StatusStaticText;
extern TColor RadarDot;
extern TColor WeatherLightning;
extern TColor WeatherBlack;
extern TColor Weather1;
extern TColor Weather2;
extern TColor VorTower;
extern TColor VorBlink;
extern TColor HeightBarWhite;
extern TColor HeightBarGray;
extern TColor Selected;
extern TColor AirplaneWhite;
extern TColor AirplaneGray;
extern TColor AlertConflict;
extern TColor AlertCrash;
extern TColor AirplaneSpawning;
extern TColor RadarDishColor;
extern TColor WhiteHouse;
extern TColor Capitol;
}  // namespace Colour

// One role with its settings key and the two built-in values.
struct TColourRole {
  const char* Key;
  TColor* Value;
  TColor C64;
  TColor Atari;
};
constexpr std::size_t ColourRoleCount = 40;
// The forty roles in the settings file's order.
const TColourRole* ColourRoles();

// The settings file; "./Tarmivo.ini" unless a test points it elsewhere.
const std::string& SettingsPath();
void SetSettingsPath(const std::string& path);
// [Main] Volume=Game in the settings file (as last loaded): the volume keys change the
// game's own volume and the desktop's mixer is left alone. The file written on first
// start does not hold the key; a player adds it.
bool GameVolumeAsked();
// [Main] Rumble=0 (as last loaded) turns a gamepad's rumble off; without the key, or
// with any other value, pads rumble. Like Volume, the key is the player's to add.
bool RumbleWanted();
// Spoken clearances, from [Main]: Voice=0 turns them off; TalkKey names the push-to-talk
// key (held here by SDL's own name, TalkKey.h: "Tab" unless the file names another key
// that the game does not play with); OpenMic=1 listens without the key, a sentence
// starting and ending where the voice does.
struct TVoiceSettings {
  bool Enabled = true;
  std::string TalkKey = "Tab";
  bool OpenMic = false;
};
const TVoiceSettings& VoiceSettings();

void SetC64Colours();
void SetAtariColours();
// Writes the settings file with both built-in schemes, replacing any file there. Leaves
// the ATARI values in the roles. Throws std::runtime_error when the file cannot be
// written; the old file, if any, is then left as it was.
void WriteDefaultSettings();
// Reads the scheme that the settings file names; does nothing without a file.
void LoadColourScheme();
// The start-up rule: load the file, or write it with the defaults first when it is
// missing; if anything fails, the C64 colours, silently.
void InitColourScheme();
// What was wrong with the settings file at the last load (the first problem, with its
// line, and what the game did about it), as one line, or empty; taken once. The
// program prints it on standard error at start; the game goes on with its fallback
// colours and shows no message box.
std::string TakeSettingsMessage();
