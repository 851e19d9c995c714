/*
 * Checks two block fonts, from the single glyph up to centred and underlined text. Most drawing
 * tests make two equal canvases with Picture, draw through BlockFont on one, plot the expected
 * glyphs with ReferenceGlyph on the other and compare them with SamePixels. That reference itself
 * relies on SmallGlyph, BigGlyph and PlotDot, so the Glyphs and PlotDot tests pin those down
 * separately. Where the layout is already proved, a test may compare two BlockFont calls instead.
 */
#include "ui/BlockFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/Errors.h"

namespace {

constexpr TColor Paper = 0x203040;
constexpr TColor Ink = 0xAF6DF;

// The leading space belongs to the set: it has a glyph, a blank one. Lower case is absent because
// SmallGlyph rejects it; only the text drawing turns it into capitals.
const std::string SmallSet = " !$%'()*+,-./0123456789:<>?ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string BigDrawn = ":ABEFGIJLNOPRSTUVY";
const std::string BigBlank = " CDHKMQWXZ";

// The plain way to draw a glyph: one dot per "X", row by row.
void ReferenceGlyph(TBitmap& b, int x0, int y, const std::string& cells, int columns, TColor colour) {
  // Cells are stored row by row and a dot is two pixels wide and high. With 8 columns, cell 10 is
  // column 2 of row 1 and lands at x0 + 4, y + 2.
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i] == 'X') PlotDot(b, x0 + 2 * int(i % columns), y + 2 * int(i / columns), colour);
}

// The width matters: centred text is laid out across 630 pixels, so the expected start positions
// below hold for this canvas.
TBitmap Picture() { return TBitmap(630, 540, Paper); }

// Counts the pixels that differ and reports the first one.
::testing::AssertionResult SamePixels(const TBitmap& actual, const TBitmap& expected) {
  // The count goes up only for a differing pixel, so fx and fy are set once, when it leaves zero.
  // The scan follows the size of the expected picture; both pictures must be equally large.
  int differ = 0, fx = -1, fy = -1;
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (actual.GetPixel(x, y) != expected.GetPixel(x, y) && differ++ == 0) fx = x, fy = y;
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differ << " pixels differ, first at (" << fx << ", " << fy << ")";
}

bool Untouched(const TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.GetPixel(x, y) != Paper) return false;
  return true;
}

}  // namespace

TEST(Glyphs, SmallFontCoversExactlyItsSetAndNamesTheStranger) {
  // Runs through all byte values, so control characters and bytes above 127 must raise the
  // exception too.
  for (int i = 0; i < 256; ++i) {
    const char c = char(i);
    if (SmallSet.find(c) != std::string::npos) {
      const std::string& g = SmallGlyph(c);
      // 7 rows of 8 cells. ASSERT rather than EXPECT, because the loop below indexes up to cell
      // 55.
      ASSERT_EQ(g.size(), 56u) << c;
      EXPECT_EQ(g.find_first_not_of("X "), std::string::npos) << c;
      // Compares two truths: the glyph is blank exactly when the character is the space.
      EXPECT_EQ(g.find('X') == std::string::npos, c == ' ') << c;
      for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(g[r * 8 + 7], ' ') << c << " row " << r;  // the spacing column
        // Glyphs are normally at most 6 cells wide; the ones listed here may use the seventh cell,
        // as W does.
        if (std::string("+-4MQWX").find(c) == std::string::npos) {
          EXPECT_EQ(g[r * 8 + 6], ' ') << c << " row " << r;
        }
      }
    } else {
      try {
        SmallGlyph(c);
        ADD_FAILURE() << "no exception for " << i;
      } catch (const EGameError& e) {
        // Compared as C strings, so for character 0 both sides end right after the opening
        // bracket.
        EXPECT_STREQ(e.what(), (std::string("[") + c + "]").c_str());
      }
    }
  }
}

TEST(Glyphs, BigFontDrawsOnlyTheHeadingLetters) {
  for (char c : BigDrawn) {
    // 7 rows of 14 cells, as tall as a small glyph but wider.
    ASSERT_EQ(BigGlyph(c).size(), 98u) << c;
    EXPECT_EQ(BigGlyph(c).find_first_not_of("X "), std::string::npos) << c;
    EXPECT_NE(BigGlyph(c).find('X'), std::string::npos) << c;
  }
  // Unlike SmallGlyph, BigGlyph answers an unknown character with a full-sized blank and no
  // exception. The lower-case a is blank here, since capitals are made by the text drawing, not by
  // the glyph lookup.
  for (char c : BigBlank + "#a=~\x80") EXPECT_EQ(BigGlyph(c), std::string(98, ' ')) << c;
}

TEST(Glyphs, SampleShapes) {
  const std::string a =  // small A
      "  XX    "
      " XXXX   "
      "XX  XX  "
      "XXXXXX  "
      "XX  XX  "
      "XX  XX  "
      "XX  XX  ";
  EXPECT_EQ(SmallGlyph('A'), a);
  const std::string w =
      "XX   XX "
      "XX   XX "
      "XX   XX "
      "XX X XX "
      "XXXXXXX "
      "XXX XXX "
      "XX   XX ";
  EXPECT_EQ(SmallGlyph('W'), w);
  const std::string j =  // big J
      "         XXXXX"
      "         XXXXX"
      "         XXXXX"
      "         XXXXX"
      "XXXXX    XXXXX"
      " XXXXXXXXXXXX "
      "   XXXXXXXX   ";
  EXPECT_EQ(BigGlyph('J'), j);
}

TEST(PlotDot, SetsTwoByTwoAndClips) {
  TBitmap b(4, 4, Paper);
  // The position is the dot's top-left pixel: the dot covers x 1 to 2 and y 2 to 3.
  PlotDot(b, 1, 2, Ink);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.GetPixel(x, y), (x >= 1 && x <= 2 && y >= 2) ? Ink : Paper);
  // Of the four pixels from (-1, -1) to (0, 0) only the last lies on the canvas.
  PlotDot(b, -1, -1, 0x111111);
  EXPECT_EQ(b.GetPixel(0, 0), 0x111111u);
  // The dot's second pixel would be at INT_MAX + 1, which an int cannot hold, so clipping must not
  // compute it in int.
  PlotDot(b, INT_MAX, INT_MAX, 0);
  PlotDot(b, INT_MIN, INT_MIN, 0);
}

// Every glyph of the small font, placed whole and hanging over each edge, draws the
// same pixels as plotting its dots one by one, and nothing else.
TEST(SmallText, EveryGlyphMatchesDotByDotDrawingEvenWhenClipped) {
  // A glyph covers 16 by 14 pixels. At x = 620 ten columns of pixels remain; the odd offsets -7,
  // -9 and 533 cut dots in half; (629, 539) leaves one pixel of the first dot; (-15, -13) leaves
  // only a pixel of the spacing column, so nothing shows.
  const int positions[][2] = {{0, 0}, {101, 57}, {-7, 30}, {620, 30}, {300, -9}, {300, 533}, {-15, -13}, {629, 539}};
  for (char c : SmallSet) {
    for (const auto& p : positions) {
      TBitmap actual = Picture(), expected = Picture();
      BlockFont::DrawSmallText(actual, p[0], p[1], std::string(1, c), Ink);
      ReferenceGlyph(expected, p[0], p[1], SmallGlyph(c), 8, Ink);
      ASSERT_TRUE(SamePixels(actual, expected)) << c << " at " << p[0] << "," << p[1];
    }
  }
}

TEST(SmallText, CharactersStepSixteenPixelsAndLowerCaseIsCapital) {
  TBitmap actual = Picture(), expected = Picture();
  BlockFont::DrawSmallText(actual, 40, 100, "Gs 12: ok?", Ink);
  const std::string upper = "GS 12: OK?";
  // The step is 8 cells of 2 pixels, spacing column included, so no gap is added between
  // characters.
  for (size_t i = 0; i < upper.size(); ++i) ReferenceGlyph(expected, 40 + 16 * int(i), 100, SmallGlyph(upper[i]), 8, Ink);
  EXPECT_TRUE(SamePixels(actual, expected));
  EXPECT_EQ(actual.GetPixel(40 + 16 * 1 + 2, 100), Ink);  // S starts one dot in
}

TEST(SmallText, StrangerStopsTheTextAfterEarlierCharactersAreDrawn) {
  TBitmap actual = Picture(), expected = Picture();
  try {
    BlockFont::DrawSmallText(actual, 10, 10, "ab=C", Ink);
    FAIL() << "no exception";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "[=]");
  }
  // The text is checked while it is drawn, not beforehand: A at 10 and B at 26 stay on the canvas
  // when the character at 42 throws.
  ReferenceGlyph(expected, 10, 10, SmallGlyph('A'), 8, Ink);
  ReferenceGlyph(expected, 26, 10, SmallGlyph('B'), 8, Ink);
  EXPECT_TRUE(SamePixels(actual, expected));  // and no C at x = 58

  TBitmap b = Picture();
  EXPECT_THROW(BlockFont::DrawSmallTextCentred(b, 0, 0, "a#", Ink), EGameError);
  EXPECT_THROW(BlockFont::DrawCompactText(b, 0, 0, "x{", Ink), EGameError);
  // Off the canvas, the text is still checked.
  EXPECT_THROW(BlockFont::DrawSmallText(b, 5000, 5000, "\"", Ink), EGameError);
}

TEST(CompactText, SpacingSpacesAndTheMissingW) {
  TBitmap actual = Picture(), expected = Picture();
  BlockFont::DrawCompactText(actual, 20, 40, "a b", Ink);
  ReferenceGlyph(expected, 20, 40, SmallGlyph('A'), 8, Ink);
  // A drawn character advances 13 pixels and a space 6, so B starts at 39. A is 12 pixels wide,
  // which leaves one pixel of gap.
  ReferenceGlyph(expected, 20 + 13 + 6, 40, SmallGlyph('B'), 8, Ink);
  EXPECT_TRUE(SamePixels(actual, expected));

  // W (either case) is left out and the next character takes its place.
  TBitmap withW = Picture(), withoutW = Picture();
  BlockFont::DrawCompactText(withW, 20, 40, "AWB w1", Ink);
  BlockFont::DrawCompactText(withoutW, 20, 40, "AB 1", Ink);
  EXPECT_TRUE(SamePixels(withW, withoutW));
  TBitmap ab = Picture();
  ReferenceGlyph(ab, 20, 40, SmallGlyph('A'), 8, Ink);
  ReferenceGlyph(ab, 33, 40, SmallGlyph('B'), 8, Ink);
  // A left-out W advances nothing: B follows A at 33, the space moves on from 46 to 52, and 1
  // takes the place of the second w.
  ReferenceGlyph(ab, 33 + 13 + 6, 40, SmallGlyph('1'), 8, Ink);
  EXPECT_TRUE(SamePixels(withW, ab));
}

TEST(SmallTextCentred, CentresAcross630WhateverX) {
  for (int x : {0, 235, -1000, 9999}) {
    TBitmap actual = Picture(), expected = Picture();
    BlockFont::DrawSmallTextCentred(actual, x, 300, "Evaluation", Ink);
    // Ten characters take 160 pixels, and (630 - 160) / 2 = 235. The x argument has no influence.
    BlockFont::DrawSmallText(expected, 235, 300, "EVALUATION", Ink);
    EXPECT_TRUE(SamePixels(actual, expected)) << x;
  }
  // Odd and too long: (630 - 16 * 41) div 2 = -13, truncated towards zero.
  TBitmap actual = Picture(), expected = Picture();
  const std::string longText(41, 'I');
  BlockFont::DrawSmallTextCentred(actual, 0, 0, longText, Ink);
  BlockFont::DrawSmallText(expected, -13, 0, longText, Ink);
  EXPECT_TRUE(SamePixels(actual, expected));
}

TEST(BigTextCentred, JobOffersUnderlined) {
  TBitmap actual = Picture(), expected = Picture();
  BlockFont::DrawBigTextCentred(actual, 77, 200, "Job offers:", Ink, true);
  const std::string upper = "JOB OFFERS:";
  // Big characters step 32 pixels but are 28 wide, and the gap after the last one is not counted:
  // 11 * 32 - 4 = 348, and (630 - 348) / 2 = 141.
  for (size_t i = 0; i < upper.size(); ++i) ReferenceGlyph(expected, 141 + 32 * int(i), 200, BigGlyph(upper[i]), 14, Ink);
  // The underline lies 18 pixels below the top of the text, 4 below the glyphs, and is one dot
  // thick. Its last dot starts at 141 + 348 = 489, so it ends at 490.
  for (int x = 141; x <= 490; ++x)
    for (int y : {218, 219}) expected.SetPixel(x, y, Ink);
  EXPECT_TRUE(SamePixels(actual, expected));
  EXPECT_EQ(actual.GetPixel(140, 218), Paper);
  EXPECT_EQ(actual.GetPixel(491, 219), Paper);
  EXPECT_EQ(actual.GetPixel(300, 217), Paper);
  EXPECT_EQ(actual.GetPixel(300, 220), Paper);
}

TEST(BigTextCentred, RatingStartsAt221WithoutUnderline) {
  TBitmap actual = Picture(), expected = Picture();
  BlockFont::DrawBigTextCentred(actual, 0, 50, "rating", Ink, false);
  const std::string upper = "RATING";
  // 6 * 32 - 4 = 188, and (630 - 188) / 2 = 221.
  for (size_t i = 0; i < upper.size(); ++i) ReferenceGlyph(expected, 221 + 32 * int(i), 50, BigGlyph(upper[i]), 14, Ink);
  EXPECT_TRUE(SamePixels(actual, expected));
  EXPECT_EQ(actual.GetPixel(221, 50), Ink);  // R's top-left dot
}

TEST(BigTextCentred, CharactersOutsideTheFontTakeTheirPlaceBlank) {
  TBitmap actual = Picture(), expected = Picture();
  BlockFont::DrawBigTextCentred(actual, 0, 10, "A#b", Ink, false);
  BlockFont::DrawBigTextCentred(expected, 0, 10, "A B", Ink, false);
  EXPECT_TRUE(SamePixels(actual, expected));
}

TEST(EmptyText, DrawsNothingButTheUnderlineDot) {
  TBitmap b = Picture();
  BlockFont::DrawSmallText(b, 10, 10, "", Ink);
  BlockFont::DrawCompactText(b, 10, 10, "", Ink);
  BlockFont::DrawSmallTextCentred(b, 10, 10, "", Ink);
  BlockFont::DrawBigTextCentred(b, 10, 10, "", Ink, false);
  // Spaces advance the position but have no dots to plot.
  BlockFont::DrawSmallText(b, 10, 10, "   ", Ink);
  EXPECT_TRUE(Untouched(b));
  BlockFont::DrawBigTextCentred(b, 10, 100, "", Ink, true);
  TBitmap expected = Picture();
  // An empty text counts as zero pixels wide, so the start is 630 / 2 = 315 and the underline
  // shrinks to its single closing dot, at 100 + 18.
  PlotDot(expected, 315, 118, Ink);
  EXPECT_TRUE(SamePixels(b, expected));
}

TEST(FarOffText, IsClippedWithoutHarm) {
  TBitmap b = Picture();
  // The second glyph starts at INT_MAX - 4 and the third lies beyond the int range. Signed
  // overflow is undefined in C++, so positions must be kept in a wider type or clipped before they
  // are added up.
  BlockFont::DrawSmallText(b, INT_MAX - 20, INT_MAX - 5, "ABC", Ink);
  BlockFont::DrawSmallText(b, INT_MIN, INT_MIN, "ABC", Ink);
  BlockFont::DrawCompactText(b, INT_MAX - 3, 0, "ABC", Ink);
  BlockFont::DrawSmallTextCentred(b, 0, INT_MAX, "ABC", Ink);
  // Here the glyph rows and the underline at y + 18 pass INT_MAX, while x stays on the canvas.
  BlockFont::DrawBigTextCentred(b, 0, INT_MAX - 1, "ABC", Ink, true);
  BlockFont::DrawBigTextCentred(b, 0, INT_MIN, "ABC", Ink, true);
  EXPECT_TRUE(Untouched(b));
  // A long underline only touches the picture's width.
  BlockFont::DrawBigTextCentred(b, 0, 0, std::string(100000, ' '), Ink, true);
  for (int x = 0; x < 630; ++x) EXPECT_EQ(b.GetPixel(x, 18), Ink) << x;
}
