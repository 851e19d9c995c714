#pragma once
// The few file-system questions the game asks, so that game code never calls the
// file system itself.
#include <string>
#include <vector>

namespace Platform {

bool FileExists(const std::string& path);
bool IsFolder(const std::string& path);
bool CanRead(const std::string& path);
// The canonical form of a path, or the path itself when it cannot be resolved.
std::string RealPath(const std::string& path);

struct TFolderListing {
  std::vector<std::string> Folders;  // names only, hidden entries left out
  std::vector<std::string> Files;
  std::vector<long long> FileTimes;  // each file's last change, seconds since 1970
  std::string Error;                 // empty when the folder could be read
};
TFolderListing ListFolder(const std::string& folder);
// A file time as the player's calendar date, "2026-01-05".
std::string FormatFileDate(long long seconds);

}  // namespace Platform
