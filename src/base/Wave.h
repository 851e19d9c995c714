#pragma once
// Recorded sound in the one format the game uses everywhere: PCM, mono, 44100
// samples a second, 8 bits a sample (unsigned, 128 is silence). Because every
// recording shares this format, a phrase is nothing more than samples placed one
// after the other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TWave {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 1;
  static constexpr int kBitsPerSample = 8;
  static constexpr uint8_t kSilence = 128;
  // Whole files are read into memory; nothing the game ships comes near this.
  static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

  TWave() = default;
  explicit TWave(std::vector<uint8_t> samples) : samples_(std::move(samples)) {}

  // Becomes a copy of the other wave's samples.
  void Assign(const TWave& other) { samples_ = other.samples_; }
  // Number of samples (one byte each).
  std::size_t Length() const { return samples_.size(); }
  bool Empty() const { return samples_.empty(); }
  // Playing time in milliseconds, rounded up.
  int64_t DurationMs() const;
  // Places all samples of the other wave before the sample at the position; a
  // position past the end appends. Inserting a wave into itself is allowed.
  void Insert(std::size_t position, const TWave& other);
  void Clear() { samples_.clear(); }

  const std::vector<uint8_t>& Samples() const { return samples_; }
  std::vector<uint8_t>& Samples() { return samples_; }

  // Reads a RIFF/WAVE file in the game's format. On any fault (wrong format,
  // truncated or inconsistent chunks, oversized file) the wave is left unchanged,
  // the reason goes to `error` and the result is false.
  // Platform::LoadWave reads one from a file.
  bool LoadFromBytes(const uint8_t* data, std::size_t size, std::string* error = nullptr);

  // The wave as a complete WAV file in the game's format.
  std::vector<uint8_t> ToWavBytes() const;

 private:
  std::vector<uint8_t> samples_;
};

// One named recording of a wave list.
struct TWaveItem {
  std::string Name;
  TWave Wave;
};

// Named recordings fetched by their position in the list.
class TWaveCollection {
 public:
  void Add(std::string name, TWave wave);
  std::size_t Count() const { return items_.size(); }
  // Throws std::out_of_range for an index outside the list.
  const TWaveItem& Item(std::size_t index) const { return items_.at(index); }
  // Position of the first item with that exact name, or -1.
  int IndexOf(const std::string& name) const;

 private:
  std::vector<TWaveItem> items_;
};
