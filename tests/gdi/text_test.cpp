// Text: colour, background mode, clipping, metrics and DrawTextA's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "test_surface.h"

namespace {

// Starts inverted, with left and top far right and below and with right and bottom at -1, so the
// first changed pixel sets all four through min and max; right and bottom are exclusive.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
};

// Bounding box of pixels that differ from fill.
Box Changed(const TestSurface& s, uint32_t fill) {
  Box b;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (s.At(x, y) != fill) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        // Exclusive edges: a changed pixel at x = 9 makes right 10.
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
      }
    }
  }
  return b;
}

// Only the width of the extent is used; the height is ignored.
int TextWidth(HDC dc, const char* text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

TEST(Text, SystemFontHasWindowsCellAndFitsTheLegend) {
  TestSurface s(4, 4);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(s.dc, &tm));
  // The system font's cell is 16 pixels, which the DrawText tests below use as the line height.
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  // The widest legend line fits the 179 pixels between the box's edges.
  EXPECT_LE(TextWidth(s.dc, "Интеллектуальный = -100%"), 179);
  // The lower bound keeps a zero or tiny measurement from passing the fit check above.
  EXPECT_GT(TextWidth(s.dc, "Интеллектуальный = -100%"), 100);
}

TEST(Text, FontHeightsFollowWin32) {
  struct Case {
    int height;
    int expectedCell;
  } cases[] = {{-11, 13}, {16, 16}, {20, 20}, {-16, 19}};
  for (const Case& c : cases) {
    TestSurface s(4, 4);
    HFONT font = CreateFontA(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             "MS Shell Dlg");
    SelectObject(s.dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(s.dc, &tm);
    EXPECT_EQ(tm.tmHeight, c.expectedCell) << "height " << c.height;
    if (c.height < 0) {
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
    }
    // The stock font goes back in before DeleteObject, so the created font is no longer selected
    // when it is deleted.
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
  }
  TestSurface s(4, 4);
  SelectObject(s.dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(s.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
}

TEST(Text, DrawsInTheTextColourOverTheBackground) {
  TestSurface s(80, 20, PX_WHITE);
  SetTextColor(s.dc, RGB(255, 0, 0));
  TextOutA(s.dc, 2, 2, "ЖШMW", 4);
  EXPECT_GT(s.Count(PX_RED), 10);
  // Edges are blends of red over white: red stays full, green and blue equal.
  for (uint32_t p : s.pixels) {
    EXPECT_EQ(p >> 16, 0xFFu);
    EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
  }
}

TEST(Text, OpaqueModeFillsTheCellTransparentLeavesIt) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    TestSurface s(60, 20, PX_PAPER);
    SetBkMode(s.dc, mode);
    SetBkColor(s.dc, RGB(0, 0, 255));
    TextOutA(s.dc, 3, 2, "ab", 2);
    int width = TextWidth(s.dc, "ab");
    // Top-left corner of the cell carries no glyph ink.
    EXPECT_EQ(s.At(3, 2), mode == OPAQUE ? PX_BLUE : PX_PAPER);
    // This is the bottom-right pixel of the cell: width - 1 across and 15 down from the origin,
    // for the 16-pixel cell.
    EXPECT_EQ(s.At(3 + width - 1, 2 + 15), mode == OPAQUE ? PX_BLUE : PX_PAPER);
    // One column right of the cell, and one row below it (2 + 16 = 18), stay untouched in both
    // modes.
    EXPECT_EQ(s.At(3 + width, 2), PX_PAPER);
    EXPECT_EQ(s.At(3, 18), PX_PAPER);
  }
}

TEST(DrawText, ClipsToItsRectangleUnlessNoClip) {
  const char* text = "Эмоциональный = 90%";
  // The 30x10 rectangle is narrower than the text and shorter than a 16-pixel line, so only
  // DT_NOCLIP lets ink spill to the right of it and below it.
  for (UINT flags : {0u, static_cast<UINT>(DT_NOCLIP)}) {
    TestSurface s(120, 40, PX_WHITE);
    SetBkMode(s.dc, TRANSPARENT);
    RECT r = {10, 10, 40, 20};
    DrawTextA(s.dc, text, -1, &r, flags);
    Box b = Changed(s, PX_WHITE);
    ASSERT_FALSE(b.Empty());
    if (flags == 0) {
      EXPECT_GE(b.left, 10);
      EXPECT_GE(b.top, 10);
      EXPECT_LE(b.right, 40);
      EXPECT_LE(b.bottom, 20);
    } else {
      EXPECT_GT(b.right, 40);
      EXPECT_GT(b.bottom, 20);
    }
  }
}

TEST(DrawText, CalcRectMeasuresLines) {
  TestSurface s(4, 4);
  struct Case {
    const char* text;
    UINT flags;
    int lines;
  } cases[] = {
      {"Физический", 0, 1}, {"a\nb\r\nc", 0, 3}, {"a\nb", DT_SINGLELINE, 1},
      {"", 0, 1},           {"a\r\rb", 0, 3},
  };
  // "\r\n" counts as one break and each lone "\r" as one, while an empty text still measures one
  // line, so "a\r\rb" is 3 lines and "" is 16 pixels.
  for (const Case& c : cases) {
    RECT r = {5, 7, 500, 500};
    int height = DrawTextA(s.dc, c.text, -1, &r, c.flags | DT_CALCRECT);
    EXPECT_EQ(height, 16 * c.lines) << c.text;
    EXPECT_EQ(r.bottom, 7 + 16 * c.lines) << c.text;
    EXPECT_EQ(r.left, 5);
  }
  RECT r = {5, 7, 500, 500};
  DrawTextA(s.dc, "Физический", -1, &r, DT_CALCRECT);
  EXPECT_EQ(r.right - r.left, TextWidth(s.dc, "Физический"));
  // The 4x4 surface has 16 pixels, all still paper, so measuring drew nothing.
  EXPECT_EQ(s.Count(PX_PAPER), 16);  // measuring draws nothing
}

TEST(DrawText, WordBreakKeepsLinesWithinTheWidth) {
  TestSurface s(4, 4);
  const char* text = "one two three four five six seven eight nine ten";
  RECT r = {0, 0, 70, 1000};
  int height = DrawTextA(s.dc, text, -1, &r, DT_WORDBREAK | DT_CALCRECT);
  // Ten words in 70 pixels take more than three lines, and the rectangle's right edge shrinks to
  // the widest line without passing 70.
  EXPECT_GT(height, 16 * 3);
  EXPECT_LE(r.right, 70);
  // A word wider than the line is broken inside rather than overflowing.
  RECT narrow = {0, 0, 20, 1000};
  DrawTextA(s.dc, "Интеллектуальный", -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_LE(narrow.right, 20);
  EXPECT_GT(narrow.bottom, 16 * 3);
}

TEST(DrawText, AlignsHorizontallyAndVertically) {
  const char* text = "MM";
  struct Case {
    UINT flags;
  } cases[] = {{DT_LEFT},
               {DT_CENTER},
               {DT_RIGHT},
               {DT_SINGLELINE | DT_VCENTER},
               {DT_SINGLELINE | DT_BOTTOM}};
  for (const Case& c : cases) {
    TestSurface s(100, 60, PX_WHITE);
    SetBkColor(s.dc, RGB(0, 0, 255));  // the opaque cell shows where the line went
    RECT r = {0, 0, 100, 60};
    int result = DrawTextA(s.dc, text, -1, &r, c.flags);
    int width = TextWidth(s.dc, text);
    Box b = Changed(s, PX_WHITE);
    // When centred, a width of 30 would give (100 - 30) / 2 = 35, with integer division rounding
    // down.
    int expectedLeft = (c.flags & DT_CENTER)  ? (100 - width) / 2
                       : (c.flags & DT_RIGHT) ? 100 - width
                                              : 0;
    // Vertical centring puts the 16-pixel line at (60 - 16) / 2 = 22, and bottom alignment puts it
    // at 44.
    int expectedTop = (c.flags & DT_VCENTER) ? (60 - 16) / 2 : (c.flags & DT_BOTTOM) ? 60 - 16 : 0;
    EXPECT_EQ(b.left, expectedLeft) << c.flags;
    EXPECT_EQ(b.right, expectedLeft + width) << c.flags;
    EXPECT_EQ(b.top, expectedTop) << c.flags;
    EXPECT_EQ(b.bottom, expectedTop + 16) << c.flags;
    // The return value counts from the rectangle's top, so a centred line returns 22 + 16 = 38.
    EXPECT_EQ(result, expectedTop + 16) << c.flags;
  }
}

TEST(DrawText, PrefixesAndEllipsis) {
  TestSurface s(4, 4);
  // Measures with DT_CALCRECT in a rectangle right pixels wide and returns the right edge the call
  // leaves in it.
  auto measure = [&](const char* text, UINT flags, LONG right = 1000) {
    RECT r = {0, 0, right, 100};
    DrawTextA(s.dc, text, -1, &r, flags | DT_CALCRECT);
    return r.right;
  };
  EXPECT_EQ(measure("&Ok", 0), TextWidth(s.dc, "Ok"));
  EXPECT_EQ(measure("&Ok", DT_NOPREFIX), TextWidth(s.dc, "&Ok"));
  // A single & is dropped as a prefix mark, and && becomes one literal &.
  EXPECT_EQ(measure("a&&b", 0), TextWidth(s.dc, "a&b"));
  LONG cut = measure("Интеллектуальный = -98%", DT_END_ELLIPSIS | DT_SINGLELINE, 60);
  EXPECT_LE(cut, 60);
  // The ellipsis result fits in 60 pixels yet is wider than "..." alone, so some of the text is
  // kept.
  EXPECT_GT(cut, TextWidth(s.dc, "..."));
}

TEST(DrawText, PrefixUnderlinesItsCharacter) {
  TestSurface plain(60, 20, PX_WHITE);
  TestSurface prefixed(60, 20, PX_WHITE);
  RECT r = {0, 0, 60, 20};
  DrawTextA(plain.dc, "Ok", -1, &r, 0);
  DrawTextA(prefixed.dc, "&Ok", -1, &r, 0);
  TEXTMETRICA tm{};
  GetTextMetricsA(plain.dc, &tm);
  // Both texts draw the same glyphs, so the rows can differ only where the prefix adds its
  // underline just below the baseline; row 2 must stay identical.
  int underlineRow = tm.tmAscent + 1;
  int differing = 0;
  for (int x = 0; x < 60; ++x) {
    differing += plain.At(x, underlineRow) != prefixed.At(x, underlineRow) ? 1 : 0;
    EXPECT_EQ(plain.At(x, 2), prefixed.At(x, 2));
  }
  EXPECT_GT(differing, 3);
}

TEST(ExtTextOut, OpaqueRectangleAndClipping) {
  TestSurface s(60, 30, PX_PAPER);
  SetBkColor(s.dc, RGB(255, 0, 0));
  RECT r = {5, 5, 15, 25};
  // Drawing starts at x = 0, but ETO_CLIPPED keeps everything inside r and ETO_OPAQUE fills r with
  // the red background, so the changed box is exactly r.
  ExtTextOutA(s.dc, 0, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWW", 5, nullptr);
  Box b = Changed(s, PX_PAPER);
  EXPECT_EQ(b.left, 5);
  EXPECT_EQ(b.top, 5);
  EXPECT_EQ(b.right, 15);
  EXPECT_EQ(b.bottom, 25);
  EXPECT_EQ(s.At(14, 24), PX_RED);
}

}  // namespace
