#pragma once
// The states of one route search: the nodes it makes, in a store that never moves
// them, and for each state the best node found in it so far.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace autopilot {

enum TNodeKind : std::uint8_t { nkAir, nkGround, nkGoal };

// A state of the search and how it was reached. Kept small: a long search holds tens
// of thousands. Its estimate of the whole route's cost lives on the open list.
struct TNode {
  TNode() : HIn(0), Level(0), Kind(nkAir), HOutGoal(0), Escape(false) {}
  std::int32_t Tick = 0;
  std::int32_t Added = 0;   // delay ticks added since the start
  std::int32_t Parent = -1;
  float G = 0, Conflict = 0;
  std::int16_t Feet = 0, Cells = 0;
  std::int8_t X = 0, Y = 0;
  std::uint8_t HIn : 3, Level : 3, Kind : 2;
  std::uint8_t HOutGoal : 3;
  bool Escape : 1;  // the goal of an escape: far enough, but not there
};

// The state a node stands for: where and when, heading in, height, and kind.
inline std::uint64_t KeyOf(const TNode& n) {
  return (std::uint64_t(std::uint32_t(n.Tick)) << 22) | (std::uint64_t(n.X) << 17) | (std::uint64_t(n.Y) << 12) |
         (std::uint64_t(n.HIn) << 9) | (std::uint64_t(n.Feet / 100) << 2) | n.Kind;
}

// The nodes of one search, in blocks that never move: the store grows by a block at a
// time, with no copy of what it holds and no room reserved beyond the last block.
class TNodeStore {
 public:
  TNode& operator[](std::size_t i) { return blocks_[i >> Shift][i & Mask]; }
  const TNode& operator[](std::size_t i) const { return blocks_[i >> Shift][i & Mask]; }
  std::size_t size() const { return size_; }
  void push_back(const TNode& n) {
    if ((size_ >> Shift) == blocks_.size()) blocks_.emplace_back(new TNode[std::size_t(1) << Shift]);
    (*this)[size_++] = n;
  }
  void pop_back() { --size_; }

 private:
  static constexpr int Shift = 10;
  static constexpr std::size_t Mask = (std::size_t(1) << Shift) - 1;
  std::vector<std::unique_ptr<TNode[]>> blocks_;
  std::size_t size_ = 0;
};

// For each state of a search, the node last put on the open list in it: its cost is
// the best found so far. Open addressing over node numbers, each beside the top half
// of its key's hash so that a probe seldom has to look at a node that is not the one
// sought; the table grows with the search and goes with it.
class TBestTable {
 public:
  explicit TBestTable(const TNodeStore& nodes) : nodes_(nodes), slots_(std::size_t(1) << MinBits) {}
  // Where a state is kept, or would be.
  std::size_t Find(std::uint64_t key) const {
    // The whole hash, not a size_t of it: where size_t has 32 bits, its top half
    // would be lost and no tag would ever match.
    const std::uint64_t h = Mix(key);
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = Tag(h);
    for (std::size_t i = std::size_t(h) & mask;; i = (i + 1) & mask) {
      const TSlot& s = slots_[i];
      if (s.Node == Empty) return i;
      if (s.Tag == tag && KeyOf(nodes_[std::size_t(s.Node)]) == key) return i;
    }
  }
  // The best cost of the state found there, or a huge one.
  float Cost(std::size_t slot) const {
    const std::int32_t n = slots_[slot].Node;
    return n == Empty ? 1e30f : nodes_[std::size_t(n)].G;
  }
  // Makes a node the best of the state found at a slot. False when the table holds
  // as many states as a search may have, and this one is new.
  bool Put(std::size_t slot, std::uint64_t key, std::int32_t node) {
    if (slots_[slot].Node == Empty) {
      if (used_ >= MaxStates) return false;
      if (4 * (used_ + 1) > 3 * slots_.size()) {
        Grow();
        slot = Find(key);
      }
      ++used_;
    }
    slots_[slot] = TSlot{node, Tag(Mix(key))};
    return true;
  }

 private:
  static constexpr std::int32_t Empty = -1;
  static constexpr int MinBits = 10;
  // No search keeps more states than this.
  static constexpr std::size_t MaxStates = 196608;
  struct TSlot {
    std::int32_t Node = Empty;
    std::uint32_t Tag = 0;
  };
  static std::uint64_t Mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return k;
  }
  // The hash's top half; the slot comes from its bottom bits.
  static std::uint32_t Tag(std::uint64_t h) { return std::uint32_t(h >> 32); }
  void Grow() {
    std::vector<TSlot> old(slots_.size() * 2);
    old.swap(slots_);  // the doubled table is empty; the states come over from the old
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& s : old) {
      if (s.Node == Empty) continue;
      std::size_t i = std::size_t(Mix(KeyOf(nodes_[std::size_t(s.Node)]))) & mask;
      while (slots_[i].Node != Empty) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  const TNodeStore& nodes_;
  std::vector<TSlot> slots_;
  std::size_t used_ = 0;
};

}  // namespace autopilot
