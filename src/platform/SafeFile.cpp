#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Platform {
namespace {

std::function<void(const std::string&)>& SavedFileHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

void NotifySaved(const std::string& path) {
  if (SavedFileHandler()) SavedFileHandler()(path);
}

// Enough for any folder a player keeps; a guard against an endless search.
constexpr int MaxCandidates = 1000000;

std::runtime_error FileError(const std::string& what, const std::string& path, int error) {
  return std::runtime_error(what + " \"" + path + "\": " + std::strerror(error));
}

// Writes everything and flushes it to the disk, or reports the error number.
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
  // Some file systems cannot sync at all; what they hold is as safe as it gets.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

// A new name must reach the disk too, or a power cut could lose the file again.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the content itself is already on disk
  ::close(fd);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The permissions an ordinary new file gets; mkstemp makes its files private.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// EMLINK: no more links to this file, which the browser's in-memory file system
// says of every file.
bool NoHardLinks(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// Content written and flushed to disk in the target's folder, waiting for its final
// name. Where the file system allows it the file has no name at all until it gets its
// final one, so a program killed at any moment leaves nothing behind; elsewhere it is
// a hidden temporary file that the destructor removes again.
class TStagedFile {
 public:
  // shownPath is what an error message names.
  TStagedFile(const std::string& folder, const std::string& content, const std::string& shownPath, mode_t mode)
      : folder_(folder) {
    // Linking an unnamed file needs /proc; without it use a named temporary file.
    if (::access("/proc/self/fd", X_OK) == 0) {
      fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      // EOPNOTSUPP: this file system has no unnamed files; EISDIR: nor has the kernel.
      if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        throw FileError("Cannot create a file in", shownPath, errno);
    }
    if (fd_ < 0) {
      std::string templ = folder + "/.tarmivo-save-XXXXXX";
      std::vector<char> name(templ.begin(), templ.end());
      name.push_back('\0');
      fd_ = ::mkstemp(name.data());
      if (fd_ < 0) throw FileError("Cannot create a file in", shownPath, errno);
      temp_ = name.data();
      ::fchmod(fd_, mode);
    }
    const int error = WriteAll(fd_, content);
    if (error) {
      Release();
      throw FileError("Cannot write a file in", shownPath, error);
    }
  }
  ~TStagedFile() { Release(); }
  TStagedFile(const TStagedFile&) = delete;
  TStagedFile& operator=(const TStagedFile&) = delete;

  // Gives the content the name unless something already has it: 0, or the error
  // number (EEXIST when the name is taken).
  int LinkTo(const std::string& path) {
    if (temp_.empty()) return LinkUnnamed(path);
    if (::link(temp_.c_str(), path.c_str()) == 0) return 0;
    if (!NoHardLinks(errno)) return errno;
#ifndef __EMSCRIPTEN__  // which has no renameat2
    // A file system without hard links: an exclusive rename where it has one.
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      temp_.clear();
      return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // The last resort claims the name with an empty file and renames over it: only
    // a crash in between can leave the empty file.
    const int claim = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (claim < 0) return errno;
    ::close(claim);
    if (::rename(temp_.c_str(), path.c_str()) != 0) {
      const int error = errno;
      ::unlink(path.c_str());
      return error;
    }
    temp_.clear();
    return 0;
  }

  // Moves the content to the path, replacing whatever file is there: 0 or the error.
  int RenameOver(const std::string& path) {
    if (temp_.empty()) {
      // Only the moment between these two steps shows a temporary name.
      const std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
      for (int n = 0; temp_.empty(); ++n) {
        const std::string name = folder_ + "/." + base + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(n);
        const int error = LinkUnnamed(name);
        if (error == 0) temp_ = name;
        else if (error != EEXIST || n >= 100) return error;
      }
    }
    if (::rename(temp_.c_str(), path.c_str()) != 0) return errno;
    temp_.clear();
    return 0;
  }

 private:
  int LinkUnnamed(const std::string& path) {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    return ::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  }

  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
  }

  std::string folder_;
  int fd_ = -1;
  std::string temp_;  // the temporary name; empty for an unnamed file or once moved
};

}  // namespace

std::string CreateFolders(const std::string& folder) {
  std::error_code ec;
  // Something that is not a folder in the way gives the clearer reason.
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec))
    throw FileError("Cannot create folder", folder, ENOTDIR);
  std::filesystem::path missing;
  for (std::filesystem::path p = folder; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
    missing = p;
    if (p == p.parent_path()) break;
  }
  const bool made = std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error("Cannot create folder \"" + folder + "\": " + ec.message());
  if (!std::filesystem::is_directory(folder, ec)) throw FileError("Cannot create folder", folder, ENOTDIR);
  return made ? missing.string() : std::string();
}

void RemoveEmptyFolders(const std::string& folder, const std::string& outermost) {
  if (outermost.empty()) return;
  std::vector<std::filesystem::path> chain;
  for (std::filesystem::path p = folder;; p = p.parent_path()) {
    chain.push_back(p);
    if (p == outermost) break;
    if (p.empty() || p == p.parent_path()) return;  // not one of its parents
  }
  // rmdir refuses a folder that holds anything, so nobody's file is ever removed.
  for (const std::filesystem::path& p : chain)
    if (::rmdir(p.c_str()) != 0) return;
}

std::string WriteNewFile(const std::string& folder, const std::function<std::string(int)>& nameFor,
                         const std::string& content) {
  TStagedFile staged(folder, content, folder, NewFileMode());
  // Linking never replaces an existing name, so the first free name wins even when
  // another program saves into the same folder at the same moment.
  for (int n = 0; n < MaxCandidates; ++n) {
    const std::string path = folder + "/" + nameFor(n);
    const int error = staged.LinkTo(path);
    if (error == 0) {
      SyncFolder(folder);
      NotifySaved(path);
      return path;
    }
    if (error != EEXIST) throw FileError("Cannot create file", path, error);
  }
  throw std::runtime_error("No free file name in \"" + folder + "\"");
}

void ReplaceFile(const std::string& path, const std::string& content) {
  if (path.empty()) throw std::runtime_error("Cannot create file \"\": No file name");
  std::string target = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // Replacing the link itself would cut it off from the file it points to.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) target = resolved;
  }
  // A replaced file keeps its permissions.
  mode_t mode = NewFileMode();
  if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) mode = info.st_mode & 07777;
  const std::string folder = FolderOf(target);
  TStagedFile staged(folder, content, target, mode);
  const int error = staged.RenameOver(target);
  if (error != 0) throw FileError("Cannot replace file", target, error);
  SyncFolder(folder);
  NotifySaved(target);
}

void SetSavedFileHandler(std::function<void(const std::string&)> handler) { SavedFileHandler() = std::move(handler); }

std::string ReadFileAtMost(const std::string& path, std::size_t maxBytes) {
  // Non-blocking, so that opening a pipe that nobody writes to does not wait forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw FileError("Cannot open file", path, errno);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw FileError("Cannot read file", path, errno);
  if (S_ISDIR(info.st_mode)) throw FileError("Cannot open file", path, EISDIR);
  if (!S_ISREG(info.st_mode)) throw std::runtime_error("Cannot open file \"" + path + "\": not a regular file");
  auto tooLarge = [&](unsigned long long size) {
    return std::runtime_error("File \"" + path + "\" is too large (" + std::to_string(size) + " bytes; at most " +
                              std::to_string(maxBytes) + " bytes are read)");
  };
  if (info.st_size > 0 && static_cast<unsigned long long>(info.st_size) > maxBytes) throw tooLarge(info.st_size);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

  // The size may have changed since; never read more than the limit and one byte.
  std::string text;
  char buffer[65536];
  for (;;) {
    const size_t room = maxBytes - text.size();
    const size_t want = room >= sizeof buffer ? sizeof buffer : room + 1;
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError("Cannot read file", path, errno);
    }
    if (n == 0) break;
    text.append(buffer, size_t(n));
    if (text.size() > maxBytes)
      throw tooLarge(std::max<unsigned long long>(static_cast<unsigned long long>(info.st_size), text.size()));
  }
  return text;
}

}  // namespace Platform
