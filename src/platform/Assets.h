#pragma once
// Where the game's recordings and artwork are: next to the program (a copy that
// carries its assets), in ../share/tarmivo/assets beside the program's folder (an
// installed copy), or in the source tree the program was built from.
#include <string>
#include <vector>

namespace Platform {

// The folders searched, in order.
std::vector<std::string> AssetFolderCandidates();
// The first candidate that exists as a folder; empty when none does (the game then
// runs without its recordings and artwork).
std::string FindAssetFolder();

}  // namespace Platform
