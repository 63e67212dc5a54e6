// Lines: MoveToEx, LineTo and the outline of Rectangle.
//
// Cosmetic pens (width 0 or 1, and every styled pen) draw a one-pixel line by
// stepping along its major axis and leave out the end point, as Win32 does.
// PS_DOT is one pixel on, one off; PS_DASH six on, two off; the pattern starts
// afresh at each line's first pixel, and in OPAQUE mode the gaps take the
// background colour. Clipping is computed up front, so a line far outside the
// surface costs nothing. Wider PS_SOLID pens draw every pixel whose centre
// lies within half the width of the segment: round ends, and round joins where
// segments meet; their end point is part of the round end. Coordinates beyond
// GDI's 27-bit range draw nothing. Depends on gdi_internal.h.
#include <algorithm>
#include <cmath>
#include <cstdlib>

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

void CosmeticLine(GdiDc* dc, int x0, int y0, int x1, int y1, const GdiPen& pen) {
  int64_t dx = int64_t{x1} - x0;
  int64_t dy = int64_t{y1} - y0;
  int64_t adx = std::llabs(dx);
  int64_t ady = std::llabs(dy);
  bool xMajor = adx >= ady;
  int64_t amaj = xMajor ? adx : ady;
  int64_t amin = xMajor ? ady : adx;
  if (amaj == 0) {
    return;  // the only pixel is the end point, which LineTo leaves out
  }
  int sx = dx < 0 ? -1 : 1;
  int sy = dy < 0 ? -1 : 1;
  const RECT& c = dc->state.clip;
  if (GdiRectEmpty(c)) {
    return;
  }
  // Steps 0 .. amaj - 1: the end point (step amaj) is left out.
  int64_t lo = 0;
  int64_t hi = amaj - 1;
  int majorStep = xMajor ? sx : sy;
  int minorStep = xMajor ? sy : sx;
  int64_t majorBase = xMajor ? x0 : y0;
  int64_t minorBase = xMajor ? y0 : x0;
  int64_t majorClipLo = xMajor ? c.left : c.top;
  int64_t majorClipHi = xMajor ? c.right : c.bottom;
  int64_t minorClipLo = xMajor ? c.top : c.left;
  int64_t minorClipHi = xMajor ? c.bottom : c.right;
  MajorRange(majorBase, majorStep, majorClipLo, majorClipHi, &lo, &hi);
  int64_t qLo = minorStep > 0 ? minorClipLo - minorBase : minorBase - (minorClipHi - 1);
  int64_t qHi = minorStep > 0 ? minorClipHi - 1 - minorBase : minorBase - minorClipLo;
  MinorRange(amaj, amin, qLo, qHi, &lo, &hi);
  if (lo > hi) {
    return;
  }

  unsigned pattern = pen.style == PS_DOT ? DOT_PATTERN : pen.style == PS_DASH ? DASH_PATTERN : ~0u;
  bool fillGaps = pattern != ~0u && dc->state.bkMode == OPAQUE;
  uint32_t bk = GdiPixelFromColour(dc->state.bkColour);

  // Walk with an exact remainder so each step costs one add and one compare.
  int64_t num = 2 * lo * amin + amaj;
  int64_t q = num / (2 * amaj);
  int64_t rem = num % (2 * amaj);
  int64_t major = majorBase + majorStep * lo;
  int64_t minor = minorBase + minorStep * q;
  int64_t x = xMajor ? major : minor;
  int64_t y = xMajor ? minor : major;
  ptrdiff_t stride = dc->stride;
  uint32_t* p = dc->pixels + y * stride + x;
  ptrdiff_t majorPtrStep = xMajor ? sx : sy * stride;
  ptrdiff_t minorPtrStep = xMajor ? sy * stride : sx;
  for (int64_t i = lo;; ++i) {
    if (pattern & (1u << (i % PATTERN_LENGTH))) {
      *p = pen.pixel;
    } else if (fillGaps) {
      *p = bk;
    }
    if (i == hi) {
      break;
    }
    p += majorPtrStep;
    rem += 2 * amin;
    if (rem >= 2 * amaj) {
      rem -= 2 * amaj;
      p += minorPtrStep;
    }
  }
}

// The x extent of the round-ended band of radius r around the segment, on the
// horizontal line at height yc; false when the line misses it.
bool CapsuleSpan(double x0, double y0, double x1, double y1, double r, double yc, double* outLo,
                 double* outHi) {
  double lo = HUGE_VAL;
  double hi = -HUGE_VAL;
  auto disc = [&](double px, double py) {
    double d = yc - py;
    if (std::fabs(d) <= r) {
      double half = std::sqrt(r * r - d * d);
      lo = std::min(lo, px - half);
      hi = std::max(hi, px + half);
    }
  };
  disc(x0, y0);
  disc(x1, y1);
  double dx = x1 - x0;
  double dy = y1 - y0;
  double len2 = dx * dx + dy * dy;
  if (len2 > 0) {
    double len = std::sqrt(len2);
    double b = yc - y0;
    double aLo = -HUGE_VAL;
    double aHi = HUGE_VAL;
    bool hit = true;
    // Along the segment: 0 <= a dx + b dy <= len2.
    if (dx != 0) {
      double u = (-b * dy) / dx;
      double v = (len2 - b * dy) / dx;
      aLo = std::max(aLo, std::min(u, v));
      aHi = std::min(aHi, std::max(u, v));
    } else if (b * dy < 0 || b * dy > len2) {
      hit = false;
    }
    // Across it: |a dy - b dx| <= r len.
    if (dy != 0) {
      double u = (b * dx - r * len) / dy;
      double v = (b * dx + r * len) / dy;
      aLo = std::max(aLo, std::min(u, v));
      aHi = std::min(aHi, std::max(u, v));
    } else if (std::fabs(b * dx) > r * len) {
      hit = false;
    }
    if (hit && aLo <= aHi) {
      lo = std::min(lo, x0 + aLo);
      hi = std::max(hi, x0 + aHi);
    }
  }
  if (lo > hi) {
    return false;
  }
  *outLo = lo;
  *outHi = hi;
  return true;
}

void WideLine(GdiDc* dc, int x0, int y0, int x1, int y1, const GdiPen& pen) {
  const RECT& c = dc->state.clip;
  double r = pen.width / 2.0;
  // Tolerance so that pixels exactly at the pen's edge count the same way
  // whatever the rounding of the arithmetic above.
  constexpr double EDGE = 1e-9;
  int reach = pen.width / 2 + 1;
  int64_t top = std::max<int64_t>(c.top, int64_t{std::min(y0, y1)} - reach);
  int64_t bottom = std::min<int64_t>(c.bottom - 1, int64_t{std::max(y0, y1)} + reach);
  for (int64_t y = top; y <= bottom; ++y) {
    double lo = 0;
    double hi = 0;
    if (!CapsuleSpan(x0, y0, x1, y1, r, static_cast<double>(y), &lo, &hi)) {
      continue;
    }
    int64_t first = std::max<int64_t>(c.left, static_cast<int64_t>(std::ceil(lo - EDGE)));
    int64_t last = std::min<int64_t>(c.right - 1, static_cast<int64_t>(std::floor(hi + EDGE)));
    if (first <= last) {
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
