#include "ui/Artwork.h"

#include <cmath>
#include <cstring>
#include <string>

#include "ui/BlockFont.h"

namespace {

// Block letters of the game's name, 5 x 7 cells each.
const char* BannerGlyph(char c) {
  switch (c) {
    case 'T': return "XXXXX  X    X    X    X    X    X  ";
    case 'A': return " XXX X   XX   XXXXXXX   XX   XX   X";
    case 'R': return "XXXX X   XX   XXXXX X X  X  X X   X";
    case 'M': return "X   XXX XXX X XX   XX   XX   XX   X";
    case 'I': return "XXXXX  X    X    X    X    X  XXXXX";
    case 'V': return "X   XX   XX   XX   X X X  X X   X  ";
    case 'O': return " XXX X   XX   XX   XX   XX   X XXX ";
    default: return "                                   ";
  }
}

void DrawBlockWord(TBitmap& b, const std::string& word, int x, int y, int cell, TColor face, TColor shade) {
  for (char ch : word) {
    const char* g = BannerGlyph(ch);
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 5; ++c)
        if (g[r * 5 + c] == 'X') {
          const int px = x + c * cell, py = y + r * cell;
          b.FillRect(px + 2, py + 2, px + cell + 2, py + cell + 2, shade);
          b.FillRect(px, py, px + cell - 1, py + cell - 1, face);
        }
    x += 6 * cell + cell / 2;
  }
}

int BlockWordWidth(const std::string& word, int cell) { return int(word.size()) * (6 * cell + cell / 2) - cell - cell / 2; }

// The pixels nearest to a coordinate: one, or both when it falls halfway between
// two. At 30 and 60 degrees an odd radius lands there, and which way it would round
// depends on the last bit of the maths library's sine and cosine, which is not the
// same in every C library: lit both ways, the ring is the same in every build.
struct TNearest {
  int Low, High;
};
TNearest Nearest(double v) {
  const double low = std::floor(v);
  if (std::abs(v - low - 0.5) < 1e-6) return {int(low), int(low) + 1};
  const int n = int(std::lround(v));
  return {n, n};
}

void Ring(TBitmap& b, int cx, int cy, int radius, TColor c) {
  for (int a = 0; a < 3600; ++a) {
    const double t = a * M_PI / 1800.0;
    const TNearest x = Nearest(radius * std::cos(t)), y = Nearest(radius * std::sin(t));
    for (int px = x.Low; px <= x.High; ++px)
      for (int py = y.Low; py <= y.High; ++py) b.SetPixel(cx + px, cy + py, c);
  }
}

}  // namespace

TBitmap MakeBannerPicture() {
  const TColor grey = RGBColor(0x70, 0x74, 0x6F);
  TBitmap b(558, 59, grey);
  const int cell = 7;
  const std::string name = "TARMIVO";
  const int x = (558 - BlockWordWidth(name, cell)) / 2;
  DrawBlockWord(b, name, x, 5, cell, RGBColor(0x30, 0x50, 0xE0), RGBColor(0x10, 0x20, 0x70));
  return b;
}

TBitmap MakeTitlePicture(bool atari) {
  const int h = atari ? 401 : 400;
  const TColor ground = atari ? RGBColor(0x10, 0x20, 0x60) : RGBColor(0x21, 0x1B, 0xAE);
  const TColor ring = atari ? RGBColor(0x55, 0xA0, 0xFF) : RGBColor(0xB4, 0x1A, 0xE2);
  const TColor sweep = atari ? RGBColor(0xFF, 0xB8, 0x4E) : RGBColor(0xDF, 0xF6, 0x0A);
  TBitmap b(640, h, 0);
  // A radar scope with rings, a sweep and a few blips.
  const int cx = 320, cy = 250, r = 140;
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) b.SetPixel(x, y, ground);
  for (int k = 1; k <= 4; ++k) Ring(b, cx, cy, r * k / 4, ring);
  for (int i = 0; i <= r; ++i) {
    b.SetPixel(cx + i * 7 / 10, cy - i * 7 / 10, sweep);
    b.SetPixel(cx + i * 7 / 10 + 1, cy - i * 7 / 10, sweep);
  }
  b.FillRect(cx - r, cy, cx + r + 1, cy + 1, ring);
  b.FillRect(cx, cy - r, cx + 1, cy + r + 1, ring);
  const int blips[][2] = {{-80, -40}, {60, 70}, {30, -95}, {-40, 90}, {100, -20}};
  for (auto& p : blips) b.FillRect(cx + p[0] - 3, cy + p[1] - 3, cx + p[0] + 3, cy + p[1] + 3, sweep);
  const std::string name = "TARMIVO";
  const int cell = 9;
  DrawBlockWord(b, name, (640 - BlockWordWidth(name, cell)) / 2, 12, cell,
                atari ? RGBColor(0xFF, 0xB8, 0x4E) : RGBColor(0x30, 0x50, 0xE0),
                atari ? RGBColor(0x60, 0x30, 0x00) : RGBColor(0x10, 0x20, 0x70));
  BlockFont::DrawSmallTextCentred(b, 0, 88, "AIR TRAFFIC CONTROL", atari ? RGBColor(0xFF, 0xFF, 0) : RGBColor(0xEE, 0xEE, 0xEE));
  return b;
}
