#include "platform/Journal.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/SafeFile.h"

namespace Platform {

TJournalFile::~TJournalFile() { Close(false); }

bool TJournalFile::Open(const std::string& path, std::string& why) {
  Close(false);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    why = errno == EWOULDBLOCK ? "another game in the same folder is playing a shift" : std::strerror(errno);
    ::close(fd);
    return false;
  }
  // Emptied only under the lock: another game's shift is never cut short.
  if (::ftruncate(fd, 0) != 0) {
    why = std::strerror(errno);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  pending_.clear();
  return true;
}

bool TJournalFile::Flush(std::string& why) {
  if (fd_ < 0) return true;
  size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      pending_.erase(0, done);
      return false;
    }
    done += size_t(n);
  }
  pending_.clear();
  // Some file systems cannot sync; what they hold is as safe as it gets there.
  if (::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

void TJournalFile::Close(bool remove) {
  if (fd_ < 0) return;
  if (remove) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
  pending_.clear();
}

bool TakeLeftJournal(const std::string& path, std::size_t maxBytes,
                     const std::function<void(const std::string& content)>& keep) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    throw std::runtime_error("Cannot open file \"" + path + "\": " + std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // A game playing right now holds it: its shift is not lost.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  keep(ReadFileAtMost(path, maxBytes));
  ::unlink(path.c_str());
  return true;
}

}  // namespace Platform
