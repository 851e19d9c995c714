#include "sim/MapRegistry.h"

#include "sim/Atlanta.h"
#include "sim/Dallas.h"
#include "sim/Denver.h"
#include "sim/London.h"
#include "sim/NewYork.h"
#include "sim/Washington.h"
#include "sim/Radar.h"

namespace {

struct TMapEntry {
  const char* Name;
  std::unique_ptr<TRadar> (*Create)();
};

// One line per map class.
const TMapEntry MapEntries[] = {
    {"Atlanta", &TRadar::CreateMap<TAtlanta>},
    {"Denver", &TRadar::CreateMap<TDenver>},
    {"Dallas", &TRadar::CreateMap<TDallas>},
    {"New York", &TRadar::CreateMap<TNewYork>},
    {"Washington", &TRadar::CreateMap<TWashington>},
    {"London", &TRadar::CreateMap<TLondon>},
};

}  // namespace

std::unique_ptr<TRadar> CreateMapByName(const std::string& mapName) {
  for (const TMapEntry& e : MapEntries)
    if (mapName == e.Name) return e.Create();
  return nullptr;
}
