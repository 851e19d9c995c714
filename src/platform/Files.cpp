#include "platform/Files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CanRead(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf)) return buf;
  return path;
}

TFolderListing ListFolder(const std::string& folder) {
  TFolderListing out;
  DIR* d = ::opendir(folder.c_str());
  if (!d) {
    out.Error = std::strerror(errno);
    return out;
  }
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    const std::string path = folder == "/" ? "/" + name : folder + "/" + name;
    (IsFolder(path) ? out.Folders : out.Files).push_back(name);
  }
  ::closedir(d);
  return out;
}

}  // namespace Platform
