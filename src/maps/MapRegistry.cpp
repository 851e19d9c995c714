/*
 * Turns a map's name into a new radar through a table of factory functions.
 */
#include "maps/MapRegistry.h"

#include "maps/uAtlanta.h"
#include "radar/Radar.h"

namespace {

struct TMapEntry {
  const char* Name;
  std::unique_ptr<TRadar> (*Create)();
};

// One line per map class.
const TMapEntry MapEntries[] = {
    {"Atlanta", &TRadar::CreateMap<TAtlanta>},
};

}  // namespace

std::unique_ptr<TRadar> CreateMapByName(const std::string& mapName) {
  // The spelling must match exactly, case included; an unknown name gives nullptr.
  for (const TMapEntry& e : MapEntries)
    if (mapName == e.Name) return e.Create();
  return nullptr;
}
