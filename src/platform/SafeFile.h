#pragma once
// Files that must never be lost or left half-written: the saved replays and the
// settings file, and reading the files a player points the game at, which may be
// anything at all (a folder, a pipe, a device, a huge file).
#include <cstddef>
#include <functional>
#include <string>

namespace Platform {

// Creates the folder and any missing parents. Returns the outermost folder it made
// (empty when the folder was there already), for RemoveEmptyFolders. Throws
// std::runtime_error naming the folder and the reason when that fails or when
// something that is not a folder stands in the way.
std::string CreateFolders(const std::string& folder);

// Removes the folder and its parents up to outermost, as CreateFolders returned it,
// each only while it is empty: the folders a game made for a file it has removed
// again, and nothing that holds anything. Stops at the first it cannot remove, and
// does nothing when outermost is not the folder or one of its parents.
void RemoveEmptyFolders(const std::string& folder, const std::string& outermost);

// Writes the content into the folder under the first of nameFor(0), nameFor(1), ...
// that does not exist yet and returns the full path. An existing file is never
// replaced, and no partly written file ever stands under a final name: the content is
// written and flushed to disk in a file that has no name yet (or, where the file
// system cannot do that, a hidden temporary file in the same folder), which is then
// linked to the free name. Throws std::runtime_error naming the path and the reason
// when the folder cannot be written; nothing is left behind then.
std::string WriteNewFile(const std::string& folder, const std::function<std::string(int)>& nameFor,
                         const std::string& content);

// Replaces the file (or creates it) with the content. Until the new content is
// complete on disk the old file stays as it was; a symbolic link is written through
// to its target. Throws std::runtime_error naming the path and the reason on failure;
// nothing is left behind then.
void ReplaceFile(const std::string& path, const std::string& content);

// Called with the path of every file WriteNewFile or ReplaceFile has just saved (a
// front end whose files must be carried to lasting storage on its own); nullptr
// for none.
void SetSavedFileHandler(std::function<void(const std::string& path)> handler);

// Reads a whole regular file of at most maxBytes. A folder, a pipe, a device or a
// larger file is refused without reading it: std::runtime_error names the path and
// the reason.
std::string ReadFileAtMost(const std::string& path, std::size_t maxBytes);

}  // namespace Platform
