#include "sim/MapRegistry.h"

#include "sim/Atlanta.h"
#include "sim/Dallas.h"
#include "sim/Denver.h"
#include "sim/London.h"
#include "sim/NewYork.h"
#include "sim/Washington.h"
#include "sim/MapFile.h"
#include "sim/Radar.h"

namespace {

// A built map that keeps its route lines rather than drawing them, so that the map
// can be written out as a file.
template <class TMap>
class TRouteRecorder : public TMap {
 public:
  std::vector<TMapData::TRoute> Routes;
  void DrawRouteLine(TLocation from, TLocation to) override { Routes.push_back({from, to, 0}); }
};

template <class TMap>
TMapData DescribeMap(std::vector<std::string> levels) {
  TRouteRecorder<TMap> map;
  map.Construct();
  return MapFile::Describe(map, map.Routes, std::move(levels));
}

struct TMapEntry {
  const char* Name;
  std::unique_ptr<TRadar> (*Create)();
  TMapData (*Describe)(std::vector<std::string> levels);
  // The job levels the career offers on the map.
  std::vector<std::string> Levels;
};

const std::vector<std::string> AllLevels(std::begin(MapFile::LevelNames), std::end(MapFile::LevelNames));

// One line per map class.
const TMapEntry MapEntries[] = {
    {"Atlanta", &TRadar::CreateMap<TAtlanta>, &DescribeMap<TAtlanta>, AllLevels},
    {"Denver", &TRadar::CreateMap<TDenver>, &DescribeMap<TDenver>, AllLevels},
    {"Dallas", &TRadar::CreateMap<TDallas>, &DescribeMap<TDallas>, AllLevels},
    {"New York", &TRadar::CreateMap<TNewYork>, &DescribeMap<TNewYork>, AllLevels},
    {"Washington", &TRadar::CreateMap<TWashington>, &DescribeMap<TWashington>, AllLevels},
    // Played only from a replay that names it.
    {"London", &TRadar::CreateMap<TLondon>, &DescribeMap<TLondon>, {}},
};

}  // namespace

std::unique_ptr<TRadar> CreateMapByName(const std::string& mapName) {
  for (const TMapEntry& e : MapEntries)
    if (mapName == e.Name) return e.Create();
  return nullptr;
}

std::optional<TMapData> DescribeBuiltInMap(const std::string& mapName) {
  for (const TMapEntry& e : MapEntries)
    if (mapName == e.Name) return e.Describe(e.Levels);
  return std::nullopt;
}

std::vector<std::string> BuiltInMapNames() {
  std::vector<std::string> names;
  for (const TMapEntry& e : MapEntries) names.push_back(e.Name);
  return names;
}
