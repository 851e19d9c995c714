/*
 * Draws text on a canvas from two built-in fonts whose glyphs are written out as pictures of "X"
 * cells. On first use of a font its table is expanded into 256 slots indexed by character code,
 * and each picture is reduced to horizontal runs. The text functions fold letters to capitals,
 * work out each glyph's position in 64 bits and pass it to one clipping routine, which paints the
 * runs. The fonts differ on characters they lack: the small one throws EGameError, the big one
 * draws a blank. Both fonts are shared and are not changed once built.
 */
#include "ui/BlockFont.h"

#include <algorithm>
#include <cstring>
#include <climits>
#include <cstdint>
#include <vector>

#include "base/Errors.h"

namespace {

// Cells must hold seven rows of the font's column count, 56 characters for the small font and 98
// for the big one. RunsOf indexes by row and column without checking the length, so a picture that
// is too short would be read past its end.
struct TGlyphSource {
  char Ch;
  const char* Cells;
};

// Glyphs as pictures, row by row from the top, "X" for a dot. The small font's last
// column is blank throughout, so neighbouring characters stay apart.
const TGlyphSource SmallGlyphs[] = {
    {' ', "                                                        "},
    {'!', "  XX      XX      XX      XX              XX            "},
    {'$', "  XX     XXXXX  XX       XXXX       XX  XXXXX     XX    "},
    {'%', "XX  XX  XX  XX     XX     XX     XX     XX  XX  XX  XX  "},
    {'\'', "    XX     XX     XX                                    "},
    {'(', "   XX     XX     XX      XX      XX       XX       XX   "},
    {')', " XX       XX       XX      XX      XX     XX     XX     "},
    {'*', "XX  XX   X  X     XX    XXXXXX    XX     X  X   XX  XX  "},
    {'+', "           XX      XX    XXXXXX    XX      XX           "},
    {',', "                                   XX      XX     XX    "},
    {'-', "                         XXXXXX                         "},
    {'.', "                                          XX      XX    "},
    {'/', "    XX      XX     XX     XX     XX     XX      XX      "},
    {'0', " XXXX   XX  XX  XX XXX  XXX XX  XX  XX  XX  XX   XXXX   "},
    {'1', "  XX      XX     XXX      XX      XX      XX    XXXXXX  "},
    {'2', " XXXX   XX  XX      XX     XX    XX     XX      XXXXXX  "},
    {'3', " XXXX   XX  XX      XX    XXX       XX  XX  XX   XXXX   "},
    {'4', "    XX     XXX    XXXX  XX  XX  XXXXXXX     XX      XX  "},
    {'5', "XXXXXX  XX      XXXXX       XX      XX  XX  XX   XXXX   "},
    {'6', " XXXX   XX  XX  XX      XXXXX   XX  XX  XX  XX   XXXX   "},
    {'7', "XXXXXX  XX  XX     XX     XX      XX      XX      XX    "},
    {'8', " XXXX   XX  XX  XX  XX   XXXX   XX  XX  XX  XX   XXXX   "},
    {'9', " XXXX   XX  XX  XX  XX   XXXXX      XX  XX  XX   XXXX   "},
    {':', "                  XX                      XX            "},
    {'<', "    XX     XX     XX     XX       XX       XX       XX  "},
    {'>', " XX       XX       XX       XX     XX     XX     XX     "},
    {'?', " XXXX   XX  XX      XX     XX     XX              XX    "},
    {'A', "  XX     XXXX   XX  XX  XXXXXX  XX  XX  XX  XX  XX  XX  "},
    {'B', "XXXXX   XX  XX  XX  XX  XXXXX   XX  XX  XX  XX  XXXXX   "},
    {'C', " XXXX   XX  XX  XX      XX      XX      XX  XX   XXXX   "},
    {'D', "XXXX    XX XX   XX  XX  XX  XX  XX  XX  XX XX   XXXX    "},
    {'E', "XXXXXX  XX      XX      XXXX    XX      XX      XXXXXX  "},
    {'F', "XXXXXX  XX      XX      XXXX    XX      XX      XX      "},
    {'G', " XXXX   XX  XX  XX      XX XXX  XX  XX  XX  XX   XXXX   "},
    {'H', "XX  XX  XX  XX  XX  XX  XXXXXX  XX  XX  XX  XX  XX  XX  "},
    {'I', " XXXX     XX      XX      XX      XX      XX     XXXX   "},
    {'J', "XXXXXX      XX      XX      XX      XX  XX  XX   XXXX   "},
    {'K', "XX  XX  XX XX   XXXX    XXX     XXXX    XX XX   XX  XX  "},
    {'L', "XX      XX      XX      XX      XX      XX      XXXXXX  "},
    {'M', "XX   XX XXX XXX XXXXXXX XX X XX XX   XX XX   XX XX   XX "},
    {'N', "XX  XX  XXX XX  XXXXXX  XXXXXX  XX XXX  XX  XX  XX  XX  "},
    {'O', " XXXX   XX  XX  XX  XX  XX  XX  XX  XX  XX  XX   XXXX   "},
    {'P', "XXXXX   XX  XX  XX  XX  XXXXX   XX      XX      XX      "},
    {'Q', " XXXX   XX  XX  XX  XX  XX  XX  XX XXX  XX  XX   XXX XX "},
    {'R', "XXXXX   XX  XX  XX  XX  XXXXX   XXXX    XX XX   XX  XX  "},
    {'S', " XXXX   XX  XX  XX       XXXX       XX  XX  XX   XXXX   "},
    {'T', "XXXXXX    XX      XX      XX      XX      XX      XX    "},
    {'U', "XX  XX  XX  XX  XX  XX  XX  XX  XX  XX  XX  XX    XX    "},
    {'V', "XX  XX  XX  XX  XX  XX  XX  XX  XX  XX   XXXX     XX    "},
    {'W', "XX   XX XX   XX XX   XX XX X XX XXXXXXX XXX XXX XX   XX "},
    {'X', "XX   XX  XX XX    XXX      X      XXX    XX XX  XX   XX "},
    {'Y', "XX  XX  XX  XX  XX  XX   XXXX     XX      XX      XX    "},
    {'Z', "XXXXXX      XX     XX     XX     XX     XX      XXXXXX  "},
};

// The big font draws only what the menu headings need; the other capitals are blank.
const TGlyphSource BigGlyphs[] = {
    {' ', "                                                                                                  "},
    {':', "                                 XX                          XX                                   "},
    {'A', "   XXXXXXXX    XXXXXXXXXXXX XXXXX    XXXXXXXXXXXXXXXXXXXXXXXX    XXXXXXXXXX    XXXXXXXXXX    XXXXX"},
    {'B', "XXXXXXXXXXXXX XXXXX    XXXXXXXXXX    XXXXXXXXXXXXXXXXXX XXXXX    XXXXXXXXXX    XXXXXXXXXXXXXXXXXX "},
    {'E', "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX         XXXXXXXXXXXXX XXXXX         XXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
    {'F', "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX         XXXXXXXXXXXXX XXXXX         XXXXX         XXXXX         "},
    {'G', "   XXXXXXXXX   XXXXXXXXXXXXXXXXXX         XXXXX  XXXXXXXXXXXX       XX XXXXXXXXXXXXX   XXXXXXXXXX "},
    {'I', " XXXXXXXXXXXX  XXXXXXXXXXXX      XXXX          XXXX          XXXX      XXXXXXXXXXXX  XXXXXXXXXXXX "},
    {'J', "         XXXXX         XXXXX         XXXXX         XXXXXXXXXX    XXXXX XXXXXXXXXXXX    XXXXXXXX   "},
    {'L', "XXXXX         XXXXX         XXXXX         XXXXX         XXXXX         XXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
    {'N', "XXXXX     XXXXXXXXXX    XXXXXXXXXXX   XXXXXXXX  XX  XXXXXXXX   XXXXXXXXXXX    XXXXXXXXXX     XXXXX"},
    {'O', "   XXXXXXXX    XXXXXXXXXXXX XXXXX    XXXXXXXXX      XXXXXXXXX    XXXXX XXXXXXXXXXXX    XXXXXXXX   "},
    {'P', "XXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXX      XXXXXXXXXXXXXXXX XXXXX         XXXXX         XXXXX         "},
    {'R', "XXXXXXXXXXXXX XXXXX      XXXXXXXX      XXXXXXXXXXXXXXXX XXXXX  XXXX   XXXXX   XXXX  XXXXX    XXXXX"},
    {'S', " XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX           XXXXXXXXXXXX           XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX "},
    {'T', " XXXXXXXXXXXX  XXXXXXXXXXXX      XXXX          XXXX          XXXX          XXXX          XXXX     "},
    {'U', "XXXXX    XXXXXXXXXX    XXXXXXXXXX    XXXXXXXXXX    XXXXXXXXXX    XXXXX XXXXXXXXXXXX    XXXXXXXX   "},
    {'V', "XXXX      XXXXXXXX      XXXXXXXX      XXXX XXXX    XXXX   XXXX  XXXX     XXXXXXXX       XXXXXX    "},
    {'Y', "XXXXX     XXXX XXXXX  XXXXX    XXXXXXXX        XXXX          XXXX          XXXX          XXXX     "},
    {'C', "                                                                                                  "},
    {'D', "                                                                                                  "},
    {'H', "                                                                                                  "},
    {'K', "                                                                                                  "},
    {'M', "                                                                                                  "},
    {'Q', "                                                                                                  "},
    {'W', "                                                                                                  "},
    {'X', "                                                                                                  "},
    {'Z', "                                                                                                  "},
};

// A horizontal run of dots within one row of a glyph, in pixels from its top-left
// corner. Drawing runs fills exactly the pixels that plotting the dots one by one
// would, with far fewer bounds checks.
struct TRun {
  // Offsets and widths are in pixels, already doubled from cells, and stand for the upper of the
  // two pixel rows a cell covers. The largest width is 28, so 16 bits are ample.
  std::int16_t Dx, Dy, Width;
};

// Cells keeps the picture for callers that want the pattern itself, while Runs is what gets drawn.
// Empty Runs means there is nothing to paint, as for a space. Known is set only for characters
// listed in the source table.
struct TGlyph {
  std::string Cells;
  std::vector<TRun> Runs;
  bool Known = false;
};

// There is one slot for each value of an unsigned char, so a lookup needs no range check once the
// character has been cast to that type.
struct TFont {
  explicit TFont(int columns) : Columns(columns) {}
  int Columns;  // cells per row; a glyph is 2 x Columns pixels wide and 14 high
  TGlyph Glyphs[256];
};

// Both fonts share this height; only the column count differs. The table pictures and the vertical
// clipping in DrawGlyph both depend on it.
constexpr int GlyphRows = 7;
constexpr int GlyphHeight = 2 * GlyphRows;

// Scans each row for unbroken stretches of "X" and doubles cell positions into pixels. The top row
// of the small A, two blanks and then two dots, starts at cell 2 and ends before cell 4, giving Dx
// 4, Dy 0, Width 4.
std::vector<TRun> RunsOf(const std::string& cells, int columns) {
  std::vector<TRun> runs;
  for (int r = 0; r < GlyphRows; ++r) {
    int c = 0;
    while (c < columns) {
      if (cells[size_t(r * columns + c)] != 'X') {
        ++c;
        continue;
      }
      // The inner loop stops at the row's end, so a run never carries on into the next row even
      // where both cells at the break are dots, as in the big E. DrawGlyph relies on this, since a
      // run is painted on one line.
      const int start = c;
      while (c < columns && cells[size_t(r * columns + c)] == 'X') ++c;
      runs.push_back(TRun{std::int16_t(2 * start), std::int16_t(2 * r), std::int16_t(2 * (c - start))});
    }
  }
  return runs;
}

// The column count must match the table's pictures. The caller takes over the returned pointer. If
// a character were listed twice, the later entry would win.
template <size_t N>
TFont* BuildFont(const TGlyphSource (&source)[N], int columns, bool blankForUnknown) {
  auto* font = new TFont(columns);
  const std::string blank(size_t(GlyphRows * columns), ' ');
  // Gives unlisted characters a full-size blank picture, so BigGlyph returns 98 spaces for them
  // and not an empty string. Their Known flag stays false and their Runs stay empty.
  if (blankForUnknown)
    for (TGlyph& g : font->Glyphs) g.Cells = blank;
  for (const TGlyphSource& s : source) {
    // The cast matters where char is signed: a code above 127 would otherwise become a negative
    // index.
    TGlyph& g = font->Glyphs[static_cast<unsigned char>(s.Ch)];
    g.Cells = s.Cells;
    g.Runs = RunsOf(g.Cells, columns);
    g.Known = true;
  }
  return font;
}

// Built once and never freed, so text can still be drawn while other statics go away.
const TFont& SmallFont() {
  static const TFont* font = BuildFont(SmallGlyphs, 8, false);
  return *font;
}

const TFont& BigFont() {
  static const TFont* font = BuildFont(BigGlyphs, 14, true);
  return *font;
}

// Folds only ASCII a to z, so the result does not depend on the locale.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Does not fold case itself, so a lowercase letter throws unless the caller has passed it through
// Upper. The exception's text is the character in square brackets, for example "[#]".
const TGlyph& SmallGlyphOf(char c) {
  const TGlyph& g = SmallFont().Glyphs[static_cast<unsigned char>(c)];
  if (!g.Known) throw EGameError(std::string("[") + c + "]");
  return g;
}

// Positions are computed in 64 bits: a text far off the canvas, or a long one, must
// not overflow on its way to being clipped.
void DrawGlyph(TCanvas& canvas, const TGlyph& glyph, int columns, std::int64_t x, std::int64_t y, TColor colour) {
  const int w = canvas.Width(), h = canvas.Height();
  const int glyphWidth = 2 * columns;
  // Besides skipping blank glyphs, this makes the narrowing below lossless: what remains has x
  // between -glyphWidth and w, and y between -GlyphHeight and h.
  if (glyph.Runs.empty() || x >= w || y >= h || x + glyphWidth <= 0 || y + GlyphHeight <= 0) return;
  const int ix = int(x), iy = int(y);
  // With the whole glyph box inside the canvas, the runs can be written straight into the pixel
  // array, which is row-major with w pixels to a line. The second fill, one line further down,
  // stays in bounds because the box test covers all 14 lines.
  if (ix >= 0 && iy >= 0 && ix + glyphWidth <= w && iy + GlyphHeight <= h) {
    const TColor c = colour & 0xFFFFFF;  // as SetPixel stores it
    TColor* pixels = canvas.Pixels();
    for (const TRun& run : glyph.Runs) {
      TColor* p = pixels + size_t(iy + run.Dy) * size_t(w) + size_t(ix + run.Dx);
      std::fill(p, p + run.Width, c);
      std::fill(p + w, p + w + run.Width, c);
    }
    return;
  }
  // A glyph that crosses an edge goes pixel by pixel, leaving it to SetPixel to drop those
  // outside. Both paths must light the same pixels in the same colour.
  for (const TRun& run : glyph.Runs)
    for (int k = 0; k < run.Width; ++k) {
      canvas.SetPixel(ix + run.Dx + k, iy + run.Dy, colour);
      canvas.SetPixel(ix + run.Dx + k, iy + run.Dy + 1, colour);
    }
}

// Fixed, whatever the canvas width: text on a wider canvas is still centred within these 630
// pixels.
constexpr std::int64_t PictureWidth = 630;  // centring is across the game's picture

}  // namespace

// The reference points into the font, which is never freed, so it stays valid. Throws for a
// character without a glyph, lowercase letters included.
const std::string& SmallGlyph(char c) { return SmallGlyphOf(c).Cells; }

const std::string& BigGlyph(char c) { return BigFont().Glyphs[static_cast<unsigned char>(c)].Cells; }

// Lights a 2 x 2 block with (x, y) at its top left. The INT_MAX tests keep x + 1 and y + 1 from
// overflowing, which is undefined for signed integers.
void PlotDot(TCanvas& canvas, int x, int y, TColor colour) {
  canvas.SetPixel(x, y, colour);
  if (y < INT_MAX) canvas.SetPixel(x, y + 1, colour);
  if (x < INT_MAX) {
    canvas.SetPixel(x + 1, y, colour);
    if (y < INT_MAX) canvas.SetPixel(x + 1, y + 1, colour);
  }
}

// Answers for text as the drawing functions see it, after folding to capitals, so it can be asked
// before drawing to avoid the exception. The list must be kept in step with SmallGlyphs. The test
// for 0 is needed because strchr also finds the string's terminator.
bool HasSmallGlyph(char c) {
  const char u = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return u == ' ' || (u != 0 && std::strchr("!$%'()*+,-./:<>?", u) != nullptr) || (u >= '0' && u <= '9') ||
         (u >= 'A' && u <= 'Z');
}

namespace BlockFont {

// Each character advances 16 pixels, the full cell width. A character without a glyph throws when
// it is reached, after those before it have been drawn.
void DrawSmallText(TCanvas& canvas, int x, int y, const std::string& text, TColor colour) {
  for (size_t i = 0; i < text.size(); ++i)
    DrawGlyph(canvas, SmallGlyphOf(Upper(text[i])), 8, std::int64_t(x) + 16 * std::int64_t(i), y, colour);
}

// Advances 13 pixels for a character and 6 for a space, so in "A B" the B starts 19 pixels after
// the A. Glyph boxes overlap at this spacing, which works because only dots are painted, never
// background.
void DrawCompactText(TCanvas& canvas, int x, int y, const std::string& text, TColor colour) {
  std::int64_t pen = x;
  for (char ch : text) {
    const char c = Upper(ch);
    if (c == ' ') {
      pen += 6;
    } else if (c != 'W') {
      // A W would not fit the tight spacing; it is left out and the gap closed.
      DrawGlyph(canvas, SmallGlyphOf(c), 8, pen, y, colour);
      pen += 13;
    }
  }
}

// Glyphs are 28 pixels wide and placed 32 apart; the last has no gap after it, hence the 4 taken
// off. Four letters make 124 pixels and start at (630 - 124) / 2 = 253. A text too wide for the
// picture gets a negative start and is clipped.
void DrawBigTextCentred(TCanvas& canvas, int /*x*/, int y, const std::string& text, TColor colour, bool underline) {
  const std::int64_t length = std::int64_t(text.size());
  const std::int64_t width = length == 0 ? 0 : 32 * length - 4;
  const std::int64_t left = (PictureWidth - width) / 2;
  const TFont& font = BigFont();
  for (size_t i = 0; i < text.size(); ++i)
    DrawGlyph(canvas, font.Glyphs[static_cast<unsigned char>(Upper(text[i]))], font.Columns,
              left + 32 * std::int64_t(i), y, colour);
  if (!underline) return;
  // Only the dots that can touch the canvas: a dot covers k and k + 1.
  const std::int64_t row = std::int64_t(y) + 18;
  // Row -1 is still allowed because the lower half of its dots falls on row 0. Clamping the
  // columns also bounds the loop for very long texts and makes the casts to int safe.
  if (row < -1 || row >= canvas.Height()) return;
  const std::int64_t from = std::max<std::int64_t>(left, -1);
  const std::int64_t to = std::min<std::int64_t>(left + width, canvas.Width() - 1);
  for (std::int64_t k = from; k <= to; ++k) PlotDot(canvas, int(k), int(row), colour);
}

// Counts 16 pixels for every character, including the last one's blank column. "AIR TRAFFIC
// CONTROL" has 19 characters, 304 pixels, and so starts at 163.
void DrawSmallTextCentred(TCanvas& canvas, int /*x*/, int y, const std::string& text, TColor colour) {
  const std::int64_t left = (PictureWidth - 16 * std::int64_t(text.size())) / 2;
  for (size_t i = 0; i < text.size(); ++i)
    DrawGlyph(canvas, SmallGlyphOf(Upper(text[i])), 8, left + 16 * std::int64_t(i), y, colour);
}

}  // namespace BlockFont
