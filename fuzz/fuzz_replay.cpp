// The replay log reader. The input is a replay file as a player might pick it from
// disk. Every line is first read through as the reader reads a line before it
// carries it out (its stamp, its order, its command in full), without a radar. A
// log read whole this way is then opened as the player opens one: a session loads
// it through the main menu's R, builds the map its start line names (any of the
// six) and replays its first ten seconds as the window would; after them the clock
// jumps from one line's stamp to the next instead of ticking there, so every line
// of a long log is carried out at the cost of its own work, not of the shift around
// it (a whole shift played per input left the fuzzer 17 inputs a second; the golden
// replays, the soak and the report's tests play whole shifts). The scope is painted
// at the end. A damaged file is explained by one message box at most.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Session.h"
#include "game/Game.h"
#include "base/Bitmap.h"
#include "platform/Platform.h"
#include "platform/silent/SilentAudio.h"
#include "replay/ShiftLog.h"
#include "sim/Radar.h"

namespace {

// Ticks played one by one before the clock starts to jump.
constexpr int PlayedTicks = 100;

std::string g_folder;
std::string g_file;
int g_messages = 0;
TSession* g_session = nullptr;

void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}

// Every line read in its turn without a radar. The game is given only a log read
// whole this way: the radar it makes (the map's building and two pictures of a
// megabyte) is most of an input's time, and a damaged line is damaged on any radar.
bool ReadsWhole(TLogForm& form) {
  std::size_t count = form.Memo.size();
  while (count > 0 && form.Memo[count - 1].find_first_not_of(" \t") == std::string::npos) --count;
  long long last = 0;
  for (std::size_t i = 1; i < count; ++i) {
    const std::string& line = form.Memo[i];
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos || blank == 0) return false;
    char* end = nullptr;
    const long long stamp = std::strtoll(line.c_str(), &end, 10);
    if (end != line.c_str() + blank || stamp < last || stamp > INT32_MAX) return false;
    last = stamp;
    try {
      form.ExecuteLogLine(nullptr, line.substr(blank + 1));
    } catch (const std::exception&) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/dev/shm/tarmivo-fuzz-replay-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  g_folder = folder;
  g_file = g_folder + "/input.txt";
  std::atexit(RemoveFolder);
  // The program folder is searched for assets first. Without recordings in it the
  // radio phrases are still put together word by word, only from silent words:
  // copying seconds of samples for every read-back would cost more than the rest
  // of an input together.
  std::filesystem::create_directories(g_folder + "/assets");
  Platform::SetProgramFolder(g_folder);
  // One session for the whole run, as a player loads one file after another; every
  // file gets a radar of its own.
  TSessionOptions options;
  options.Seed = 1;
  options.Journal = false;
  options.Voice = false;  // a replay never speaks; no speech model in the fuzzer
  TPlatformServices services;
  services.ShowMessage = [](const std::string&) { ++g_messages; };
  services.Audio = std::make_unique<TSilentAudioBackend>();
  g_session = new TSession(options, std::move(services));
  g_session->Activate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(g_file.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  g_messages = 0;
  {
    TLogForm form;
    try {
      form.LoadFile(g_file);
    } catch (const std::exception&) {
      return 0;  // too large or unreadable: refused whole, as the picker refuses it
    }
    if (!form.ReplayStep(nullptr, 0) || !ReadsWhole(form)) return 0;
  }
  if (g_messages != 0) std::abort();

  // Each input starts and ends in the main menu.
  TSession& session = *g_session;
  TGame& game = session.Game();
  static TCanvas canvas(TSession::ClientWidth, TSession::ClientHeight);
  if (game.State() == gsTitle) session.Key(VK_RETURN);
  if (game.State() != gsMainMenu) std::abort();
  session.Char('R', false);
  game.AnswerPicker(g_file);
  for (int tick = 0; tick < PlayedTicks && game.State() == gsDiskReplay; ++tick) session.TimerEvent();
  if (game.State() == gsDiskReplay && game.GetRadar()) {
    TLogForm& log = session.Log();
    TRadar& radar = *game.GetRadar();
    std::int32_t tick = radar.TicksPlayed;
    while (!log.ReplayFailed && std::size_t(log.ReplayLineIndex) < log.Memo.size()) {
      // Straight to the next line's stamp, which the reader has found later than
      // this tick; one tick on where it cannot tell, and the reader says why.
      const long long stamp = std::strtoll(log.Memo[std::size_t(log.ReplayLineIndex)].c_str(), nullptr, 10);
      tick = stamp > tick && stamp <= INT32_MAX ? std::int32_t(stamp) : tick + 1;
      if (!log.ReplayStep(&radar, tick)) break;
    }
  }
  session.Paint(canvas);
  if (game.State() == gsDiskReplay) session.Key(VK_ESCAPE);
  TakeStartedSounds();
  // A file is explained once: a message every tick would be a fault of its own.
  if (g_messages > 1) {
    std::fprintf(stderr, "fuzz_replay: %d messages for one file\n", g_messages);
    std::abort();
  }
  return 0;
}
