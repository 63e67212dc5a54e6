// Pixel probes of the chart picture at the positions PaintChart computes, on
// small and realistic client sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "paint_chart.h"
#include "test_surface.h"

namespace {

constexpr uint32_t PX_GRID = 0xB8B8B8;
constexpr uint32_t PX_BAND = 0x808080;

// Drawable, default periods, 100 days lived.
RhythmState DrawableState(int pixelsPerDay = 30, int32_t daysLived = 100) {
  RhythmState state = RHYTHM_STATE_START;
  state.pixelsPerDay = pixelsPerDay;
  state.calcDayNumber = 800000;
  state.birthDayNumber = state.calcDayNumber - daysLived;
  state.daysLived = daysLived;
  for (int r = 0; r < RHYTHM_COUNT; ++r) {
    state.periods[r] = RHYTHM_TABLE[r].defaultPeriod;
  }
  return state;
}

// The state at start-up: empty birth date, so nothing is drawable.
RhythmState StartState(int pixelsPerDay = 30) {
  RhythmState state = RHYTHM_STATE_START;
  state.pixelsPerDay = pixelsPerDay;
  state.calcDayNumber = 739000;
  state.birthDayNumber = -1;
  state.daysLived = state.calcDayNumber + 1;
  return state;
}

struct Chart : TestSurface {
  Chart(int w, int h, const RhythmState& state) : TestSurface(w, h, PX_PAPER) {
    RECT rc = {0, 0, w, h};
    PaintChart(dc, rc, state);
  }
  bool Any(uint32_t colour, int x0, int y0, int x1, int y1) const {
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
        if (At(x, y) == colour) {
          return true;
        }
      }
    }
    return false;
  }
};

bool IsCurveColour(uint32_t p) {
  return p == PX_GREEN || p == PX_BLUE || p == PX_RED;
}

// With the width a multiple of the zoom the first grid line is on the left
// edge; with a remainder k it is k / 2 pixels in. Lines are dotted, starting
// with a drawn pixel at the top.
TEST(PaintChart, GridStartsHalfTheRemainderIn) {
  struct Case {
    int width, zoom, firstLine;
  } cases[] = {{300, 30, 0}, {443, 30, 11},  {457, 30, 3}, {100, 10, 0},
               {105, 10, 2}, {250, 100, 25}, {99, 100, 49}};
  for (const Case& c : cases) {
    Chart chart(c.width, 40, StartState(c.zoom));
    SCOPED_TRACE(testing::Message() << "width " << c.width << " zoom " << c.zoom);
    for (int x = 0; x < c.width; ++x) {
      bool gridLine = x >= c.firstLine && (x - c.firstLine) % c.zoom == 0;
      uint32_t top = chart.At(x, 0);
      if (gridLine) {
        // Dotted in Windows' steps of three: three on, three off.
        EXPECT_EQ(top, PX_GRID) << "x " << x;
        EXPECT_EQ(chart.At(x, 2), PX_GRID) << "x " << x;
        EXPECT_EQ(chart.At(x, 3), PX_WHITE) << "x " << x;  // the dot's gap
        EXPECT_EQ(chart.At(x, 6), PX_GRID) << "x " << x;
      } else {
        EXPECT_TRUE(top == PX_WHITE || top == PX_BAND) << "x " << x;
      }
    }
  }
}

// The band fills exactly the column whose left line is left of the centre and
// whose right line is at or right of it, leaving both lines visible.
TEST(PaintChart, BandIsTheColumnReachingTheCentre) {
  struct Case {
    int width, zoom, bandLeftLine;
  } cases[] = {
      {443, 30, 191},  // mid 221 lies on the line 11 + 7 * 30
      {60, 30, 0},     // mid 30 lies on a grid line: the column to its left
      {61, 30, 0},     // mid 30, first line 0
      {300, 10, 140},  // mid 150 on a line again
      {657, 30, 313},  // mid 328, first line (657 % 30) / 2 = 13
      {1, 30, 0},      // mid 0: no column reaches it, so no band at all
  };
  for (const Case& c : cases) {
    Chart chart(c.width, 24, StartState(c.zoom));
    SCOPED_TRACE(testing::Message() << "width " << c.width << " zoom " << c.zoom);
    int bandFirst = c.bandLeftLine + 1;
    int bandEnd = std::min(c.bandLeftLine + c.zoom, c.width);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < c.width; ++x) {
        bool inBand = x >= bandFirst && x < bandEnd;
        if (!inBand) {
          ASSERT_NE(chart.At(x, y), PX_BAND) << x << "," << y;
        }
      }
    }
    if (bandFirst < c.width) {
      EXPECT_TRUE(chart.Any(PX_BAND, bandFirst, 0, bandFirst + 8, 8));
      // Hatch lines rise to the right: the pixel up and right of a hatch
      // pixel is hatch too, inside the band.
      for (int y = 1; y < 11; ++y) {
        for (int x = bandFirst; x + 1 < bandEnd; ++x) {
          if (chart.At(x, y) == PX_BAND) {
            EXPECT_EQ(chart.At(x + 1, y - 1), PX_BAND) << x << "," << y;
          }
        }
      }
    }
    EXPECT_EQ(chart.At(c.bandLeftLine, 0), PX_GRID);
    if (c.bandLeftLine + c.zoom < c.width) {
      EXPECT_EQ(chart.At(c.bandLeftLine + c.zoom, 0), PX_GRID);
    }
  }
}

TEST(PaintChart, AxisIsASolidBlackRowAtTheMiddle) {
  for (int height : {304, 335, 7, 2}) {
    Chart chart(443, height, StartState());
    int midY = height / 2;
    for (int x = 0; x < 443; ++x) {
      ASSERT_EQ(chart.At(x, midY), PX_BLACK) << "x " << x << " height " << height;
    }
    EXPECT_EQ(chart.Count(PX_BLACK), 443) << "height " << height;
  }
}

TEST(PaintChart, NotDrawableShowsNoCurveAndNoLegend) {
  RhythmState states[] = {StartState(), DrawableState(30, 0), DrawableState(30, 73050),
                          DrawableState(30, -5), DrawableState()};
  states[4].calcDayNumber = -1;
  for (const RhythmState& state : states) {
    Chart chart(443, 304, state);
    EXPECT_EQ(chart.Count(PX_BLACK), 443) << "only the axis is black";
    for (uint32_t p : chart.pixels) {
      ASSERT_TRUE(p == PX_WHITE || p == PX_GRID || p == PX_BAND || p == PX_BLACK)
          << std::hex << p << " daysLived " << std::dec << state.daysLived;
    }
  }
  // The last drawable day count still draws.
  Chart last(443, 304, DrawableState(30, 73049));
  EXPECT_GT(last.Count(PX_RED), 0);
}

// Before the day of birth nothing is drawn; the curves start within one
// column of the birth point, at the bottom (value -1), Emotional on top.
TEST(PaintChart, CurvesBeginAtTheBirthPoint) {
  // Birth at x = 221.5 - 1 * 30 = 191.5, right of the legend box: the first
  // column at or after it is 192, the segment into it starts at 191.
  Chart chart(443, 304, DrawableState(30, 1));
  for (int y = 0; y < 304; ++y) {
    for (int x = 0; x < 190; ++x) {
      bool legend = x < 180 && y >= 304 - 50;  // its texts are coloured
      ASSERT_TRUE(legend || !IsCurveColour(chart.At(x, y))) << x << "," << y;
    }
  }
  // midY 152: value -1 lies at 2 * 152 - 1 = 303; the pen reaches one more
  // pixel each way.
  EXPECT_EQ(chart.At(190, 302), PX_RED);
  EXPECT_EQ(chart.At(193, 302), PX_RED);
  EXPECT_EQ(chart.At(189, 302), PX_WHITE);
  EXPECT_TRUE(chart.Any(PX_RED, 150, 0, 443, 304));
  EXPECT_TRUE(chart.Any(PX_GREEN, 150, 0, 443, 304));
  EXPECT_TRUE(chart.Any(PX_BLUE, 150, 0, 443, 304));
}

// Emotional is drawn last, so every point the formula gives for it shows in
// its colour: y = midY + (midY - 1) * cos(t * CYCLE_CONSTANT / period),
// truncated, with t = daysLived + (x - width / 2) / zoom.
TEST(PaintChart, EmotionalCurvePassesThroughItsComputedPoints) {
  struct Case {
    int width, height, zoom, daysLived;
  } cases[] = {{443, 304, 30, 100}, {657, 335, 10, 23}, {900, 101, 100, 5000}, {400, 7, 17, 40}};
  for (const Case& c : cases) {
    Chart chart(c.width, c.height, DrawableState(c.zoom, c.daysLived));
    int midY = c.height / 2;
    int checked = 0;
    for (int x = 2; x < c.width - 1; ++x) {
      double t = c.daysLived + (x - 0.5 * c.width) / c.zoom;
      int y = static_cast<int>(midY + (midY - 1) * std::cos(t * CYCLE_CONSTANT / 28.0));
      if (t < 0 || (x < 181 && y >= c.height - 50)) {
        continue;  // before birth, or under the legend box
      }
      ASSERT_EQ(chart.At(x, y), PX_RED) << "x " << x << " y " << y << " case " << c.width;
      ++checked;
    }
    EXPECT_GT(checked, c.width / 2);
  }
}

// Two points worked out by hand. Width 440 puts t = daysLived at column 220,
// and 30 pixels a day put t = 14 at column 430. With 7 days lived, t = 7 is a
// quarter of the emotional period: the cosine of 7 * 6.2831852 / 28, a hair
// under pi / 2, is a hair above 0, so the curve is on the middle row, 152.
// t = 14 is half the period: the cosine is a hair above -1, and
// 152 - 151 * 0.99999... truncates to row 1, the top of the curve.
TEST(PaintChart, EmotionalCurveAtAQuarterAndAHalfPeriod) {
  Chart chart(440, 304, DrawableState(30, 7));
  EXPECT_EQ(chart.At(220, 152), PX_RED);
  EXPECT_EQ(chart.At(430, 1), PX_RED);
  EXPECT_NE(chart.At(430, 5), PX_RED);
}

TEST(PaintChart, PeriodZeroDrawsAlongTheTopRow) {
  RhythmState state = DrawableState();
  state.periods[Physical] = 0.0;
  Chart chart(443, 304, state);
  int greenOnTop = 0;
  for (int x = 0; x < 443; ++x) {
    greenOnTop += chart.At(x, 0) == PX_GREEN ? 1 : 0;
  }
  EXPECT_GT(greenOnTop, 300);
  // Nowhere else is there any green but in the legend's first row.
  for (int y = 2; y < 304; ++y) {
    for (int x = 0; x < 443; ++x) {
      if (chart.At(x, y) == PX_GREEN) {
        ASSERT_TRUE(x < 180 && y >= 304 - 49 && y < 304 - 33) << x << "," << y;
      }
    }
  }
}

// Box at the lower left, 180 x 50 with a black outline; three text rows in
// green, blue and red, 16, 17 and 15 pixels tall, each in its own colour.
TEST(PaintChart, LegendBoxAndColouredRows) {
  for (int height : {304, 335, 60}) {
    Chart chart(443, height, DrawableState());
    int top = height - 50;
    SCOPED_TRACE(testing::Message() << "height " << height);
    for (int x = 0; x < 180; ++x) {
      EXPECT_EQ(chart.At(x, top), PX_BLACK) << x;
      EXPECT_EQ(chart.At(x, height - 1), PX_BLACK) << x;
    }
    for (int y = top; y < height; ++y) {
      EXPECT_EQ(chart.At(0, y), PX_BLACK) << y;
      EXPECT_EQ(chart.At(179, y), PX_BLACK) << y;
    }
    EXPECT_NE(chart.At(180, top), PX_BLACK);
    const struct {
      uint32_t colour;
      int first, end;  // rows relative to the bottom
    } rows[] = {{PX_GREEN, 49, 33}, {PX_BLUE, 33, 16}, {PX_RED, 16, 1}};
    for (const auto& row : rows) {
      EXPECT_TRUE(chart.Any(row.colour, 1, height - row.first, 179, height - row.end));
      for (int y = top + 1; y < height - 1; ++y) {
        for (int x = 1; x < 179; ++x) {
          uint32_t p = chart.At(x, y);
          if (p == row.colour) {
            ASSERT_TRUE(y >= height - row.first && y < height - row.end)
                << std::hex << row.colour << std::dec << " at " << x << "," << y;
          }
          // Inside the box: white, text colours and their blends only.
          ASSERT_NE(p, PX_GRID);
          ASSERT_NE(p, PX_BAND);
        }
      }
    }
  }
}

TEST(PaintChart, NarrowClientDrawsNoCurveButTheRest) {
  for (int width : {0, 1, 2}) {
    Chart chart(width, 80, DrawableState());
    SCOPED_TRACE(testing::Message() << "width " << width);
    // Above the legend box (rows 30 and below hold it and its texts).
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < width; ++x) {
        ASSERT_FALSE(IsCurveColour(chart.At(x, y))) << x << "," << y;
      }
    }
    if (width > 0) {
      EXPECT_EQ(chart.At((width % 30) / 2, 0), PX_GRID);
      EXPECT_EQ(chart.At(0, 40), PX_BLACK);               // axis
      EXPECT_EQ(chart.At(width - 1, 80 - 50), PX_BLACK);  // legend box top
      EXPECT_EQ(chart.At(0, 79), PX_BLACK);               // and its left edge
    }
  }
}

TEST(PaintChart, RepeatedPaintsCreateNoObjects) {
  { Chart first(443, 304, DrawableState()); }
  ChartDrawingObjects made = chartDrawingObjects;
  EXPECT_NE(made.backgroundBrush, nullptr);
  EXPECT_NE(made.gridPen, nullptr);
  EXPECT_NE(made.bandBrush, nullptr);
  for (HPEN pen : made.curvePens) {
    EXPECT_NE(pen, nullptr);
  }
  TestSurface s(657, 335);
  int before = GdiLiveObjectCount();
  RECT sizes[] = {{0, 0, 657, 335}, {0, 0, 2, 335}, {0, 0, 300, 40}};
  for (int i = 0; i < 20; ++i) {
    PaintChart(s.dc, sizes[i % 3], i % 2 == 0 ? DrawableState(10 + i) : StartState());
  }
  EXPECT_EQ(GdiLiveObjectCount(), before);
  EXPECT_EQ(std::memcmp(&made, &chartDrawingObjects, sizeof(made)), 0);
}

// PaintChart changes only the pen (and puts the default back) and the text
// colour; brush, background mode and colour stay the surface's own.
TEST(PaintChart, LeavesTheSurfaceDefaultsAlone) {
  TestSurface s(443, 304);
  RECT rc = {0, 0, 443, 304};
  PaintChart(s.dc, rc, DrawableState());
  EXPECT_EQ(SelectObject(s.dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(s.dc, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(s.dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetBkMode(s.dc), OPAQUE);
  EXPECT_EQ(GetBkColor(s.dc), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(s.dc), RGB(255, 0, 0));
}

TEST(PaintChart, ZeroZoomDoesNotHangOrDivideByZero) {
  for (int zoom : {0, -30}) {
    Chart chart(50, 20, StartState(zoom));
    EXPECT_EQ(chart.At(0, 0), PX_GRID);
    EXPECT_EQ(chart.At(1, 0), PX_GRID);
    Chart drawable(50, 60, DrawableState(zoom));
    EXPECT_GT(drawable.Count(PX_RED), 0);
  }
}

}  // namespace

// A window paints through a batching DC; on a large client the calls are
// drawn band by band and the background and grid rows copied from a
// template. The picture is the one drawn call by call.
TEST(PaintChart, BatchedPaintIsThePictureDrawnAtOnce) {
  struct Case {
    int width;
    int height;
    RhythmState state;
  };
  const Case cases[] = {
      {1920, 1080, DrawableState(5, 12345)}, {1920, 1080, DrawableState(30, 3)},
      {1920, 1080, StartState(1)},           {701, 401, DrawableState(17, 100)},
      {3000, 97, DrawableState(2, 40000)},   {600, 1500, DrawableState(1, 23)},
      {1024, 1023, DrawableState(40, 12)},
  };
  for (const Case& c : cases) {
    TestSurface atOnce(c.width, c.height);
    TestSurface batched(c.width, c.height);
    SetSurfaceBatching(batched.dc, true);
    const RECT rc = {0, 0, c.width, c.height};
    PaintChart(atOnce.dc, rc, c.state);
    PaintChart(batched.dc, rc, c.state);
    GdiFlush();
    EXPECT_TRUE(batched.pixels == atOnce.pixels)
        << c.width << " x " << c.height << ", zoom " << c.state.pixelsPerDay;
  }
}
