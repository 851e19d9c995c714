// The career file reader. The input is a Tarmivo.career as a player might have edited
// or damaged it: the main menu's L loads it. A file the game refuses shows exactly one
// message and changes nothing. A file it takes gives a career inside the file's limits,
// with the salary of its rating and the job offers of its grade; that career then plays
// a clean shift, is evaluated (paid and promoted) and saved from the evaluation, and
// the saved file loads back as the career that was saved.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "FuzzFiles.h"
#include "game/Game.h"
#include "base/Bitmap.h"
#include "platform/Platform.h"
#include "sim/Radar.h"
#include "ui/Colours.h"

namespace {

using fuzzfiles::Check;
using fuzzfiles::g_folder;
using fuzzfiles::RemoveFolder;
using fuzzfiles::WriteFile;
int g_messages = 0;

struct TCareerValues {
  std::int32_t Rating, CareerTotal, Salary;
  bool operator==(const TCareerValues& o) const {
    return Rating == o.Rating && CareerTotal == o.CareerTotal && Salary == o.Salary;
  }
};

TCareerValues Values(const TGame& g) { return {g.Rating, g.CareerTotal, g.Salary}; }

// The limits the career file holds (the game's own, repeated here on purpose: a
// change to them should be a change to this check too).
constexpr std::int32_t MinRating = 7, MaxRating = 9999, MaxCareerTotal = 1000000000;

// Loads the career file from the main menu; true when the game took it.
bool Load(TGame& g) {
  Check(g.State() == gsMainMenu, "loading from the main menu");
  const TCareerValues before = Values(g);
  g_messages = 0;
  g.KeyPress('L');
  if (g.State() == gsMainMenu) {
    Check(g_messages == 1, "a refused career file shows one message");
    Check(Values(g) == before, "a refused career file changes nothing");
    return false;
  }
  Check(g.State() == gsJobOffers, "a career file leads to the job offers");
  Check(g_messages == 0, "a career that loads shows no message");
  Check(g.Rating >= MinRating && g.Rating <= MaxRating, "rating inside the file's limits");
  Check(g.CareerTotal >= 0 && g.CareerTotal <= MaxCareerTotal, "career total inside the file's limits");
  Check(g.Salary == (g.Rating - 5) * 6000, "the salary of the rating");
  Check(g.JobGrade == std::uint32_t(std::min(g.Rating, 13)), "the job grade of the rating");
  return true;
}

void Play(TGame& g, TBitmap& window) {
  // The job offers of the grade, the first one played and evaluated clean.
  g.Paint(10, 10, window);
  Check(!g.MenuLines.empty(), "every grade has an offer");
  g.Confirm();
  Check(g.State() == gsShift && g.GetRadar(), "the first offer starts a shift");
  const TCareerValues played = Values(g);
  g.SetState(gsShiftEnd);
  Check(g.Promoted && g.Rating == played.Rating + 1, "a clean shift promotes");
  Check(g.CareerTotal == played.CareerTotal + played.Salary / 10, "a shift pays a tenth of the salary");
  g.Confirm();
  Check(g.State() == gsEvaluation, "the evaluation follows");
  g.Paint(10, 10, window);

  // "2) save career", then "5) restart entire game" and L again.
  const TCareerValues saved{g.Rating, g.CareerTotal, (g.Rating - 5) * 6000};
  const bool fits = saved.Rating <= MaxRating && saved.CareerTotal <= MaxCareerTotal;
  g_messages = 0;
  g.MenuCursor = 1;
  g.Confirm();
  Check(g.State() == gsEvaluation, "saving keeps the evaluation");
  Check(g_messages == (fits ? 0 : 1), "a career beyond the file's limits is refused with one message");
  g.MenuCursor = 4;
  g.Confirm();
  Check(g.State() == gsMainMenu, "restart leads to the main menu");
  if (fits) {
    Check(Load(g), "a saved career loads");
    Check(Values(g) == saved, "a saved career loads as it was saved");
    g.Cancel();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/dev/shm/tarmivo-fuzz-career-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  g_folder = folder;
  fuzzfiles::g_target = "fuzz_career";
  std::atexit(RemoveFolder);
  SetSettingsPath(g_folder + "/Tarmivo.ini");
  Platform::SetMessageHandler([](const std::string&) { ++g_messages; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One game for the whole run, back in the main menu after each file.
  static TGame game(nullptr, nullptr);
  static TBitmap window(650, 560);
  try {
    if (game.State() == gsTitle) game.Confirm();
    WriteFile(TGame::CareerPath(), data, size);
    if (Load(game)) Play(game, window);
    if (game.State() == gsJobOffers) game.Cancel();
    Check(game.State() == gsMainMenu, "back in the main menu");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz_career: the career file raised %s\n", e.what());
    std::abort();
  }
  return 0;
}
