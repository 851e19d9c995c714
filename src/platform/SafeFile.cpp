#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

// Enough for any folder a player keeps; a guard against an endless search.
constexpr int MaxCandidates = 1000000;

std::runtime_error FileError(const std::string& what, const std::string& path, int error) {
  return std::runtime_error(what + " \"" + path + "\": " + std::strerror(error));
}

// Writes everything or reports the error number.
int WriteAll(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += size_t(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

// The permissions an ordinary new file gets; mkstemp makes its files private.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// For folders whose file system has no hard links: create each name exclusively and
// write into it, removing it again if the write fails.
std::string WriteExclusively(const std::string& folder, const std::function<std::string(int)>& nameFor,
                             const std::string& content) {
  for (int n = 0; n < MaxCandidates; ++n) {
    const std::string path = folder + "/" + nameFor(n);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw FileError("Cannot create file", path, errno);
    }
    const int error = WriteAll(fd, content);
    const int closeError = ::close(fd) != 0 ? errno : 0;
    if (error || closeError) {
      ::unlink(path.c_str());
      throw FileError("Cannot write file", path, error ? error : closeError);
    }
    return path;
  }
  throw std::runtime_error("No free file name in \"" + folder + "\"");
}

}  // namespace

void CreateFolders(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error("Cannot create folder \"" + folder + "\": " + ec.message());
  if (!std::filesystem::is_directory(folder, ec))
    throw std::runtime_error("Cannot create folder \"" + folder + "\": " + std::strerror(ENOTDIR));
}

std::string WriteNewFile(const std::string& folder, const std::function<std::string(int)>& nameFor,
                         const std::string& content) {
  std::string temp = folder + "/.tarmivo-save-XXXXXX";
  std::vector<char> templ(temp.begin(), temp.end());
  templ.push_back('\0');
  const int fd = ::mkstemp(templ.data());
  if (fd < 0) throw FileError("Cannot create a file in", folder, errno);
  temp = templ.data();
  ::fchmod(fd, NewFileMode());
  const int error = WriteAll(fd, content);
  const int closeError = ::close(fd) != 0 ? errno : 0;
  if (error || closeError) {
    ::unlink(temp.c_str());
    throw FileError("Cannot write file", temp, error ? error : closeError);
  }

  // link() never replaces an existing name, so the first free name wins even when
  // another program saves into the same folder at the same moment.
  for (int n = 0; n < MaxCandidates; ++n) {
    const std::string path = folder + "/" + nameFor(n);
    if (::link(temp.c_str(), path.c_str()) == 0) {
      ::unlink(temp.c_str());
      return path;
    }
    const int linkError = errno;
    if (linkError == EEXIST) continue;
    ::unlink(temp.c_str());
    if (linkError == EPERM || linkError == ENOTSUP || linkError == EOPNOTSUPP || linkError == ENOSYS)
      return WriteExclusively(folder, nameFor, content);
    throw FileError("Cannot create file", path, linkError);
  }
  ::unlink(temp.c_str());
  throw std::runtime_error("No free file name in \"" + folder + "\"");
}

}  // namespace Platform
