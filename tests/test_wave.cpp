/*
 * Checks the 8-bit mono 44100 Hz wave type: editing samples in memory, reading and writing WAV
 * bytes, file round trips and a named collection of waves. Small builders assemble WAV files byte
 * by byte, from little-endian numbers to chunks to a RIFF wrapper, so a test can bend one field
 * and leave the rest well formed. The reader is then held to two promises: well-formed input
 * yields exactly the stored samples, and refused input leaves the wave as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/Wave.h"
#include "platform/DataFiles.h"

namespace {

// Low byte first, as WAV stores its numbers, whatever the byte order of the machine: 44100
// (0xAC44) becomes 44 AC 00 00.
std::vector<uint8_t> Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
std::vector<uint8_t> Le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }
// Takes exactly four bytes and no terminator, so an id must have at least four characters; that is
// why "fmt " carries its trailing space.
void Append(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// The defaults describe a format the reader accepts. The size field is what the chunk header
// declares, not a measure of the bytes that follow.
struct Format {
  uint16_t tag = 1, channels = 1;
  uint32_t rate = 44100, byteRate = 44100;
  uint16_t blockAlign = 1, bits = 8;
  uint32_t size = 16;
};

std::vector<uint8_t> FmtChunk(const Format& f = {}) {
  std::vector<uint8_t> c;
  Append(c, "fmt ");
  Append(c, Le32(f.size));
  Append(c, Le16(f.tag));
  Append(c, Le16(f.channels));
  Append(c, Le32(f.rate));
  Append(c, Le32(f.byteRate));
  Append(c, Le16(f.blockAlign));
  Append(c, Le16(f.bits));
  // The six fields already fill 16 bytes. A larger size is padded with zeros, so 18 adds two; a
  // smaller one, such as 14, still writes all 16 and understates them in the header.
  for (uint32_t i = 16; i < f.size; ++i) c.push_back(0);
  return c;
}

// Chunks start on even offsets, so an odd body gets a zero byte after it. The declared size leaves
// that byte out: five samples give size 5 but occupy six bytes.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body, bool pad = true) {
  std::vector<uint8_t> c;
  Append(c, id);
  Append(c, Le32(uint32_t(body.size())));
  Append(c, body);
  if (pad && body.size() % 2 == 1) c.push_back(0);
  return c;
}

// The RIFF size counts the four bytes of "WAVE" and the chunks, but not the eight bytes before
// them. For ValidFile that is 4 + 24 + 14 = 42, in a file of 50 bytes.
std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
  std::vector<uint8_t> f;
  Append(f, "RIFF");
  Append(f, Le32(uint32_t(4 + chunks.size())));
  Append(f, "WAVE");
  Append(f, chunks);
  return f;
}

const std::vector<uint8_t> kSamples = {128, 200, 50, 255, 0};

// The tests below patch this layout by offset: RIFF size at 4, "WAVE" at 8, format chunk size at
// 16, data size at 40, samples from 44 to 48 and the pad byte at 49.
std::vector<uint8_t> ValidFile() {
  std::vector<uint8_t> chunks = FmtChunk();
  Append(chunks, Chunk("data", kSamples));
  return Riff(chunks);
}

TWave Wave(std::vector<uint8_t> s) { return TWave(std::move(s)); }

// Starts from the accepted defaults, so a case spells out just the fields it changes.
Format Fmt(const std::function<void(Format&)>& change) {
  Format f;
  change(f);
  return f;
}

}  // namespace

TEST(Wave, InsertPlacesSamplesAtThePositionAndClampsPastTheEnd) {
  struct Case {
    std::size_t position;
    std::vector<uint8_t> expected;
  };
  const std::vector<Case> cases = {
      {0, {7, 8, 1, 2, 3}},
      {1, {1, 7, 8, 2, 3}},
      {3, {1, 2, 3, 7, 8}},
      {99, {1, 2, 3, 7, 8}},
  };
  for (const Case& c : cases) {
    TWave w = Wave({1, 2, 3});
    w.Insert(c.position, Wave({7, 8}));
    EXPECT_EQ(w.Samples(), c.expected) << "position " << c.position;
  }
  TWave self = Wave({1, 2});
  // Source and target are the same object here, so the insertion must not lose or reread samples
  // while its own buffer grows or shifts.
  self.Insert(1, self);
  EXPECT_EQ(self.Samples(), (std::vector<uint8_t>{1, 1, 2, 2}));
}

TEST(Wave, AssignCopiesAndDurationRoundsUp) {
  // One sample more than a second: 44101 / 44100 s is just over 1000 ms, which has to round up to
  // 1001.
  TWave source = Wave(std::vector<uint8_t>(44101, 128));
  TWave copy;
  copy.Assign(source);
  // Changing the source after the copy shows that the two waves don't share a buffer.
  source.Samples()[0] = 1;
  EXPECT_EQ(copy.Length(), 44101u);
  EXPECT_EQ(copy.Samples()[0], 128);
  EXPECT_EQ(copy.DurationMs(), 1001);
  EXPECT_EQ(TWave().DurationMs(), 0);
}

TEST(WavFile, WritesWhatItReadsIncludingOddLengths) {
  for (std::size_t n : {0u, 1u, 2u, 4411u}) {
    std::vector<uint8_t> samples(n);
    // 37 is odd, so the products modulo 256 run through all byte values before repeating; the
    // longest case therefore carries each of them.
    for (std::size_t i = 0; i < n; ++i) samples[i] = uint8_t(i * 37);
    const std::vector<uint8_t> bytes = Wave(samples).ToWavBytes();
    // Odd sample counts must come out padded, which keeps the total length even.
    EXPECT_EQ(bytes.size() % 2, 0u);
    TWave back;
    std::string error;
    ASSERT_TRUE(back.LoadFromBytes(bytes.data(), bytes.size(), &error)) << n << ": " << error;
    EXPECT_EQ(back.Samples(), samples);
  }
}

TEST(WavFile, AcceptsExtraChunksPaddingAndTrailingBytes) {
  std::vector<uint8_t> chunks = Chunk("LIST", {1, 2, 3});  // odd size, padded
  Append(chunks, FmtChunk(Fmt([](Format& f) { f.size = 18; })));
  Append(chunks, Chunk("junk", {9}));
  Append(chunks, Chunk("data", kSamples));
  std::vector<uint8_t> file = Riff(chunks);
  file.push_back(0xAB);  // after the RIFF chunk: not part of it
  TWave w;
  ASSERT_TRUE(w.LoadFromBytes(file.data(), file.size()));
  EXPECT_EQ(w.Samples(), kSamples);

  // A writer that left out the final pad byte.
  std::vector<uint8_t> unpadded = FmtChunk();
  // The RIFF size is computed from the unpadded chunk, so it agrees with the 49 bytes present; the
  // reader has to accept a data chunk that ends at an odd offset.
  Append(unpadded, Chunk("data", kSamples, false));
  const std::vector<uint8_t> f2 = Riff(unpadded);
  ASSERT_TRUE(w.LoadFromBytes(f2.data(), f2.size()));
  EXPECT_EQ(w.Samples(), kSamples);
}

// A refusal must return false, fill in the error text and leave the samples alone, so a caller can
// keep using the wave it had.
TEST(WavFile, RejectsMalformedFilesAndKeepsTheWave) {
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
  };
  auto withFormat = [](Format f) {
    std::vector<uint8_t> chunks = FmtChunk(f);
    Append(chunks, Chunk("data", kSamples));
    return Riff(chunks);
  };
  // Each case spoils one aspect. Stereo and 16 bits also adjust byte rate and block align, so the
  // header stays consistent and the format itself is what gets refused. The data size grows by 2
  // because 6 would still fit by swallowing the pad byte, while 7 ends at 51 in a 50-byte file.
  // The huge chunk size would wrap around in 32-bit offset arithmetic.
  const std::vector<Case> cases = {
      {"empty", [] { return std::vector<uint8_t>{}; }},
      {"not RIFF", [] { auto f = ValidFile(); f[0] = 'X'; return f; }},
      {"not WAVE", [] { auto f = ValidFile(); f[8] = 'X'; return f; }},
      {"RIFF size past the end", [] { auto f = ValidFile(); f[4] += 1; return f; }},
      {"RIFF size too small", [] { auto f = ValidFile(); f[4] = 3; f[5] = f[6] = f[7] = 0; return f; }},
      {"huge chunk size", [] { auto f = ValidFile(); f[16] = f[17] = f[18] = f[19] = 0xFF; return f; }},
      {"data size past the end", [] { auto f = ValidFile(); f[40] += 2; return f; }},
      {"short format chunk", [&] { return withFormat(Fmt([](Format& f) { f.size = 14; })); }},
      {"float samples", [&] { return withFormat(Fmt([](Format& f) { f.tag = 3; })); }},
      {"stereo", [&] { return withFormat(Fmt([](Format& f) { f.channels = 2; f.byteRate = 88200; f.blockAlign = 2; })); }},
      {"22050 Hz", [&] { return withFormat(Fmt([](Format& f) { f.rate = 22050; f.byteRate = 22050; })); }},
      {"16 bits", [&] { return withFormat(Fmt([](Format& f) { f.byteRate = 88200; f.blockAlign = 2; f.bits = 16; })); }},
      {"wrong block align", [&] { return withFormat(Fmt([](Format& f) { f.blockAlign = 2; })); }},
      {"no format chunk", [] { return Riff(Chunk("data", kSamples)); }},
      {"no data chunk", [] { return Riff(FmtChunk()); }},
      {"data before format",
       [] {
         std::vector<uint8_t> c = Chunk("data", kSamples);
         Append(c, FmtChunk());
         return Riff(c);
       }},
      {"two format chunks",
       [] {
         std::vector<uint8_t> c = FmtChunk();
         Append(c, FmtChunk());
         Append(c, Chunk("data", kSamples));
         return Riff(c);
       }},
      {"two data chunks",
       [] {
         std::vector<uint8_t> c = FmtChunk();
         Append(c, Chunk("data", kSamples));
         Append(c, Chunk("data", kSamples));
         return Riff(c);
       }},
  };
  for (const Case& c : cases) {
    // For the empty case the length is 0 and data() may be null, so the reader must check the
    // length before it touches the pointer.
    const std::vector<uint8_t> bytes = c.make();
    // These samples differ from kSamples in length and content, so a partly applied load would
    // show.
    TWave w = Wave({1, 2, 3});
    std::string error;
    EXPECT_FALSE(w.LoadFromBytes(bytes.data(), bytes.size(), &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(w.Samples(), (std::vector<uint8_t>{1, 2, 3})) << c.name;
  }
}

TEST(WavFile, EveryTruncationIsRejected) {
  const std::vector<uint8_t> file = ValidFile();
  // Even the 49-byte prefix, which lacks just the pad byte, must fail: its RIFF size still
  // promises 50 bytes.
  for (std::size_t n = 0; n < file.size(); ++n) {
    // Each prefix in a buffer of its own size, so that the sanitizers catch a read past it.
    std::vector<uint8_t> prefix(file.begin(), file.begin() + std::ptrdiff_t(n));
    TWave w;
    EXPECT_FALSE(w.LoadFromBytes(prefix.data(), prefix.size())) << "length " << n;
  }
}

TEST(WavFile, DamagedBytesNeverCrashTheReader) {
  std::vector<uint8_t> base = FmtChunk();
  // Gives the damage a chunk whose contents the reader skips, so some altered files remain
  // loadable.
  Append(base, Chunk("LIST", {1, 2, 3, 4, 5, 6, 7}));
  Append(base, Chunk("data", kSamples));
  base = Riff(base);
  // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
  std::mt19937 random(12345);
  int accepted = 0;
  for (int round = 0; round < 5000; ++round) {
    std::vector<uint8_t> bytes = base;
    const int flips = 1 + int(random() % 4);
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = uint8_t(random());
    // Drops zero to two bytes from the end, mixing truncation with the altered bytes.
    bytes.resize(bytes.size() - random() % 3);
    TWave w;
    if (w.LoadFromBytes(bytes.data(), bytes.size())) {
      ++accepted;
      // Samples come out of the file, so a length above the file size would mean a damaged size
      // field was believed.
      EXPECT_LE(w.Length(), bytes.size());
    }
  }
  // Some damage lands in samples or ignored chunks; the reader must still take those.
  EXPECT_GT(accepted, 0);
}

TEST(WavFile, LoadsFromAndSavesToFiles) {
  const std::string path = ::testing::TempDir() + "tarmivo_wave_test.wav";
  ASSERT_TRUE(Platform::SaveWave(path, Wave(kSamples)));
  TWave w;
  ASSERT_TRUE(Platform::LoadWave(path, w));
  EXPECT_EQ(w.Samples(), kSamples);
  // With the file gone, the next load has to fail, report why and keep the samples loaded before.
  std::remove(path.c_str());
  std::string error;
  EXPECT_FALSE(Platform::LoadWave(path, w, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(w.Samples(), kSamples);
}

TEST(WaveCollection, FetchesByIndexAndFindsByExactName) {
  TWaveCollection list;
  list.Add("empty", Wave({}));
  list.Add("AirFrance", Wave({1}));
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Item(1).Name, "AirFrance");
  EXPECT_EQ(list.Item(1).Wave.Length(), 1u);
  EXPECT_EQ(list.IndexOf("AirFrance"), 1);
  // Lookup is case-sensitive and answers -1 for a missing name, whereas Item throws for an index
  // equal to the count.
  EXPECT_EQ(list.IndexOf("airfrance"), -1);
  EXPECT_THROW(list.Item(2), std::out_of_range);
}
