// The replay log reader. The input is a replay file as a player might pick it from
// disk, read as the game reads it: the start line, then the map it names (any of the
// six) with its storm, then every line carried out in its turn on that radar. The
// first ten seconds are played tick by tick as a replay plays them; after them the
// clock jumps from one line's stamp to the next instead of ticking there, so every
// line of a long log is read at the cost of its own work, not of the shift around
// it (a whole shift played per input left the fuzzer 17 inputs a second; the golden
// replays, the soak and the report's tests play whole shifts). A damaged file is
// explained by one message box at most.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "replay/ShiftLog.h"
#include "sim/MapRegistry.h"
#include "sim/Radar.h"

namespace {

// Ticks played one by one before the clock starts to jump.
constexpr std::int32_t PlayedTicks = 100;

std::string g_folder;
std::string g_file;
int g_messages = 0;

void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/dev/shm/tarmivo-fuzz-replay-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  g_folder = folder;
  g_file = g_folder + "/input.txt";
  std::atexit(RemoveFolder);
  Platform::SetMessageHandler([](const std::string&) { ++g_messages; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(g_file.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  g_messages = 0;
  TLogForm form;
  try {
    form.LoadFile(g_file);
  } catch (const std::exception&) {
    return 0;  // too large or unreadable: refused whole, as the picker refuses it
  }
  if (form.ReplayStep(nullptr, 0)) {
    if (std::unique_ptr<TRadar> radar = CreateMapByName(form.LogMapName)) {
      radar->Cues.Silent = true;
      radar->StartTimeOfDay = form.LogStartTime;
      bool more = form.ReplayStep(radar.get(), 0);
      radar->StartStorm(form.OpeningSeed());
      std::int32_t tick = 0;
      while (more && !form.ReplayFailed) {
        if (radar->TicksPlayed < PlayedTicks) {
          radar->Tick();
          tick = radar->TicksPlayed;
        } else {
          // Straight to the next line's stamp, which the reader has found later than
          // this tick; one tick on where it cannot tell, and the reader says why.
          const long long stamp = std::strtoll(form.Memo[std::size_t(form.ReplayLineIndex)].c_str(), nullptr, 10);
          tick = stamp > tick && stamp <= INT32_MAX ? std::int32_t(stamp) : tick + 1;
        }
        more = form.ReplayStep(radar.get(), tick);
      }
    }
  }
  // A file is explained once: a message for every line would be a fault of its own.
  if (g_messages > 1) {
    std::fprintf(stderr, "fuzz_replay: %d messages for one file\n", g_messages);
    std::abort();
  }
  return 0;
}
