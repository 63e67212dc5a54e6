// Lines and rectangles: Win32's pixel rules on tiny surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_surface.h"

namespace {

struct LineCase {
  int x0, y0, x1, y1;
};

// LineTo draws every pixel from the current point up to, but not including,
// the end point: max(|dx|, |dy|) pixels, each step one pixel along the major
// axis and never more than half a pixel off the ideal line.
TEST(LineTo, LeavesOutTheEndPointInEveryDirection) {
  const LineCase cases[] = {
      {2, 5, 8, 5},  {8, 5, 2, 5},  {5, 2, 5, 8}, {5, 8, 5, 2},  {2, 2, 6, 6},  {6, 2, 2, 6},
      {0, 0, 10, 3}, {10, 3, 0, 0}, {1, 9, 4, 0}, {3, 0, 11, 9}, {11, 1, 0, 4},
  };
  for (const LineCase& c : cases) {
    TestSurface s(12, 10);
    MoveToEx(s.dc, c.x0, c.y0, nullptr);
    ASSERT_TRUE(LineTo(s.dc, c.x1, c.y1));
    int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    SCOPED_TRACE(testing::Message()
                 << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << s.Picture(PX_BLACK));
    EXPECT_EQ(s.Count(PX_BLACK), steps);
    EXPECT_EQ(s.At(c.x0, c.y0), PX_BLACK);
    EXPECT_EQ(s.At(c.x1, c.y1), PX_PAPER);
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        if (s.At(x, y) != PX_BLACK) {
          continue;
        }
        // Distance from the ideal line, measured along the minor axis.
        double dx = c.x1 - c.x0;
        double dy = c.y1 - c.y0;
        double off = std::abs(dx) >= std::abs(dy) ? (y - c.y0) - dy * (x - c.x0) / dx
                                                  : (x - c.x0) - dx * (y - c.y0) / dy;
        EXPECT_LE(std::abs(off), 0.5) << "pixel " << x << "," << y;
      }
    }
  }
}

TEST(LineTo, MovesTheCurrentPointToTheEnd) {
  TestSurface s(10, 10);
  MoveToEx(s.dc, 1, 1, nullptr);
  LineTo(s.dc, 5, 1);
  LineTo(s.dc, 5, 5);
  POINT previous{};
  MoveToEx(s.dc, 0, 0, &previous);
  EXPECT_EQ(previous.x, 5);
  EXPECT_EQ(previous.y, 5);
  // The corner is drawn by the second line, its start point.
  EXPECT_EQ(s.At(5, 1), PX_BLACK);
  EXPECT_EQ(s.At(5, 5), PX_PAPER);
}

// Windows NT draws cosmetic styles in steps of three pixels.
TEST(LineTo, DottedPenDrawsThreeOnThreeOffAndFillsGapsWithTheBackgroundWhenOpaque) {
  struct Case {
    int bkMode;
    COLORREF bk;
    uint32_t expectedGap;
  } cases[] = {
      {OPAQUE, RGB(255, 255, 255), PX_WHITE},
      {OPAQUE, RGB(255, 0, 0), PX_RED},
      {TRANSPARENT, RGB(255, 255, 255), PX_PAPER},
  };
  for (const Case& c : cases) {
    TestSurface s(4, 16);
    HPEN pen = CreatePen(PS_DOT, 0, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(s.dc, pen);
    SetBkMode(s.dc, c.bkMode);
    SetBkColor(s.dc, c.bk);
    MoveToEx(s.dc, 2, 0, nullptr);
    LineTo(s.dc, 2, 14);
    for (int y = 0; y < 14; ++y) {
      EXPECT_EQ(s.At(2, y), y % 6 < 3 ? PX_BLUE : c.expectedGap) << "y " << y;
    }
    EXPECT_EQ(s.At(2, 14), PX_PAPER);
    EXPECT_EQ(s.At(1, 0), PX_PAPER);
    SelectObject(s.dc, old);
    DeleteObject(pen);
  }
}

TEST(LineTo, DottedPatternStartsAtTheFirstPixelEvenWhenClipped) {
  TestSurface s(3, 8);
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(s.dc, pen);
  SetBkMode(s.dc, TRANSPARENT);
  MoveToEx(s.dc, 1, -4, nullptr);  // on at -4..-2 and 2..4, off at -1..1 and 5..7
  LineTo(s.dc, 1, 8);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(s.At(1, y), y >= 2 && y <= 4 ? PX_BLUE : PX_PAPER) << "y " << y;
  }
  SelectObject(s.dc, old);
  DeleteObject(pen);
}

// The styles' patterns, and each LineTo starting its pattern afresh at its
// first pixel rather than carrying on from the line before (as Windows does).
TEST(LineTo, StylesHaveWindowsPatternsAndRestartAtEachLineTo) {
  struct Case {
    int style;
    const char* pattern;  // one period, '#' = pen, '-' = gap
  } cases[] = {
      {PS_DOT, "###---"},
      {PS_DASH, "##################------"},
      {PS_DASHDOT, "#########------###------"},
      {PS_DASHDOTDOT, "#########---###---###---"},
  };
  for (const Case& c : cases) {
    TestSurface s(60, 3);
    HPEN pen = CreatePen(c.style, 0, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(s.dc, pen);
    SetBkColor(s.dc, RGB(255, 0, 0));
    MoveToEx(s.dc, 0, 1, nullptr);
    LineTo(s.dc, 50, 1);
    LineTo(s.dc, 58, 1);
    std::string pattern = c.pattern;
    for (int x = 0; x < 58; ++x) {
      int step = x < 50 ? x : x - 50;
      uint32_t expected = pattern[step % pattern.size()] == '#' ? PX_BLUE : PX_RED;
      ASSERT_EQ(s.At(x, 1), expected) << "style " << c.style << " x " << x;
    }
    SelectObject(s.dc, old);
    DeleteObject(pen);
  }
}

// Where the ideal line runs exactly between two pixels, Windows takes the
// upper (or left) one, whichever way the line is drawn.
TEST(LineTo, HalfwayStepsTakeTheUpperOrLeftPixel) {
  struct Case {
    int x0, y0, x1, y1;
    int x, y;  // the pixel at the halfway step
  } cases[] = {
      {0, 0, 2, 1, 1, 0}, {4, 1, 2, 0, 3, 0}, {0, 1, 2, 0, 1, 0}, {4, 0, 2, 1, 3, 0},
      {0, 0, 1, 2, 0, 1}, {1, 4, 0, 2, 0, 3}, {1, 0, 0, 2, 0, 1}, {0, 4, 1, 2, 0, 3},
  };
  for (const Case& c : cases) {
    TestSurface s(6, 6);
    MoveToEx(s.dc, c.x0, c.y0, nullptr);
    LineTo(s.dc, c.x1, c.y1);
    EXPECT_EQ(s.At(c.x, c.y), PX_BLACK)
        << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << s.Picture(PX_BLACK);
    EXPECT_EQ(s.Count(PX_BLACK), 2);
  }
}

// A clipped line must hit exactly the pixels of the unclipped line that lie in
// the clip: the clipping arithmetic may not shift the line.
TEST(LineTo, ClippingKeepsThePixelsOfTheUnclippedLine) {
  const RECT clip = {7, 5, 23, 17};
  unsigned seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(range)) - range / 4;
  };
  for (int i = 0; i < 400; ++i) {
    int x0 = next(48), y0 = next(40), x1 = next(48), y1 = next(40);
    TestSurface full(30, 24);
    TestSurface clipped(30, 24);
    SetSurfaceClip(clipped.dc, &clip);
    for (HDC dc : {full.dc, clipped.dc}) {
      MoveToEx(dc, x0, y0, nullptr);
      LineTo(dc, x1, y1);
    }
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 30; ++x) {
        bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
        uint32_t expected = inside ? full.At(x, y) : PX_PAPER;
        ASSERT_EQ(clipped.At(x, y), expected)
            << "line " << x0 << "," << y0 << " -> " << x1 << "," << y1 << " at " << x << "," << y;
      }
    }
  }
}

TEST(LineTo, HugeCoordinatesAreClippedWithoutWalkingThem) {
  TestSurface s(10, 10);
  MoveToEx(s.dc, -100000000, 4, nullptr);
  LineTo(s.dc, 100000000, 4);
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(s.At(x, 4), PX_BLACK);
  }
  EXPECT_EQ(s.Count(PX_BLACK), 10);
  // Beyond GDI's 27-bit range nothing is drawn, and nothing overflows.
  MoveToEx(s.dc, -2000000000, 6, nullptr);
  LineTo(s.dc, 2000000000, 6);
  EXPECT_EQ(s.Count(PX_BLACK), 10);
}

TEST(LineTo, WidePenHasRoundEndsAndIncludesItsEndPoint) {
  TestSurface s(32, 24);
  HPEN pen = CreatePen(PS_SOLID, 7, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(s.dc, pen);
  MoveToEx(s.dc, 10, 10, nullptr);
  LineTo(s.dc, 20, 10);
  SCOPED_TRACE(s.Picture(PX_RED));
  // Radius 3.5 around the segment.
  for (int x = 10; x <= 20; ++x) {
    EXPECT_EQ(s.At(x, 7), PX_RED);
    EXPECT_EQ(s.At(x, 13), PX_RED);
    EXPECT_EQ(s.At(x, 6), PX_PAPER);
    EXPECT_EQ(s.At(x, 14), PX_PAPER);
  }
  EXPECT_EQ(s.At(23, 10), PX_RED);
  EXPECT_EQ(s.At(24, 10), PX_PAPER);
  EXPECT_EQ(s.At(7, 10), PX_RED);
  EXPECT_EQ(s.At(6, 10), PX_PAPER);
  // Round, not square: the corners of the end's bounding box stay clear.
  EXPECT_EQ(s.At(7, 7), PX_PAPER);
  EXPECT_EQ(s.At(23, 13), PX_PAPER);
  EXPECT_EQ(s.At(8, 8), PX_RED);
  SelectObject(s.dc, old);
  DeleteObject(pen);
}

TEST(LineTo, WidePenJoinsSegmentsWithoutGaps) {
  TestSurface s(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 255, 0));
  HGDIOBJ old = SelectObject(s.dc, pen);
  MoveToEx(s.dc, 3, 3, nullptr);
  LineTo(s.dc, 12, 3);
  LineTo(s.dc, 12, 15);
  SCOPED_TRACE(s.Picture(PX_GREEN));
  // Three pixels thick along both legs; the corner is the round end's plus.
  for (int x = 3; x <= 12; ++x) {
    for (int y = 2; y <= 4; ++y) {
      EXPECT_EQ(s.At(x, y), PX_GREEN) << x << "," << y;
    }
  }
  for (int y = 3; y <= 15; ++y) {
    for (int x = 11; x <= 13; ++x) {
      EXPECT_EQ(s.At(x, y), PX_GREEN) << x << "," << y;
    }
  }
  EXPECT_EQ(s.At(13, 2), PX_PAPER);
  EXPECT_EQ(s.At(13, 3), PX_GREEN);
  EXPECT_EQ(s.At(8, 5), PX_PAPER);
  SelectObject(s.dc, old);
  DeleteObject(pen);
}

// Wide pens as Windows draws them: a round end on each end point (a plus for
// width 3, a 2 x 2 square up and left of the point for width 2) and the
// line's face between them; the chart's curves are made of such steps.
TEST(LineTo, WidePenShapesMatchWindows) {
  struct Case {
    int width, dx, dy;
    const char* rows[12];  // the line from (4,4) to (4 + dx, 4 + dy)
  } cases[] = {
      {3, 0, 0, {"", "", "", "....#", "...###", "....#", "", "", "", "", "", ""}},
      {2, 0, 0, {"", "", "", "...##", "...##", "", "", "", "", "", "", ""}},
      {3, 1, 1, {"", "", "", "....###", "...###", "...####", ".....#", "", "", "", "", ""}},
      {3,
       1,
       5,
       {"", "", "", "....#", "...####", "....###", "....###", "....###", "....###", "....###",
        ".....#", ""}},
      {2, 4, 1, {"", "", "", "...##", "...######", "....#####", "", "", "", "", "", ""}},
      {4,
       3,
       -2,
       {"......##", ".....####", "...######", "..#######", "..#######", "...##.##", "", "", "", "",
        "", ""}},
  };
  for (const Case& c : cases) {
    TestSurface s(12, 12);
    HPEN pen = CreatePen(PS_SOLID, c.width, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(s.dc, pen);
    MoveToEx(s.dc, 4, 4, nullptr);
    LineTo(s.dc, 4 + c.dx, 4 + c.dy);
    for (int y = 0; y < 12; ++y) {
      std::string row = c.rows[y];
      for (int x = 0; x < 12; ++x) {
        bool on = x < static_cast<int>(row.size()) && row[x] == '#';
        ASSERT_EQ(s.At(x, y), on ? PX_RED : PX_PAPER)
            << "width " << c.width << " to +" << c.dx << ",+" << c.dy << " at " << x << "," << y
            << s.Picture(PX_RED);
      }
    }
    SelectObject(s.dc, old);
    DeleteObject(pen);
  }
}

// A short wide line looks the same whichever lines were drawn before it.
TEST(LineTo, WideLineShapeDoesNotDependOnTheLinesDrawnBefore) {
  std::vector<std::vector<uint32_t>> forward;
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < 17 * 17; ++k) {
      int i = pass == 0 ? k : 17 * 17 - 1 - k;
      TestSurface s(40, 40);
      HPEN pen = CreatePen(PS_SOLID, 3 + i % 3, RGB(255, 0, 0));
      HGDIOBJ old = SelectObject(s.dc, pen);
      MoveToEx(s.dc, 20, 20, nullptr);
      LineTo(s.dc, 20 + i % 17 - 8, 20 + i / 17 - 8);
      SelectObject(s.dc, old);
      DeleteObject(pen);
      if (pass == 0) {
        forward.push_back(s.pixels);
      } else {
        ASSERT_EQ(s.pixels, forward[i]) << "line " << i % 17 - 8 << "," << i / 17 - 8;
      }
    }
  }
}

// A wide stroke centred just outside the clip still paints the part of it
// that reaches inside.
TEST(LineTo, WidePenCentredOutsideTheClipPaintsInside) {
  TestSurface s(12, 12);
  RECT clip = {2, 2, 10, 10};
  SetSurfaceClip(s.dc, &clip);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(s.dc, pen);
  MoveToEx(s.dc, 0, 1, nullptr);
  LineTo(s.dc, 12, 1);
  MoveToEx(s.dc, 10, 0, nullptr);
  LineTo(s.dc, 10, 12);
  SCOPED_TRACE(s.Picture(PX_RED));
  for (int x = 2; x < 10; ++x) {
    EXPECT_EQ(s.At(x, 2), PX_RED) << x;
    EXPECT_EQ(s.At(x, 3), x == 9 ? PX_RED : PX_PAPER) << x;
  }
  for (int y = 2; y < 10; ++y) {
    EXPECT_EQ(s.At(9, y), PX_RED) << y;
  }
  EXPECT_EQ(s.Count(PX_RED), 8 + 7);
  SelectObject(s.dc, old);
  DeleteObject(pen);
}

TEST(Rectangle, OutlinesTheOuterPixelsAndFillsInside) {
  TestSurface s(12, 12);
  ASSERT_TRUE(Rectangle(s.dc, 2, 3, 8, 9));
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      bool inRect = x >= 2 && x < 8 && y >= 3 && y < 9;
      bool edge = inRect && (x == 2 || x == 7 || y == 3 || y == 8);
      uint32_t expected = edge ? PX_BLACK : inRect ? PX_WHITE : PX_PAPER;
      EXPECT_EQ(s.At(x, y), expected) << x << "," << y << s.Picture(PX_BLACK);
    }
  }
}

TEST(Rectangle, NullPenFillsOnePixelLessEachWay) {
  TestSurface s(12, 12);
  SelectObject(s.dc, GetStockObject(NULL_PEN));
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  Rectangle(s.dc, 2, 3, 8, 9);
  EXPECT_EQ(s.Count(PX_BLACK), 5 * 5);
  EXPECT_EQ(s.At(2, 3), PX_BLACK);
  EXPECT_EQ(s.At(6, 7), PX_BLACK);
  EXPECT_EQ(s.At(7, 7), PX_PAPER);
}

// One pixel wide or high: drawn whole; one pixel both ways: nothing, as on
// Windows.
TEST(Rectangle, OnePixelRectanglesAreDrawnWholeButASinglePixelIsNot) {
  const RECT cases[] = {{2, 4, 9, 5}, {4, 1, 5, 9}};
  for (const RECT& r : cases) {
    TestSurface s(10, 10);
    Rectangle(s.dc, r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(s.Count(PX_BLACK), (r.right - r.left) * (r.bottom - r.top)) << s.Picture(PX_BLACK);
  }
  TestSurface s(10, 10);
  Rectangle(s.dc, 4, 4, 5, 5);
  EXPECT_EQ(s.Count(PX_BLACK), 0);
}

TEST(FillRect, ExcludesRightAndBottomEdges) {
  TestSurface s(10, 10);
  RECT r = {2, 3, 6, 7};
  FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.Count(PX_BLACK), 4 * 4);
  EXPECT_EQ(s.At(2, 3), PX_BLACK);
  EXPECT_EQ(s.At(5, 6), PX_BLACK);
  EXPECT_EQ(s.At(6, 6), PX_PAPER);
  EXPECT_EQ(s.At(5, 7), PX_PAPER);
  // A rectangle given right to left keeps its given left edge inside and its
  // given right edge outside.
  RECT inverted = {6, 3, 2, 7};
  FillRect(s.dc, &inverted, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(s.Count(PX_WHITE), 4 * 4);
  EXPECT_EQ(s.At(6, 3), PX_WHITE);
  EXPECT_EQ(s.At(3, 6), PX_WHITE);
  EXPECT_EQ(s.At(2, 3), PX_BLACK);
}

TEST(FillRect, AcceptsASystemColourIndexPlusOne) {
  TestSurface s(4, 4);
  RECT r = {0, 0, 4, 4};
  const int COLOR_BTNFACE_INDEX = 15;
  FillRect(s.dc, &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE_INDEX + 1)));
  EXPECT_EQ(s.At(1, 1), 0xC0C0C0u);
}

TEST(FrameRectAndInvertRect, TouchOnlyTheirPixels) {
  TestSurface s(10, 10, PX_WHITE);
  RECT r = {1, 1, 6, 5};
  FrameRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.Count(PX_BLACK), 2 * 5 + 2 * 2);
  EXPECT_EQ(s.At(3, 3), PX_WHITE);
  RECT inv = {0, 0, 2, 2};
  InvertRect(s.dc, &inv);
  EXPECT_EQ(s.At(0, 0), PX_BLACK);
  EXPECT_EQ(s.At(1, 1), PX_WHITE);
}

// HS_BDIAGONAL lines rise to the right, repeat every 8 pixels, and line up
// with the DC's origin, not with the rectangle being filled.
TEST(HatchBrush, BackwardDiagonalRisesToTheRightAlignedToTheOrigin) {
  const POINT origins[] = {{0, 0}, {3, 2}, {-5, 7}};
  for (POINT origin : origins) {
    TestSurface s(24, 20);
    SetSurfaceOrigin(s.dc, origin.x, origin.y);
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 255));
    RECT left = {-origin.x, -origin.y, 9 - origin.x, 20 - origin.y};
    RECT right = {9 - origin.x, -origin.y, 24 - origin.x, 20 - origin.y};
    FillRect(s.dc, &left, hatch);
    FillRect(s.dc, &right, hatch);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 24; ++x) {
        int u = ((x - origin.x) % 8 + 8) % 8;
        int v = ((y - origin.y) % 8 + 8) % 8;
        uint32_t expected = (u + v) % 8 == 7 ? PX_BLUE : PX_WHITE;
        ASSERT_EQ(s.At(x, y), expected) << "origin " << origin.x << "," << origin.y << " at " << x
                                        << "," << y << s.Picture(PX_BLUE, PX_WHITE);
      }
    }
    DeleteObject(hatch);
  }
}

TEST(HatchBrush, GapsFollowTheBackgroundMode) {
  TestSurface s(16, 8);
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 255));
  RECT r = {0, 0, 16, 8};
  SetBkMode(s.dc, TRANSPARENT);
  FillRect(s.dc, &r, hatch);
  EXPECT_EQ(s.Count(PX_BLUE), 16);
  EXPECT_EQ(s.Count(PX_PAPER), 16 * 8 - 16);
  SetBkMode(s.dc, OPAQUE);
  SetBkColor(s.dc, RGB(255, 0, 0));
  FillRect(s.dc, &r, hatch);
  EXPECT_EQ(s.Count(PX_BLUE), 16);
  EXPECT_EQ(s.Count(PX_RED), 16 * 8 - 16);
  DeleteObject(hatch);
}

TEST(HatchBrush, OtherStylesHaveTheirDirection) {
  struct Case {
    int style;
    bool (*on)(int u, int v);
  } cases[] = {
      {HS_HORIZONTAL, [](int, int v) { return v == 3; }},
      {HS_VERTICAL, [](int u, int) { return u == 4; }},
      {HS_FDIAGONAL, [](int u, int v) { return u == v; }},
      {HS_CROSS, [](int u, int v) { return u == 4 || v == 3; }},
      {HS_DIAGCROSS, [](int u, int v) { return u == v || (u + v) % 8 == 7; }},
  };
  for (const Case& c : cases) {
    TestSurface s(16, 16);
    HBRUSH hatch = CreateHatchBrush(c.style, RGB(0, 0, 0));
    RECT r = {0, 0, 16, 16};
    FillRect(s.dc, &r, hatch);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(s.At(x, y), c.on(x % 8, y % 8) ? PX_BLACK : PX_WHITE)
            << "style " << c.style << " at " << x << "," << y;
      }
    }
    DeleteObject(hatch);
  }
}

TEST(Clipping, SurfaceClipIntersectClipRectAndSaveDc) {
  TestSurface s(10, 10, PX_PAPER);
  SetSurfaceOrigin(s.dc, 2, 1);
  RECT deviceClip = {1, 1, 8, 8};
  SetSurfaceClip(s.dc, &deviceClip);
  int saved = SaveDC(s.dc);
  ASSERT_NE(saved, 0);
  // Logical (0,0)-(4,4) is device (2,1)-(6,5).
  EXPECT_EQ(IntersectClipRect(s.dc, 0, 0, 4, 4), SIMPLEREGION);
  RECT all = {-100, -100, 100, 100};
  FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.Count(PX_BLACK), 4 * 4);
  EXPECT_EQ(s.At(2, 1), PX_BLACK);
  EXPECT_EQ(s.At(5, 4), PX_BLACK);
  EXPECT_EQ(s.At(6, 4), PX_PAPER);
  ASSERT_TRUE(RestoreDC(s.dc, saved));
  FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(s.Count(PX_WHITE), 7 * 7);
  EXPECT_EQ(s.At(0, 0), PX_PAPER);
  EXPECT_EQ(IntersectClipRect(s.dc, 20, 20, 30, 30), NULLREGION);
  EXPECT_EQ(GetPixel(s.dc, 1, 1), CLR_INVALID);
  SetSurfaceClip(s.dc, nullptr);
  EXPECT_EQ(GetPixel(s.dc, -2, -1), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(GetPixel(s.dc, 8, 9), CLR_INVALID);  // device (10,10): off the surface
}

TEST(Clipping, EveryPrimitiveStaysInsideTheSurface) {
  // The buffer has spare columns at the end of each row and a guard row
  // below: nothing may be written there.
  TestSurface s(6, 5, PX_PAPER, 3);
  std::vector<uint32_t> guard(static_cast<size_t>(s.stride) * 2, PX_PAPER);
  s.pixels.insert(s.pixels.end(), guard.begin(), guard.end());
  DeleteDC(s.dc);
  s.dc = CreateSurfaceDC(s.pixels.data(), 6, 5, s.stride);
  HPEN wide = CreatePen(PS_SOLID, 9, RGB(0, 0, 0));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
  RECT all = {-50, -50, 50, 50};
  FillRect(s.dc, &all, hatch);
  Rectangle(s.dc, -3, -3, 20, 20);
  SelectObject(s.dc, wide);
  MoveToEx(s.dc, -10, 2, nullptr);
  LineTo(s.dc, 30, 2);
  LineTo(s.dc, 5, 40);
  SetPixel(s.dc, 6, 0, RGB(0, 0, 0));
  SetPixel(s.dc, 0, 5, RGB(0, 0, 0));
  TextOutA(s.dc, -4, -4, "WWWWWWWW", 8);
  PatBlt(s.dc, 0, 0, 100, 100, DSTINVERT);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < s.stride; ++x) {
      if (x >= 6 || y >= 5) {
        ASSERT_EQ(s.pixels[static_cast<size_t>(y) * s.stride + x], PX_PAPER) << x << "," << y;
      }
    }
  }
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
  DeleteObject(hatch);
}

TEST(PatBlt, NegativeSizesExtendBackwards) {
  TestSurface s(10, 10, PX_WHITE);
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(PatBlt(s.dc, 6, 6, -3, -2, PATCOPY));
  EXPECT_EQ(s.Count(PX_BLACK), 6);
  EXPECT_EQ(s.At(3, 4), PX_BLACK);
  EXPECT_EQ(s.At(5, 5), PX_BLACK);
  EXPECT_EQ(s.At(6, 5), PX_WHITE);
  EXPECT_FALSE(PatBlt(s.dc, 0, 0, 1, 1, 0x00CC0020));  // SRCCOPY needs a source
}

}  // namespace
