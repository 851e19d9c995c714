#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/MapFile.h"

class TRadar;
struct TMapData;

// Builds the map whose name is exactly the given one ("Atlanta", "Denver", "Dallas",
// "New York", "Washington", "London"); none for any other text.
std::unique_ptr<TRadar> CreateMapByName(const std::string& mapName);

// A built-in map's content as a map file gives it (--export-map); none for any other
// name.
std::optional<TMapData> DescribeBuiltInMap(const std::string& mapName);
// The six names, in the registry's order.
std::vector<std::string> BuiltInMapNames();
