/*
 * Turns a bitmap into PNG bytes in memory and writes them to a file. EncodePng lays the rows out
 * as raw bytes, wraps them in a zlib stream and hands the parts to Chunk, which adds length and
 * checksum. Numbers written by Put32 have the high byte first, but the block lengths inside the
 * deflate data have the low byte first.
 */
#include "platform/Png.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

// A small PNG encoder of our own: stored (uncompressed) deflate blocks keep it short
// and dependency-free; screenshots are not size-critical.
namespace {

// Passing an earlier result as crc continues it over more data, because the inversion on entry
// undoes the one on exit.
std::uint32_t Crc32(const std::uint8_t* data, size_t len, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < len; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::string& s, std::uint32_t v) {
  s += char(v >> 24);
  s += char(v >> 16);
  s += char(v >> 8);
  s += char(v);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the CRC below also covers the four type letters.
  Put32(out, std::uint32_t(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  Put32(out, Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

}  // namespace

std::string EncodePng(const TBitmap& bmp) {
  const int w = bmp.Width(), h = bmp.Height();
  std::string raw;
  raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
  for (int y = 0; y < h; ++y) {
    raw += char(0);  // no filter
    for (int x = 0; x < w; ++x) {
      const TColor c = bmp.GetPixel(x, y);
      raw += char(ColorR(c));
      raw += char(ColorG(c));
      raw += char(ColorB(c));
    }
  }
  std::string z;
  z += char(0x78);
  z += char(0x01);
  size_t pos = 0;
  do {
    // A block's length has 16 bits, so 70000 raw bytes become blocks of 65535 and 4465, the second
    // marked as last. The do loop emits one final block even when raw is empty.
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    z += char(last ? 1 : 0);
    z += char(n & 0xFF);
    z += char(n >> 8);
    z += char(~n & 0xFF);
    z += char((~n >> 8) & 0xFF);
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  // This Adler-32 sum runs over the uncompressed bytes. Reducing at each step keeps a and b within
  // 16 bits, as the packing below needs.
  std::uint32_t a = 1, b = 0;
  for (unsigned char ch : raw) {
    a = (a + ch) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  Put32(ihdr, std::uint32_t(w));
  Put32(ihdr, std::uint32_t(h));
  ihdr += char(8);  // bit depth
  ihdr += char(2);  // truecolour
  ihdr += std::string(3, '\0');
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", "");
  return out;
}

bool WritePng(const std::string& path, const TBitmap& bitmap, std::string* error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  const std::string data = EncodePng(bitmap);
  f.write(data.data(), std::streamsize(data.size()));
  f.flush();
  if (!f) {
    if (error) *error = "write failed";
    return false;
  }
  return true;
}
