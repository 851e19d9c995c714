// The map file reader and checker. The input is a map file as a player might have
// written or damaged it. A map the checker passes is built and flown for a while with
// traffic drawn from its flight plans, and writing it out must read back as itself;
// a map it refuses must say why, at a line of the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzFiles.h"
#include "platform/Platform.h"
#include "sim/MapFile.h"
#include "sim/Radar.h"

using fuzzfiles::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzfiles::g_target = "fuzz_map";
  Platform::SetMessageHandler([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TMapReading reading = MapFile::Read(text);
  if (!reading.Playable()) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    for (const TMapProblem& p : reading.Problems) {
      Check(p.Line >= 1 && p.Line <= lines, "a problem's line is in the file");
      Check(!p.Text.empty() && p.Text.size() < 400, "a problem is said in a sentence");
    }
    return 0;
  }
  const std::string written = MapFile::Write(reading.Map);
  const TMapReading again = MapFile::Read(written);
  Check(again.Playable(), "a written map is playable");
  Check(MapFile::Write(again.Map) == written, "round trip");

  auto map = std::make_shared<const TMapData>(reading.Map);
  std::unique_ptr<TRadar> radar = TFileMap::Create(map);
  radar->Random().Seed(size);
  radar->SpawnWeather();
  radar->StartStorm(size);
  for (int tick = 0; tick < 300; ++tick) {
    if (tick % 20 == 0) radar->SpawnRandomAirplane(tick);
    radar->Tick();
  }
  TBitmap canvas(650, 560);
  radar->Draw(0, 0, canvas);
  return 0;
}
