#pragma once
// The two block fonts and the text operations built on them. Every text of the game
// is drawn dot by dot from these glyphs; a dot is 2 x 2 pixels.
#include <string>

#include "base/Bitmap.h"

// Glyph strings of X and blanks: the small font is 7 rows of 8 cells, the big font
// 7 rows of 14 cells. SmallGlyph raises EGameError("[c]") for a character outside it.
const std::string& SmallGlyph(char c);
const std::string& BigGlyph(char c);

void PlotDot(TCanvas& canvas, int x, int y, TColor colour);

// Whether the small font has a glyph for the character (its letters in either case).
bool HasSmallGlyph(char c);

namespace BlockFont {
void DrawSmallText(TCanvas& canvas, int x, int y, const std::string& text, TColor colour);
void DrawCompactText(TCanvas& canvas, int x, int y, const std::string& text, TColor colour);
void DrawBigTextCentred(TCanvas& canvas, int x, int y, const std::string& text, TColor colour, bool underline);
void DrawSmallTextCentred(TCanvas& canvas, int x, int y, const std::string& text, TColor colour);
}  // namespace BlockFont
