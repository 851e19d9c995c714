#pragma once
// Maps as text files that players write: the reader with its checks, the writer, and
// TFileMap, the map class that builds a radar from what was read. docs/maps.md
// describes the format for map makers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Location.h"
#include "sim/Radar.h"

// What a map file says, in the order the radar is built from it. Every item keeps the
// line it came from, so that a problem found later can point at it.
struct TMapData {
  struct TFix {
    std::string Code;
    TLocation Cell;
    int Line = 0;
  };
  struct TAirportRow {
    std::string Kind, Code;
    TLocation Approach, Runway, Vor;
    int Line = 0;
  };
  struct TPlan {
    std::string Code;
    int Heading = 0, Hold = 0, HoldDirection = 0;
    int Line = 0;
  };
  struct TMountainRow {
    TLocation Cell;
    int Line = 0;
  };
  // Landmarks stand between grid points: their position is kept in tenths of a cell,
  // which every cell size of the scope turns into whole pixels.
  struct TLandmark {
    std::string Kind;
    std::int32_t X10 = 0, Y10 = 0;
    int Line = 0;
  };
  struct TRoute {
    TLocation From, To;
    int Line = 0;
  };

  std::string Name;
  int NameLine = 0;
  std::vector<std::string> Levels;
  std::vector<TMountainRow> Mountains;
  std::vector<TFix> Fixes;
  std::vector<TAirportRow> Airports;
  std::vector<TPlan> Plans;
  std::vector<TLandmark> Landmarks;
  std::vector<TRoute> Routes;
};

struct TMapProblem {
  int Line = 0;
  std::string Text;
};

struct TMapReading {
  TMapData Map;
  std::vector<TMapProblem> Problems;  // in line order; none when the map is playable
  bool Playable() const { return Problems.empty(); }
};

namespace MapFile {

// Far above any map a person writes (the six built-in maps are under 2 KiB each).
constexpr std::size_t MaxBytes = 64u << 10;
constexpr const char* Extension = ".map";

// The job levels a map may offer, as the job offers name them.
extern const char* const LevelNames[5];

// Reads and checks a map's text; never throws.
TMapReading Read(const std::string& text);
// The same for a file: a file that cannot be read, or is too large, is one problem.
TMapReading ReadFile(const std::string& path);
// The problems as a map maker reads them, one "FILE:LINE: text" a line.
std::string FormatProblems(const std::string& source, const TMapReading& reading);

// The text of a map, as --export-map writes it and Read reads it back.
std::string Write(const TMapData& map);
// What a built radar holds, as map data: the object list in order, its flight plans,
// and the route lines and job levels given (a radar does not keep those).
TMapData Describe(const TRadar& radar, std::vector<TMapData::TRoute> routes, std::vector<std::string> levels);

// The playable map files in a folder, sorted by file name, with the map each names.
struct TListed {
  std::string Path, Name;
};
std::vector<TListed> ListFolder(const std::string& folder);
// The playable map of that name from the first of the folders that has one; none
// when no folder has it.
std::unique_ptr<TRadar> CreateNamed(const std::string& name, const std::vector<std::string>& folders);

}  // namespace MapFile

// A map built from a map file. Like the built-in maps it only fills BuildMap and
// DrawRoutes; the data it reads from is the file's, shared and never changed.
class TFileMap : public TRadar {
 public:
  static std::unique_ptr<TRadar> Create(std::shared_ptr<const TMapData> map);
  void DrawRoutes() override;
  void BuildMap() override;

 private:
  explicit TFileMap(std::shared_ptr<const TMapData> map) : map_(std::move(map)) {}
  std::shared_ptr<const TMapData> map_;
};
