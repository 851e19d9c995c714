// The replay log reader. The input is a replay file as a player might pick it from
// disk: a session loads it through the main menu's R, builds the map its start line
// names (any of the six) and replays its first minute, painting as it goes, as the
// window would. A message box may appear at most once per damaged file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Session.h"
#include "game/Game.h"
#include "base/Bitmap.h"
#include "platform/Platform.h"
#include "platform/silent/SilentAudio.h"

namespace {

// An input plays a minute of its shift and no more. The reader's faults are in the
// lines, not in how long they run: a whole shift (9001 ticks) per input left the
// fuzzer 17 inputs a second, and the mutations move the stamps of any line into the
// first minute. Long shifts are played whole by the golden replays, the soak and
// the report's tests.
constexpr int MaxTicks = 600;
// A paint every so many ticks (and at the end) draws whatever the log put on the
// scope without making the paint the whole cost of an execution.
constexpr int PaintEvery = 150;

std::string g_folder;
std::string g_file;
int g_messages = 0;

void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}

TSession* g_session = nullptr;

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

  // Each input starts and ends in the main menu.
  TSession& session = *g_session;
  TGame& game = session.Game();
  static TCanvas canvas(TSession::ClientWidth, TSession::ClientHeight);
  g_messages = 0;
  if (game.State() == gsTitle) session.Key(VK_RETURN);
  if (game.State() != gsMainMenu) std::abort();
  session.Char('R', false);
  game.AnswerPicker(g_file);
  for (int tick = 0; tick < MaxTicks && game.State() == gsDiskReplay; ++tick) {
    session.TimerEvent();
    if (tick % PaintEvery == 0) session.Paint(canvas);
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
