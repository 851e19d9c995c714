#pragma once
// A file that grows while something is played and must outlive the program when it
// is killed or the power goes: the journal of a running shift. Appending only keeps
// the text in memory; Flush writes it and asks the disk to keep it, so the cost of a
// sync is paid only where the caller decides. Each write-out ends the file with a
// closing text of the caller's (the shift's end line at the tick it reached), which
// the next write-out overwrites: the file always reads as complete, even after a long
// stretch in which nothing was appended.
//
// A journal is locked while its program holds it (an advisory lock, which the system
// drops when the process dies however it dies), so a second game started in the same
// folder neither writes into it nor takes it for one left behind.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace Platform {

class TJournalFile {
 public:
  TJournalFile() = default;
  ~TJournalFile();  // closes and keeps the file
  TJournalFile(const TJournalFile&) = delete;
  TJournalFile& operator=(const TJournalFile&) = delete;

  // Creates or empties the file at path and locks it. Returns false with the reason
  // when it cannot be made or another running program holds it.
  bool Open(const std::string& path, std::string& why);
  bool IsOpen() const { return fd_ >= 0; }
  void Append(const std::string& text) { pending_ += text; }
  bool HasPending() const { return !pending_.empty(); }
  // Writes what was appended in place of the last closing, then the new closing, and
  // syncs it; nothing to do when nothing was appended and the closing is the same.
  // Returns false with the reason on failure; the text stays pending for the next try.
  bool Flush(const std::string& closing, std::string& why);
  // Closes the file and, with remove, deletes it first (under its lock, so nobody
  // takes it for a journal left behind in between).
  void Close(bool remove);

 private:
  int fd_ = -1;
  std::string path_;
  std::string pending_;
  // Bytes of appended text on disk; the closing follows them. Unknown after a failed
  // write, which may have left part of it.
  std::size_t kept_ = 0;
  std::optional<std::string> closing_;
  std::size_t fileEnd_ = 0;  // the farthest byte written
};

// Hands a journal at path that no running program holds to keep (which saves its
// content elsewhere or throws), then deletes it, all under its lock so that no game
// starting meanwhile loses a shift to it. False when there is none or it is held.
// Throws std::runtime_error naming the path and the reason when it cannot be read,
// and whatever keep throws; the journal then stays for the next start.
bool TakeLeftJournal(const std::string& path, std::size_t maxBytes,
                     const std::function<void(const std::string& content)>& keep);

}  // namespace Platform
