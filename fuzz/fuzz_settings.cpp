// The settings file reader. The input is a Tarmivo.ini as a player might have edited
// or damaged it: the game reads its colour scheme from it as at start-up. The same
// bytes also go through the INI parser directly, whose output must read back as
// itself, and through the career file reader, which shares the parser.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzFiles.h"
#include "game/Game.h"
#include "base/IniFile.h"
#include "platform/Platform.h"
#include "ui/Colours.h"

namespace {

using fuzzfiles::Check;
using fuzzfiles::g_folder;
using fuzzfiles::RemoveFolder;
using fuzzfiles::WriteFile;
int g_messages = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/dev/shm/tarmivo-fuzz-settings-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  g_folder = folder;
  fuzzfiles::g_target = "fuzz_settings";
  std::atexit(RemoveFolder);
  SetSettingsPath(g_folder + "/Tarmivo.ini");
  Platform::SetMessageHandler([](const std::string&) { ++g_messages; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The colour scheme, as at start-up.
  WriteFile(SettingsPath(), data, size);
  LoadColourScheme();
  Check(ColourSchemeName == "C64" || ColourSchemeName == "ATARI", "scheme name");
  for (std::size_t i = 0; i < ColourRoleCount; ++i) Check(*ColourRoles()[i].Value <= 0xFFFFFFu, "colour range");
  const std::string message = TakeSettingsMessage();
  Check(TakeSettingsMessage().empty(), "the message is taken once");
  Check(message.size() < 1000, "message length");

  // The parser: whatever it made of the input, writing that out reads back the same.
  TIniFile ini;
  ini.LoadFromText(text);
  const std::string written = ini.ToText();
  TIniFile again;
  again.LoadFromText(written);
  Check(again.ToText() == written, "round trip");
  std::int32_t number = 0;
  TIniFile::ParseInteger(text.substr(0, 64), number);

  // The career file sits beside the settings file.
  WriteFile(TGame::CareerPath(), data, size);
  // One game for the whole run, back in the main menu after each file.
  static TGame game(nullptr, nullptr);
  g_messages = 0;
  try {
    if (game.State() == gsTitle) game.Confirm();
    game.KeyPress('L');
    Check(g_messages <= 1, "one message for a career file");
    Check(game.State() == gsMainMenu || game.State() == gsJobOffers, "career state");
    if (game.State() == gsJobOffers) game.Cancel();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz_settings: the career file raised %s\n", e.what());
    std::abort();
  }
  return 0;
}
