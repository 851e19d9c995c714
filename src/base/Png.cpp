#include "base/Png.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef TARMIVO_HAVE_ZLIB
#include <zlib.h>
#endif

// A small PNG encoder: one IDAT chunk of zlib-compressed unfiltered rows.
namespace {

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
  Put32(out, std::uint32_t(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  Put32(out, Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

}  // namespace

std::string ZlibStored(const std::string& data) {
  // The zlib header for deflate with a 32 KB window and no preset dictionary; the
  // two bytes read as a number are a multiple of 31, as the format asks.
  std::string out("\x78\x01", 2);
  constexpr size_t kMaxBlock = 65535;
  size_t at = 0;
  do {
    const size_t len = std::min(kMaxBlock, data.size() - at);
    const bool last = at + len == data.size();
    out += char(last ? 1 : 0);  // BFINAL, BTYPE 00: stored
    out += char(len & 0xFF);
    out += char(len >> 8);
    out += char(~len & 0xFF);
    out += char((~len >> 8) & 0xFF);
    out.append(data, at, len);
    at += len;
  } while (at < data.size());
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(out, (b << 16) | a);
  return out;
}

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
#ifdef TARMIVO_HAVE_ZLIB
  // zlib keeps screenshots small (a scope is mostly flat colour).
  uLongf zlen = compressBound(uLong(raw.size()));
  std::string z(zlen, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&z[0]), &zlen, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()),
                6) != Z_OK)
    return std::string();
  z.resize(zlen);
#else
  const std::string z = ZlibStored(raw);
#endif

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
