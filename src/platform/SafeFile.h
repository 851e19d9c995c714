#pragma once
// Writing files that must never replace or half-write another: the saved replays.
#include <functional>
#include <string>

namespace Platform {

// Creates the folder and any missing parents. Throws std::runtime_error with the
// reason when that fails or when something that is not a folder stands in the way.
void CreateFolders(const std::string& folder);

// Writes the content into the folder under the first of nameFor(0), nameFor(1), ...
// that does not exist yet and returns the full path. An existing file is never
// replaced, and no partly written file ever stands under a final name: the content
// goes to a hidden temporary file in the same folder first, which is then linked to
// the free name. Throws std::runtime_error with the reason when the folder cannot be
// written (the temporary file is removed again).
std::string WriteNewFile(const std::string& folder, const std::function<std::string(int)>& nameFor,
                         const std::string& content);

}  // namespace Platform
