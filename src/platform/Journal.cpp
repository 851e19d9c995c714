#include "platform/Journal.h"

#include <algorithm>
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
  kept_ = 0;
  closing_ = std::string();
  fileEnd_ = 0;
  return true;
}

bool TJournalFile::Flush(const std::string& closing, std::string& why) {
  if (fd_ < 0) return true;
  if (pending_.empty() && closing_ == closing) return true;
  // The new text goes where the last closing was, so that once the write is through
  // the file ends with a closing again and holds no stale one in the middle.
  const std::string text = pending_ + closing;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pwrite(fd_, text.data() + done, text.size() - done, off_t(kept_ + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      fileEnd_ = std::max(fileEnd_, kept_ + done);
      closing_.reset();
      return false;
    }
    done += size_t(n);
  }
  const size_t end = kept_ + text.size();
  // A shorter closing than the last must not leave the tail of the last one.
  if (end < fileEnd_ && ::ftruncate(fd_, off_t(end)) != 0) {
    why = std::strerror(errno);
    closing_.reset();
    return false;
  }
  kept_ += pending_.size();
  pending_.clear();
  closing_ = closing;
  fileEnd_ = end;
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
