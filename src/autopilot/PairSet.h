#pragma once
// The autopilot's memory of which pairs of routes are known to keep clear of each other.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace autopilot {

// A set of pairs of routes in one block of memory: open addressing over keys that
// are never zero.
class TPairSet {
 public:
  bool Contains(std::uint64_t key) const {
    if (slots_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Slot(key, mask);; i = (i + 1) & mask) {
      if (slots_[i] == key) return true;
      if (slots_[i] == 0) return false;
    }
  }
  void Insert(std::uint64_t key) {
    if (2 * (used_ + 1) > slots_.size())
      Rebuild(std::max<std::size_t>(64, 2 * slots_.size()), [](std::uint64_t) { return true; });
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Slot(key, mask);; i = (i + 1) & mask) {
      if (slots_[i] == key) return;
      if (slots_[i] == 0) {
        slots_[i] = key;
        ++used_;
        return;
      }
    }
  }
  std::size_t Size() const { return used_; }
  void Clear() {
    slots_ = {};
    used_ = 0;
  }
  // Keeps the keys for which keep(key) holds, in a table sized to them.
  template <class TKeep>
  void KeepOnly(TKeep keep) {
    std::size_t n = 0;
    for (const std::uint64_t k : slots_) n += k != 0 && keep(k);
    std::size_t size = 64;
    while (size < 2 * n) size *= 2;
    Rebuild(size, keep);
  }

 private:
  static std::size_t Slot(std::uint64_t k, std::size_t mask) {
    k ^= k >> 29;
    k *= 0xbf58476d1ce4e5b9ULL;
    k ^= k >> 32;
    return std::size_t(k) & mask;
  }
  template <class TKeep>
  void Rebuild(std::size_t size, TKeep keep) {
    std::vector<std::uint64_t> old(size, 0);
    old.swap(slots_);  // the new table is empty; the keys come over from the old
    used_ = 0;
    const std::size_t mask = size - 1;
    for (const std::uint64_t k : old) {
      if (k == 0 || !keep(k)) continue;
      std::size_t i = Slot(k, mask);
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = k;
      ++used_;
    }
  }
  std::vector<std::uint64_t> slots_;
  std::size_t used_ = 0;
};

}  // namespace autopilot
