// PaintChart: the chart picture, step by step in a fixed order (background,
// grid and band, axis, curves, legend), from the client rectangle, the zoom
// and the day count alone.
//
// Integer divisions truncate toward zero; every double-to-int conversion goes
// through TruncateToInt32, so a period of 0 (not a number) puts the curve on
// the top row instead of being undefined. The surface's own defaults are used
// as they come: only the current pen and the text colour are changed.
// Depends on model/rhythm_model.h and the Win32 GDI calls of platform/winapi.h.
#include "paint_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

ChartDrawingObjects chartDrawingObjects;

namespace {

constexpr COLORREF BACKGROUND_COLOUR = RGB(255, 255, 255);
constexpr COLORREF GRID_COLOUR = RGB(184, 184, 184);
constexpr COLORREF BAND_COLOUR = RGB(128, 128, 128);
constexpr int CURVE_PEN_WIDTH = 3;

// The legend box in the lower left corner and its three text rows.
constexpr int LEGEND_WIDTH = 180;
constexpr int LEGEND_HEIGHT = 50;

// Rows in a strip of background and grid: few enough that a strip's rows
// stay in the cache and in the processor's page table cache while the grid
// lines run down them.
constexpr int STRIP_ROWS = 32;

// GDI keeps coordinates within 27 bits.
constexpr int64_t GDI_COORD_LIMIT = (1 << 27) - 1;

// wsprintfA never writes more than this, terminating zero included.
constexpr int LEGEND_TEXT_SIZE = 1025;

HBRUSH BackgroundBrush() {
  if (chartDrawingObjects.backgroundBrush == NULL) {
    chartDrawingObjects.backgroundBrush = CreateSolidBrush(BACKGROUND_COLOUR);
  }
  return chartDrawingObjects.backgroundBrush;
}

HPEN GridPen() {
  if (chartDrawingObjects.gridPen == NULL) {
    chartDrawingObjects.gridPen = CreatePen(PS_DOT, 0, GRID_COLOUR);
  }
  return chartDrawingObjects.gridPen;
}

HBRUSH BandBrush() {
  if (chartDrawingObjects.bandBrush == NULL) {
    chartDrawingObjects.bandBrush = CreateHatchBrush(HS_BDIAGONAL, BAND_COLOUR);
  }
  return chartDrawingObjects.bandBrush;
}

COLORREF RhythmRgb(int r) {
  const RhythmColour& c = RHYTHM_TABLE[r].colour;
  return RGB(c.red, c.green, c.blue);
}

HPEN CurvePen(int r) {
  if (chartDrawingObjects.curvePens[r] == NULL) {
    chartDrawingObjects.curvePens[r] = CreatePen(PS_SOLID, CURVE_PEN_WIDTH, RhythmRgb(r));
  }
  return chartDrawingObjects.curvePens[r];
}

// One dotted line per day, and the hatched band in the column that reaches
// the centre, between its two grid lines.
void PaintGridAndBand(HDC surface, const RECT& rc, int pixelsPerDay) {
  int mid = (rc.left + rc.right) / 2;
  int x = rc.left + ((rc.right - rc.left) % pixelsPerDay) / 2;
  do {
    MoveToEx(surface, x, rc.top, NULL);
    LineTo(surface, x, rc.bottom);
    if (x < mid && x + pixelsPerDay >= mid) {
      RECT band = {x + 1, rc.top, x + pixelsPerDay, rc.bottom};
      FillRect(surface, &band, BandBrush());
    }
    x += pixelsPerDay;
  } while (x <= rc.right);
}

// The curve of rhythm r: the chart's centre is the day count itself, each
// pixel column 1/s of a day, and nothing is drawn left of the day of birth.
void PaintCurve(HDC surface, const RECT& rc, const RhythmState& state, int r, int pixelsPerDay,
                int midY) {
  SelectObject(surface, CurvePen(r));
  for (int x = rc.left + 1; x < rc.right - 1; ++x) {
    double t = state.daysLived + (x - 0.5 * (rc.right - rc.left)) / pixelsPerDay;
    int y = TruncateToInt32(midY + (midY - 1) * std::cos(t * CYCLE_CONSTANT / state.periods[r]));
    if (x == rc.left + 1 || t < 0) {
      MoveToEx(surface, x, y, NULL);
    } else {
      LineTo(surface, x, y);
    }
  }
}

void PaintLegend(HDC surface, const RECT& rc, const RhythmState& state) {
  Rectangle(surface, rc.left, rc.bottom - LEGEND_HEIGHT, rc.left + LEGEND_WIDTH, rc.bottom);
  char text[LEGEND_TEXT_SIZE];
  for (int r = 0; r < RHYTHM_COUNT; ++r) {
    SetTextColor(surface, RhythmRgb(r));
    wsprintfA(text, RHYTHM_TABLE[r].legendFormat, RhythmPercent(state, static_cast<Rhythm>(r)));
    RECT row = {rc.left + 1, rc.bottom - (LEGEND_HEIGHT - 1) + (LEGEND_HEIGHT * r) / 3,
                rc.left + LEGEND_WIDTH, rc.bottom - 1};
    DrawTextA(surface, text, -1, &row, 0);
  }
}

}  // namespace

void PaintChart(HDC surface, const RECT& rc, const RhythmState& state) {
  // The zoom is kept within 10..100; a zero or negative one would divide by
  // zero or never end the grid, so it is drawn as one pixel per day instead.
  int pixelsPerDay = state.pixelsPerDay > 0 ? state.pixelsPerDay : 1;

  int midY = (rc.top + rc.bottom) / 2;
  HPEN previousPen = static_cast<HPEN>(SelectObject(surface, GridPen()));
  // Background, grid, band and axis lie in the rows of rc. They are painted
  // a strip of rows at a time, clipped to it, so that each strip is still in
  // the processor's cache when the grid is drawn over its background; the
  // pixels are the same as painting each layer whole.
  // Only the rows are narrowed: the grid's last line may fall on rc.right
  // and the band reach a day beyond it.
  int clipRight =
      static_cast<int>(std::min<int64_t>(int64_t{rc.right} + pixelsPerDay + 1, GDI_COORD_LIMIT));
  for (int top = rc.top, bottom = rc.top; top < rc.bottom; top = bottom) {
    bottom = rc.bottom - top > STRIP_ROWS ? top + STRIP_ROWS : rc.bottom;
    SaveDC(surface);
    IntersectClipRect(surface, rc.left, top, clipRight, bottom);
    RECT strip = {rc.left, top, rc.right, bottom};
    FillRect(surface, &strip, BackgroundBrush());
    PaintGridAndBand(surface, rc, pixelsPerDay);
    SelectObject(surface, previousPen);
    MoveToEx(surface, rc.left, midY, NULL);
    LineTo(surface, rc.right, midY);
    RestoreDC(surface, -1);
  }
  SelectObject(surface, previousPen);

  if (IsChartDrawable(state)) {
    for (int r = 0; r < RHYTHM_COUNT; ++r) {
      PaintCurve(surface, rc, state, r, pixelsPerDay, midY);
    }
    SelectObject(surface, previousPen);
    PaintLegend(surface, rc, state);
  }
  SelectObject(surface, previousPen);
}
