/*
 * Turns WAV bytes into samples and back, splices recordings and finds them by name. LoadFromBytes
 * walks the chunks of a RIFF file with every size checked before it is used, and replaces the
 * samples only after the last check has passed. ToWavBytes fills a buffer of the final size
 * through writers that each hand on the next position, so the order of those calls is the file
 * layout.
 */
#include "base/Wave.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Put together byte by byte, so the host's byte order and the alignment of p do not matter. The
// casts come first because a byte of 128 or more shifted by 24 would not fit a signed int.
uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Writers into a buffer already of its full size; each returns where the next field goes.
uint8_t* PutLe32(uint8_t* p, uint32_t v) {
  // Lowest byte first: 44100 is 0xAC44 and is written as 44 AC 00 00.
  for (int i = 0; i < 4; ++i) *p++ = uint8_t(v >> (8 * i));
  return p;
}

uint8_t* PutLe16(uint8_t* p, uint16_t v) {
  *p++ = uint8_t(v);
  *p++ = uint8_t(v >> 8);
  return p;
}

uint8_t* PutId(uint8_t* p, const char* id) {
  std::memcpy(p, id, 4);
  return p + 4;
}

// Always false, so a check can store its reason and leave in one statement; a null error drops the
// reason.
bool Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

int64_t TWave::DurationMs() const {
  // Adding the rate less one rounds up: 1 sample gives 1 ms, 44100 give 1000 and 44101 give 1001.
  return (int64_t(samples_.size()) * 1000 + kSampleRate - 1) / kSampleRate;
}

void TWave::Insert(std::size_t position, const TWave& other) {
  if (position > samples_.size()) position = samples_.size();
  if (&other == this) {
    // A vector may not insert a range of its own elements, as the insertion can move them, so the
    // samples are copied first.
    const std::vector<uint8_t> copy = other.samples_;
    samples_.insert(samples_.begin() + std::ptrdiff_t(position), copy.begin(), copy.end());
    return;
  }
  samples_.insert(samples_.begin() + std::ptrdiff_t(position), other.samples_.begin(), other.samples_.end());
}

bool TWave::LoadFromBytes(const uint8_t* data, std::size_t size, std::string* error) {
  if (data == nullptr && size != 0) return Fail(error, "no data");
  if (size > kMaxFileBytes) return Fail(error, "file too large");
  if (size < 12) return Fail(error, "too short for a RIFF header");
  if (std::memcmp(data, "RIFF", 4) != 0) return Fail(error, "not a RIFF file");
  if (std::memcmp(data + 8, "WAVE", 4) != 0) return Fail(error, "not a WAVE file");
  const uint32_t riffSize = ReadLe32(data + 4);
  // The RIFF size counts everything after its own field, so it covers at least the four letters
  // "WAVE".
  if (riffSize < 4) return Fail(error, "RIFF size too small");
  if (std::size_t(riffSize) > size - 8) return Fail(error, "RIFF size runs past the end of the file");
  // Bytes after the RIFF chunk are not part of the file's contents.
  const std::size_t end = 8 + std::size_t(riffSize);

  bool haveFormat = false;
  bool haveData = false;
  const uint8_t* samples = nullptr;
  std::size_t sampleCount = 0;
  std::size_t pos = 12;
  // pos never passes end, so this unsigned difference cannot wrap. Up to seven bytes too few for a
  // chunk head are ignored.
  while (end - pos >= 8) {
    const uint8_t* chunk = data + pos;
    const uint32_t chunkSize = ReadLe32(chunk + 4);
    const std::size_t room = end - pos - 8;
    if (std::size_t(chunkSize) > room) return Fail(error, "chunk runs past the end of the file");
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (haveFormat) return Fail(error, "two format chunks");
      // A longer format chunk is accepted and its extra bytes are skipped.
      if (chunkSize < 16) return Fail(error, "format chunk too short");
      const uint16_t formatTag = ReadLe16(body);
      const uint16_t channels = ReadLe16(body + 2);
      const uint32_t rate = ReadLe32(body + 4);
      const uint32_t byteRate = ReadLe32(body + 8);
      const uint16_t blockAlign = ReadLe16(body + 12);
      const uint16_t bits = ReadLe16(body + 14);
      if (formatTag != 1) return Fail(error, "not uncompressed PCM");
      if (channels != kChannels) return Fail(error, "not mono");
      if (rate != uint32_t(kSampleRate)) return Fail(error, "not 44100 samples a second");
      if (bits != kBitsPerSample) return Fail(error, "not 8 bits a sample");
      // With one channel of 8 bits a frame is one byte, so the byte rate must equal the sample
      // rate.
      if (blockAlign != 1 || byteRate != uint32_t(kSampleRate)) return Fail(error, "inconsistent format chunk");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Chunks of other kinds match neither branch and are stepped over.
      if (!haveFormat) return Fail(error, "data chunk before the format chunk");
      if (haveData) return Fail(error, "two data chunks");
      samples = body;
      sampleCount = chunkSize;
      haveData = true;
    }
    // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
    std::size_t advance = 8 + std::size_t(chunkSize);
    // A chunk of 5 bytes advances 13, or 14 when a pad byte follows.
    if ((chunkSize & 1u) != 0 && end - pos - advance >= 1) ++advance;
    pos += advance;
  }
  if (!haveFormat) return Fail(error, "no format chunk");
  if (!haveData) return Fail(error, "no data chunk");
  // samples still points into the caller's data, so the bytes are copied here; an empty data chunk
  // gives an empty wave.
  samples_.assign(samples, samples + sampleCount);
  if (error) error->clear();
  return true;
}

std::vector<uint8_t> TWave::ToWavBytes() const {
  constexpr std::size_t kHeaderBytes = 44;  // RIFF, the format chunk, the data chunk's head
  const uint32_t dataSize = uint32_t(samples_.size());
  const uint32_t padded = dataSize + (dataSize & 1u);
  // The whole file at once, its pad byte (after an odd count of samples) silent.
  std::vector<uint8_t> out(kHeaderBytes + std::size_t(padded), kSilence);
  uint8_t* p = out.data();
  p = PutId(p, "RIFF");
  // 36 is "WAVE" (4), the format chunk (24) and the data chunk's head (8). Three samples give a
  // padded size of 4, a RIFF size of 40 and a file of 48 bytes.
  p = PutLe32(p, 36 + padded);
  p = PutId(p, "WAVE");
  p = PutId(p, "fmt ");
  p = PutLe32(p, 16);
  p = PutLe16(p, 1);
  p = PutLe16(p, kChannels);
  p = PutLe32(p, kSampleRate);
  p = PutLe32(p, kSampleRate);
  p = PutLe16(p, 1);
  p = PutLe16(p, kBitsPerSample);
  p = PutId(p, "data");
  // The true sample count, without the pad byte, so that a reader does not take the pad for sound.
  p = PutLe32(p, dataSize);
  std::copy(samples_.begin(), samples_.end(), p);
  return out;
}

void TWaveCollection::Add(std::string name, TWave wave) { items_.push_back({std::move(name), std::move(wave)}); }

int TWaveCollection::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].Name == name) return int(i);
  }
  return -1;
}
