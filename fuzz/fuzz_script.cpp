// The headless script reader. The input is a driver script; it runs the real game
// from the title screen. Each input is held to a few dozen ticks, screenshot lines
// are left out (they would write files wherever the input says) and the program's
// folder, where replays are saved, is a folder of the fuzzer's own.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "frontend/headless/ScriptDriver.h"
#include "platform/Platform.h"
#include "ui/Colours.h"

namespace {

// Six seconds of game time are enough for the opening traffic to answer commands
// and keep an input far below a second; long runs (the demo after a minute's
// idling, whole shifts) are the replay fuzzer's and the end-to-end tests' ground.
constexpr unsigned long long MaxTicks = 60;
// A paint is most of an event's cost. Every fifth due repaint (and the first, at
// start-up) still draws whatever screen an input stays on for a few events.
constexpr unsigned PaintEvery = 5;

std::string g_folder;

void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}

bool IsScreenshot(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  return first != std::string::npos && line.compare(first, 10, "screenshot") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/dev/shm/tarmivo-fuzz-script-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  g_folder = folder;
  std::atexit(RemoveFolder);
  if (chdir(g_folder.c_str()) != 0) std::abort();
  // The program folder is searched for assets first. Without recordings in it every
  // run skips loading five dozen of them: the phrases are still built, only silent.
  // The demo log comes along if there is one.
  std::filesystem::create_directories(g_folder + "/assets");
  std::error_code ec;
  std::filesystem::copy_file(std::string(TARMIVO_SOURCE_ASSETS) + "/demo.txt", g_folder + "/assets/demo.txt", ec);
  Platform::SetProgramFolder(g_folder);
  SetSettingsPath(g_folder + "/Tarmivo.ini");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string script;
  for (std::string line; std::getline(in, line);)
    if (!IsScreenshot(line)) script += line + "\n";
  std::istringstream lines(script);
  std::ostringstream out, err;
  THeadlessOptions options;
  options.seed = 1;
  options.maxTicks = MaxTicks;
  options.paintEvery = PaintEvery;
  // The fuzzer finds the word `voice` soon; loading the speech model (25 MB) for
  // every input would take most of a second each.
  options.voice = false;
  RunHeadless(lines, out, err, options);
  // Saved replays and careers would pile up over a million runs.
  std::error_code ec;
  std::filesystem::remove_all(g_folder + "/Replays", ec);
  std::filesystem::remove(g_folder + "/Tarmivo.career", ec);
  return 0;
}
