// Lines: MoveToEx, LineTo and the outline of Rectangle.
//
// Cosmetic pens (width 0 or 1, and every styled pen) draw a one-pixel line by
// stepping along its major axis and leave out the end point, as Win32 does.
// PS_DOT is one pixel on, one off; PS_DASH six on, two off; the pattern starts
// afresh at each line's first pixel, and in OPAQUE mode the gaps take the
// background colour. Clipping is computed up front, so a line far outside the
// surface costs nothing. Wider PS_SOLID pens stamp a round footprint of the
// pen's width at every pixel of the line, end point included: round ends, and
// round joins where segments meet. Coordinates beyond GDI's 27-bit range draw
// nothing. Depends on gdi_internal.h.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gdi_internal.h"

namespace {

constexpr unsigned DOT_PATTERN = 0x5555u;   // on, off, ... (16 steps, bit i = step i)
constexpr unsigned DASH_PATTERN = 0x3f3fu;  // six on, two off
constexpr int PATTERN_LENGTH = 16;

bool InRange(int64_t v) {
  return v >= -GDI_MAX_COORD && v <= GDI_MAX_COORD;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) {
    --q;
  }
  return q;
}

int64_t CeilDiv(int64_t a, int64_t b) {
  return -FloorDiv(-a, b);
}

// The step range [lo, hi] whose minor offset q(i) = floor((2 i amin + amaj) /
// (2 amaj)) lies in [qLo, qHi]; q never decreases as i grows.
void MinorRange(int64_t amaj, int64_t amin, int64_t qLo, int64_t qHi, int64_t* lo, int64_t* hi) {
  if (amin == 0) {
    if (qLo > 0 || qHi < 0) {
      *lo = 1;
      *hi = 0;
    }
    return;
  }
  // q(i) >= qLo  <=>  2 i amin >= 2 amaj qLo - amaj
  int64_t first = CeilDiv(2 * amaj * qLo - amaj, 2 * amin);
  // q(i) <= qHi  <=>  2 i amin < 2 amaj (qHi + 1) - amaj
  int64_t last = CeilDiv(2 * amaj * (qHi + 1) - amaj, 2 * amin) - 1;
  *lo = std::max(*lo, first);
  *hi = std::min(*hi, last);
}

// Steps i in [lo, hi] with base + step * i inside [clipLo, clipHi).
void MajorRange(int64_t base, int step, int64_t clipLo, int64_t clipHi, int64_t* lo, int64_t* hi) {
  if (step > 0) {
    *lo = std::max(*lo, clipLo - base);
    *hi = std::min(*hi, clipHi - 1 - base);
  } else {
    *lo = std::max(*lo, base - (clipHi - 1));
    *hi = std::min(*hi, base - clipLo);
  }
}

// A digital line from (x0,y0) to (x1,y1): step i moves one pixel along the
// major axis, and the minor axis follows q(i) = floor((2 i amin + amaj) /
// (2 amaj)), the ideal line rounded to the nearest pixel.
struct LineWalk {
  bool xMajor;
  int64_t amaj;
  int64_t amin;
  int majorStep;
  int minorStep;
  int64_t majorBase;
  int64_t minorBase;
};

LineWalk MakeWalk(int x0, int y0, int x1, int y1) {
  int64_t dx = int64_t{x1} - x0;
  int64_t dy = int64_t{y1} - y0;
  int64_t adx = std::llabs(dx);
  int64_t ady = std::llabs(dy);
  LineWalk w;
  w.xMajor = adx >= ady;
  w.amaj = w.xMajor ? adx : ady;
  w.amin = w.xMajor ? ady : adx;
  int sx = dx < 0 ? -1 : 1;
  int sy = dy < 0 ? -1 : 1;
  w.majorStep = w.xMajor ? sx : sy;
  w.minorStep = w.xMajor ? sy : sx;
  w.majorBase = w.xMajor ? x0 : y0;
  w.minorBase = w.xMajor ? y0 : x0;
  return w;
}

// Narrows the steps [lo, hi] to those whose pixel lies inside the box
// [left, right) x [top, bottom), computed directly rather than by walking.
void ClipSteps(const LineWalk& w, int64_t left, int64_t top, int64_t right, int64_t bottom,
               int64_t* lo, int64_t* hi) {
  // Most lines lie wholly inside: then there is nothing to narrow, and the
  // divisions below (the dearest part of a short line) are skipped.
  int64_t majorEnd = w.majorBase + w.majorStep * w.amaj;
  int64_t minorEnd = w.minorBase + w.minorStep * w.amin;
  int64_t xs[2] = {w.xMajor ? w.majorBase : w.minorBase, w.xMajor ? majorEnd : minorEnd};
  int64_t ys[2] = {w.xMajor ? w.minorBase : w.majorBase, w.xMajor ? minorEnd : majorEnd};
  if (std::min(xs[0], xs[1]) >= left && std::max(xs[0], xs[1]) < right &&
      std::min(ys[0], ys[1]) >= top && std::max(ys[0], ys[1]) < bottom) {
    return;
  }
  int64_t majorLo = w.xMajor ? left : top;
  int64_t majorHi = w.xMajor ? right : bottom;
  int64_t minorLo = w.xMajor ? top : left;
  int64_t minorHi = w.xMajor ? bottom : right;
  MajorRange(w.majorBase, w.majorStep, majorLo, majorHi, lo, hi);
  int64_t qLo = w.minorStep > 0 ? minorLo - w.minorBase : w.minorBase - (minorHi - 1);
  int64_t qHi = w.minorStep > 0 ? minorHi - 1 - w.minorBase : w.minorBase - minorLo;
  if (w.amaj == 0) {
    // A single point: it is inside or not.
    if (qLo > 0 || qHi < 0) {
      *lo = 1;
      *hi = 0;
    }
    return;
  }
  MinorRange(w.amaj, w.amin, qLo, qHi, lo, hi);
}

// Walks steps lo..hi, calling visit(x, y) for each, with an exact remainder
// so that a step costs one add and one compare.
template <typename Visit>
void WalkSteps(const LineWalk& w, int64_t lo, int64_t hi, Visit&& visit) {
  int64_t twoMaj = 2 * (w.amaj > 0 ? w.amaj : 1);
  int64_t num = 2 * lo * w.amin + w.amaj;
  int64_t q = lo == 0 ? 0 : num / twoMaj;
  int64_t rem = lo == 0 ? num : num % twoMaj;
  int64_t major = w.majorBase + w.majorStep * lo;
  int64_t minor = w.minorBase + w.minorStep * q;
  for (int64_t i = lo; i <= hi; ++i) {
    visit(i, w.xMajor ? major : minor, w.xMajor ? minor : major);
    major += w.majorStep;
    rem += 2 * w.amin;
    if (rem >= twoMaj) {
      rem -= twoMaj;
      minor += w.minorStep;
    }
  }
}

void CosmeticLine(GdiDc* dc, int x0, int y0, int x1, int y1, const GdiPen& pen) {
  const RECT& c = dc->state.clip;
  LineWalk w = MakeWalk(x0, y0, x1, y1);
  if (w.amaj == 0 || GdiRectEmpty(c)) {
    return;  // a zero-length line's only pixel is its end point, left out
  }
  // Steps 0 .. amaj - 1: the end point (step amaj) is left out.
  int64_t lo = 0;
  int64_t hi = w.amaj - 1;
  ClipSteps(w, c.left, c.top, c.right, c.bottom, &lo, &hi);
  if (lo > hi) {
    return;
  }
  unsigned pattern = pen.style == PS_DOT ? DOT_PATTERN : pen.style == PS_DASH ? DASH_PATTERN : ~0u;
  bool fillGaps = pattern != ~0u && dc->state.bkMode == OPAQUE;
  uint32_t bk = GdiPixelFromColour(dc->state.bkColour);
  uint32_t* pixels = dc->pixels;
  ptrdiff_t stride = dc->stride;
  if (!w.xMajor && w.amin == 0) {
    // Vertical lines (the chart's whole grid) take a plain strided loop: at
    // 1920x1080 it paints the grid in a third of the time the general walk
    // takes.
    ptrdiff_t step = w.majorStep * stride;
    uint32_t* first = pixels + (w.majorBase + w.majorStep * lo) * stride + w.minorBase;
    for (int64_t i = lo; i <= hi; ++i) {
      uint32_t* p = first + (i - lo) * step;
      if (pattern & (1u << (i % PATTERN_LENGTH))) {
        *p = pen.pixel;
      } else if (fillGaps) {
        *p = bk;
      }
    }
    return;
  }
  WalkSteps(w, lo, hi, [&](int64_t i, int64_t x, int64_t y) {
    uint32_t* p = pixels + y * stride + x;
    if (pattern & (1u << (i % PATTERN_LENGTH))) {
      *p = pen.pixel;
    } else if (fillGaps) {
      *p = bk;
    }
  });
}

// Pen widths whose round stamp is kept ready; wider ones are computed per
// line.
constexpr int STAMP_CACHE_WIDTHS = 16;

// The round pen's footprint: for each row offset dy in -reach..reach, the
// pixels within half the width of the centre reach halfWidth[dy + reach]
// columns either side.
struct PenStamp {
  int width;
  int reach;
  int halfWidth[2 * GDI_MAX_PEN_WIDTH + 1];
};

const PenStamp& StampFor(int width) {
  static PenStamp cache[STAMP_CACHE_WIDTHS];
  static PenStamp scratch;
  PenStamp& stamp = width < STAMP_CACHE_WIDTHS ? cache[width] : scratch;
  if (stamp.width == width) {
    return stamp;
  }
  double r = width / 2.0;
  // Tolerance so that pixels exactly at the pen's edge count the same way
  // whatever the rounding of the square root.
  constexpr double EDGE = 1e-9;
  stamp.width = width;
  stamp.reach = static_cast<int>(std::floor(r + EDGE));
  for (int dy = -stamp.reach; dy <= stamp.reach; ++dy) {
    stamp.halfWidth[dy + stamp.reach] =
        static_cast<int>(std::floor(std::sqrt(r * r - dy * dy) + EDGE));
  }
  return stamp;
}

// A wide solid pen: the pen's round footprint stamped at every pixel of the
// digital line, end point included, so ends and joins come out round. Rows
// collect the leftmost and rightmost stamped column first and are then
// filled as spans, each row once.
void WideLine(GdiDc* dc, int x0, int y0, int x1, int y1, const GdiPen& pen) {
  const RECT& c = dc->state.clip;
  if (GdiRectEmpty(c)) {
    return;
  }
  const PenStamp& stamp = StampFor(pen.width);
  const int reach = stamp.reach;
  LineWalk w = MakeWalk(x0, y0, x1, y1);
  int64_t lo = 0;
  int64_t hi = w.amaj;
  ClipSteps(w, int64_t{c.left} - reach, int64_t{c.top} - reach, int64_t{c.right} + reach,
            int64_t{c.bottom} + reach, &lo, &hi);
  if (lo > hi) {
    return;
  }
  int64_t rowTop = std::max<int64_t>(c.top, int64_t{std::min(y0, y1)} - reach);
  int64_t rowBottom = std::min<int64_t>(c.bottom - 1, int64_t{std::max(y0, y1)} + reach);
  if (rowTop > rowBottom) {
    return;
  }
  // Bounded by the tallest clip seen, so it stops growing after the first
  // paint of the largest surface.
  static std::vector<int64_t> rowLeft;
  static std::vector<int64_t> rowRight;
  size_t rows = static_cast<size_t>(rowBottom - rowTop + 1);
  if (rowLeft.size() < rows) {
    rowLeft.resize(rows);
    rowRight.resize(rows);
  }
  std::fill_n(rowLeft.begin(), rows, INT64_MAX);
  std::fill_n(rowRight.begin(), rows, INT64_MIN);
  WalkSteps(w, lo, hi, [&](int64_t, int64_t x, int64_t y) {
    int64_t first = std::max<int64_t>(y - reach, rowTop);
    int64_t last = std::min<int64_t>(y + reach, rowBottom);
    for (int64_t row = first; row <= last; ++row) {
      int half = stamp.halfWidth[row - y + reach];
      size_t k = static_cast<size_t>(row - rowTop);
      rowLeft[k] = std::min(rowLeft[k], x - half);
      rowRight[k] = std::max(rowRight[k], x + half);
    }
  });
  for (size_t k = 0; k < rows; ++k) {
    int64_t first = std::max<int64_t>(rowLeft[k], c.left);
    int64_t last = std::min<int64_t>(rowRight[k], c.right - 1);
    if (first <= last) {
      int64_t y = rowTop + static_cast<int64_t>(k);
      std::fill_n(dc->pixels + y * dc->stride + first, last - first + 1, pen.pixel);
    }
  }
}

// Draws from the logical points (x0,y0) to (x1,y1) with the DC's pen.
void PenLine(GdiDc* dc, int x0, int y0, int x1, int y1) {
  const GdiPen& pen = dc->state.pen->pen;
  if (pen.style == PS_NULL) {
    return;
  }
  int64_t dx0 = int64_t{x0} + dc->originX;
  int64_t dy0 = int64_t{y0} + dc->originY;
  int64_t dx1 = int64_t{x1} + dc->originX;
  int64_t dy1 = int64_t{y1} + dc->originY;
  if (!InRange(dx0) || !InRange(dy0) || !InRange(dx1) || !InRange(dy1)) {
    return;
  }
  if (pen.width > 1) {
    WideLine(dc, static_cast<int>(dx0), static_cast<int>(dy0), static_cast<int>(dx1),
             static_cast<int>(dy1), pen);
  } else {
    CosmeticLine(dc, static_cast<int>(dx0), static_cast<int>(dy0), static_cast<int>(dx1),
                 static_cast<int>(dy1), pen);
  }
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return FALSE;
  }
  if (lppt != nullptr) {
    *lppt = dc->state.current;
  }
  dc->state.current = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return FALSE;
  }
  PenLine(dc, dc->state.current.x, dc->state.current.y, x, y);
  dc->state.current = POINT{x, y};
  return TRUE;
}

// The outline runs along the outermost pixels of [left, right) x [top, bottom)
// and the brush fills what lies inside it. With a null pen the filled area is
// one pixel smaller in each direction, as on Windows.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return FALSE;
  }
  if (right < left) {
    std::swap(left, right);
  }
  if (bottom < top) {
    std::swap(top, bottom);
  }
  if (right == left || bottom == top) {
    return TRUE;
  }
  const GdiPen& pen = dc->state.pen->pen;
  const GdiBrush& brush = dc->state.brush->brush;
  if (pen.style == PS_NULL) {
    GdiFillDeviceRect(dc, GdiToDevice(dc, left, top, right - 1, bottom - 1), brush);
    return TRUE;
  }
  GdiFillDeviceRect(dc, GdiToDevice(dc, left + 1, top + 1, right - 1, bottom - 1), brush);
  int r = right - 1;
  int b = bottom - 1;
  if (pen.width > 1) {
    PenLine(dc, left, top, r, top);
    PenLine(dc, r, top, r, b);
    PenLine(dc, r, b, left, b);
    PenLine(dc, left, b, left, top);
    return TRUE;
  }
  if (r == left || b == top) {
    // A one-pixel-wide or -high rectangle: a single line that includes its end.
    PenLine(dc, left, top, r + (r == left ? 0 : 1), b + (b == top ? 0 : 1));
    if (r == left && b == top) {
      PenLine(dc, left, top, left + 1, top);
    }
    return TRUE;
  }
  PenLine(dc, left, top, r, top);
  PenLine(dc, r, top, r, b);
  PenLine(dc, r, b, left, b);
  PenLine(dc, left, b, left, top);
  return TRUE;
}
