/*
 * Answers questions about paths and folders straight from the system calls. stat follows symbolic
 * links, so a link counts as whatever it points to. System errors are not thrown but become false,
 * the unchanged path, an Error text or an empty string.
 */
#include "platform/Files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
    struct stat st;
    const bool known = ::stat(path.c_str(), &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
      out.Folders.push_back(name);
    } else {
      // An entry that stat cannot reach, such as a dangling link, is still listed as a file, with
      // time 0. Both lists grow together, so one index serves Files and FileTimes.
      out.Files.push_back(name);
      out.FileTimes.push_back(known ? static_cast<long long>(st.st_mtime) : 0);
    }
  }
  ::closedir(d);
  return out;
}

// Uses the local time zone: 0 gives 1970-01-01 in UTC but 1969-12-31 in New York.
std::string FormatFileDate(long long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!::localtime_r(&t, &local)) return std::string();
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

}  // namespace Platform
