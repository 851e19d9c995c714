#pragma once
// A file that grows while something is played and must outlive the program when it
// is killed or the power goes: the journal of a running shift. Appending only keeps
// the text in memory; Flush writes it and asks the disk to keep it, so the cost of a
// sync is paid only where the caller decides.
//
// A journal is locked while its program holds it (an advisory lock, which the system
// drops when the process dies however it dies), so a second game started in the same
// folder neither writes into it nor takes it for one left behind.
#include <cstddef>
#include <functional>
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
  // Writes what was appended and syncs it. Returns false with the reason on failure;
  // the text stays pending for the next try.
  bool Flush(std::string& why);
  // Closes the file and, with remove, deletes it first (under its lock, so nobody
  // takes it for a journal left behind in between).
  void Close(bool remove);

 private:
  int fd_ = -1;
  std::string path_;
  std::string pending_;
};

// Hands a journal at path that no running program holds to keep (which saves its
// content elsewhere or throws), then deletes it, all under its lock so that no game
// starting meanwhile loses a shift to it. False when there is none or it is held.
// Throws std::runtime_error naming the path and the reason when it cannot be read,
// and whatever keep throws; the journal then stays for the next start.
bool TakeLeftJournal(const std::string& path, std::size_t maxBytes,
                     const std::function<void(const std::string& content)>& keep);

}  // namespace Platform
