#pragma once
#include <memory>
#include <string>

class TRadar;

// Builds the map whose name is exactly the given one ("Atlanta", "Denver", "Dallas",
// "New York", "Washington", "London"); none for any other text.
std::unique_ptr<TRadar> CreateMapByName(const std::string& mapName);
