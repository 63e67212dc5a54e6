// Lines: MoveToEx, LineTo and the outline of Rectangle, pixel for pixel as
// Windows draws them (checked against Wine's gdi32 by tests/wine/oracle/).
//
// Cosmetic pens (width 0 or 1, and every styled pen) draw a one-pixel line by
// stepping along its major axis and leave out the end point, as Win32 does.
// Styles come in Windows NT's steps of three pixels (PS_DOT 3 on, 3 off); the
// pattern starts afresh at each line's first pixel, and in OPAQUE mode the
// gaps take the background colour. Clipping is computed up front, so a line
// far outside the surface costs nothing. Wider PS_SOLID pens draw a round end
// on both end points and the line's face between them, clipped by what they
// paint. Coordinates beyond GDI's 27-bit range draw nothing.
// Depends on gdi_internal.h.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi_internal.h"

namespace {

// Cosmetic styles in Windows NT's steps of three pixels, as 24-step masks
// (bit i = step i, set = pen colour): PS_DOT 3 on, 3 off; PS_DASH 18 on, 6
// off; PS_DASHDOT 9, 6, 3, 6; PS_DASHDOTDOT 9, 3, 3, 3, 3, 3.
constexpr int PATTERN_LENGTH = GDI_STYLE_PERIOD;
constexpr unsigned SOLID_PATTERN = (1u << PATTERN_LENGTH) - 1;
constexpr unsigned DOT_PATTERN = 0x1c71c7u;
constexpr unsigned DASH_PATTERN = 0x03ffffu;
constexpr unsigned DASHDOT_PATTERN = 0x0381ffu;
constexpr unsigned DASHDOTDOT_PATTERN = 0x1c71ffu;

unsigned StylePattern(int style) {
  switch (style) {
    case PS_DOT:
      return DOT_PATTERN;
    case PS_DASH:
      return DASH_PATTERN;
    case PS_DASHDOT:
      return DASHDOT_PATTERN;
    case PS_DASHDOTDOT:
      return DASHDOTDOT_PATTERN;
    default:
      return SOLID_PATTERN;
  }
}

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

// The step range [lo, hi] whose minor offset q(i) = floor((2 i amin + amaj -
// bias) / (2 amaj)) lies in [qLo, qHi]; q never decreases as i grows.
void MinorRange(int64_t amaj, int64_t amin, int64_t bias, int64_t qLo, int64_t qHi, int64_t* lo,
                int64_t* hi) {
  if (amin == 0) {
    if (qLo > 0 || qHi < 0) {
      *lo = 1;
      *hi = 0;
    }
    return;
  }
  // q(i) >= qLo  <=>  2 i amin >= 2 amaj qLo - amaj + bias
  int64_t first = CeilDiv(2 * amaj * qLo - amaj + bias, 2 * amin);
  // q(i) <= qHi  <=>  2 i amin < 2 amaj (qHi + 1) - amaj + bias
  int64_t last = CeilDiv(2 * amaj * (qHi + 1) - amaj + bias, 2 * amin) - 1;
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
// major axis, and the minor axis follows the ideal line rounded to the nearest
// pixel, q(i) = floor((2 i amin + amaj - bias) / (2 amaj)). Where the ideal
// line passes exactly between two pixels, Windows takes the upper or the left
// one whichever way the line runs: bias is 1 when the minor axis grows.
struct LineWalk {
  bool xMajor;
  int64_t amaj;
  int64_t amin;
  int64_t bias;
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
  w.bias = w.minorStep > 0 && w.amin > 0 ? 1 : 0;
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
  MinorRange(w.amaj, w.amin, w.bias, qLo, qHi, lo, hi);
}

// Walks steps lo..hi, calling visit(x, y) for each, with an exact remainder
// so that a step costs one add and one compare.
template <typename Visit>
void WalkSteps(const LineWalk& w, int64_t lo, int64_t hi, Visit&& visit) {
  int64_t twoMaj = 2 * (w.amaj > 0 ? w.amaj : 1);
  int64_t num = 2 * lo * w.amin + w.amaj - w.bias;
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
  unsigned pattern = StylePattern(pen.style);
  bool fillGaps = pattern != SOLID_PATTERN && dc->state.bkMode == OPAQUE;
  uint32_t bk = GdiPixelFromColour(dc->state.bkColour);
  uint32_t* pixels = dc->pixels;
  ptrdiff_t stride = dc->stride;
  if (w.amin == 0 && gdiFastPaths) {
    // Straight lines (the chart's grid and axis) step through memory with a
    // fixed stride, a solid horizontal one as one run.
    ptrdiff_t step = w.xMajor ? w.majorStep : w.majorStep * stride;
    int64_t first = w.majorBase + w.majorStep * lo;
    uint32_t* p =
        w.xMajor ? pixels + w.minorBase * stride + first : pixels + first * stride + w.minorBase;
    if (pattern == SOLID_PATTERN && w.xMajor) {
      GdiFillPixels(w.majorStep > 0 ? p : p - (hi - lo), static_cast<size_t>(hi - lo + 1),
                    pen.pixel);
      return;
    }
    int phase = static_cast<int>(lo % PATTERN_LENGTH);
    if (fillGaps || pattern == SOLID_PATTERN) {
      // Every pixel is written: its colour comes from a table, no branch.
      uint32_t colours[PATTERN_LENGTH];
      for (int k = 0; k < PATTERN_LENGTH; ++k) {
        colours[k] = pattern & (1u << k) ? pen.pixel : bk;
      }
      for (int64_t i = lo; i <= hi; ++i, p += step) {
        *p = colours[phase];
        phase = phase == PATTERN_LENGTH - 1 ? 0 : phase + 1;
      }
      return;
    }
    for (int64_t i = lo; i <= hi; ++i, p += step) {
      if (pattern & (1u << phase)) {
        *p = pen.pixel;
      }
      phase = phase == PATTERN_LENGTH - 1 ? 0 : phase + 1;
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

// A wide solid pen draws each line as Windows does: the pen's round end,
// centred on each end point, and between them the line's face, a
// parallelogram whose four integer corners lie half the width away from the
// two end points on either side. The face is filled by the polygon rule
// (pixel centres inside, left and top edges included), so it covers
// neither the round ends' far halves nor anything past the end points.
//
// The round end of width w covers the pixels (x, y) around the end point
// with (2x + e)^2 + (2y + e)^2 <= CapLimit(w), e = 1 for even widths (whose
// centre is half a pixel up and left of the end point) and 0 for odd ones.
constexpr int CAP_LIMITS[] = {0, 0, 2, 4, 10, 20, 26, 40, 58, 72, 90, 116, 130, 160, 178, 212};
constexpr int CAP_TABLE_WIDTHS = sizeof(CAP_LIMITS) / sizeof(CAP_LIMITS[0]);

// Windows' limits for widths 2 to 15 are taken as measured; beyond them a
// circle a little inside the pen's width stands in (a few edge pixels of
// each end may differ).
int64_t CapLimit(int width) {
  if (width < CAP_TABLE_WIDTHS) {
    return CAP_LIMITS[width];
  }
  return int64_t{width} * width - (2 * width) / 5;
}

// The round end of one width: row dy (first .. first + rows - 1, relative
// to the end point) covers columns left[i] .. right[i].
struct PenCap {
  int width;
  int first;
  int rows;
  int left[GDI_MAX_PEN_WIDTH + 1];
  int right[GDI_MAX_PEN_WIDTH + 1];
};

// Pen widths whose round end is kept ready; wider ones are computed per line.
constexpr int CAP_CACHE_WIDTHS = 16;

const PenCap& CapFor(int width) {
  static PenCap cache[CAP_CACHE_WIDTHS];
  static PenCap scratch;
  PenCap& cap = width < CAP_CACHE_WIDTHS ? cache[width] : scratch;
  if (cap.width == width) {
    return cap;
  }
  const int64_t limit = CapLimit(width);
  const int e = width % 2 == 0 ? 1 : 0;
  cap.width = width;
  cap.first = -(width / 2);
  cap.rows = 0;
  for (int dy = cap.first; dy < cap.first + width; ++dy) {
    int64_t rest = limit - int64_t{2 * dy + e} * (2 * dy + e);
    int reach = -1;  // the largest x >= 0 with (2x + e)^2 <= rest
    while (reach + 1 <= width && int64_t{2 * (reach + 1) + e} * (2 * (reach + 1) + e) <= rest) {
      ++reach;
    }
    cap.left[cap.rows] = reach < 0 ? 1 : -reach - e;
    cap.right[cap.rows] = reach < 0 ? 0 : reach;
    ++cap.rows;
  }
  return cap;
}

// An edge of the face, walked down row by row without a division per row:
// in each row y of top .. bottom - 1 it crosses x(y) = n(y) / den, and the
// first pixel centre at or right of that is q + (r != 0), n(y) = q den + r,
// 0 <= r < den. The edge covers its rows from the upper end point on, not
// the lower.
struct EdgeWalk {
  int64_t top;
  int64_t bottom;
  int64_t den;
  int64_t q;
  int64_t r;
  int64_t stepQ;
  int64_t stepR;
};

EdgeWalk MakeEdge(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
  if (ay > by) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  EdgeWalk e;
  e.top = ay;
  e.bottom = by;
  e.den = by - ay;
  e.q = ax;  // row ay: x = ax exactly
  e.r = 0;
  if (e.den == 0) {
    e.stepQ = e.stepR = 0;
    return e;  // a horizontal edge crosses no row
  }
  // The faces of short lines, which the chart's curves are made of, have
  // steep edges or ones a few columns long: their step is found by a few
  // subtractions rather than a division.
  constexpr int SHORT_STEPS = 8;
  int64_t run = bx - ax;
  int64_t q = 0;
  int64_t r = run;
  while (r >= e.den && q < SHORT_STEPS) {
    r -= e.den;
    ++q;
  }
  while (r < 0 && q > -SHORT_STEPS) {
    r += e.den;
    --q;
  }
  e.stepQ = r >= 0 && r < e.den ? q : FloorDiv(run, e.den);
  e.stepR = run - e.stepQ * e.den;
  return e;
}

// Moves the walk to row y (at or below its current row), once per face.
void SkipTo(EdgeWalk* e, int64_t y) {
  int64_t rows = y - e->top;
  if (rows <= 0 || e->den == 0) {
    return;
  }
  // n(y) = ax den + rows (bx - ax): split so that nothing overflows.
  int64_t n = e->r + rows * e->stepR;
  e->q += rows * e->stepQ + FloorDiv(n, e->den);
  e->r = n - FloorDiv(n, e->den) * e->den;
  e->top = y;
}

// The first pixel centre at or right of the edge in its current row, then
// steps to the next row.
int64_t NextX(EdgeWalk* e) {
  int64_t x = e->q + (e->r != 0 ? 1 : 0);
  e->q += e->stepQ;
  e->r += e->stepR;
  if (e->r >= e->den) {
    e->r -= e->den;
    ++e->q;
  }
  ++e->top;
  return x;
}

// One corner offset of the face: the exact offset rounded to the nearest
// integer, half away from zero, after the corner on the right is moved half
// a pixel further out, as Windows places them.
int RoundHalfAway(double v) {
  return v >= 0 ? static_cast<int>(v + 0.5) : -static_cast<int>(0.5 - v);
}

POINT FaceCorner(double vx, double vy) {
  double sx = vx > 0 ? 0.5 : 0.0;
  double sy = vx > 0 ? (vy > 0 ? 0.5 : -0.5) : 0.0;
  return POINT{RoundHalfAway(vx + sx), RoundHalfAway(vy + sy)};
}

// The face's two corner offsets for a line of the given run, rise and width.
// A curve drawn one LineTo per column repeats the same few, so the last one
// is kept.
void FaceCorners(int64_t dx, int64_t dy, int width, POINT* t, POINT* b) {
  static int64_t lastDx = 0;
  static int64_t lastDy = 0;
  static int lastWidth = 0;
  static POINT lastT;
  static POINT lastB;
  if (dx != lastDx || dy != lastDy || width != lastWidth) {
    double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    double half = width / 2.0;
    double nx = half * static_cast<double>(dy) / length;
    double ny = -half * static_cast<double>(dx) / length;
    lastT = FaceCorner(nx, ny);
    lastB = FaceCorner(-nx, -ny);
    lastDx = dx;
    lastDy = dy;
    lastWidth = width;
  }
  *t = lastT;
  *b = lastB;
}

// The face of a wide line: rows top .. bottom - 1, each a span of columns.
// An upright face is a rectangle from the lower end point up to, not
// including, the higher one; any other is a parallelogram.
struct LineFace {
  bool upright;
  int64_t top;
  int64_t bottom;
  int64_t left;  // upright faces: columns left .. right
  int64_t right;
  EdgeWalk edges[4];
};

LineFace MakeFace(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width) {
  LineFace f;
  int64_t dx = x1 - x0;
  int64_t dy = y1 - y0;
  if (dx == 0 && dy == 0) {
    f.upright = true;
    f.top = f.bottom = y0;  // no rows
    return f;
  }
  if (dx == 0 || dy == 0) {
    int64_t low = -(width / 2);
    f.upright = true;
    f.left = dx == 0 ? x0 + low : std::min(x0, x1);
    f.right = dx == 0 ? x0 + low + width - 1 : std::max(x0, x1) - 1;
    f.top = dy == 0 ? y0 + low : std::min(y0, y1);
    f.bottom = dy == 0 ? y0 + low + width : std::max(y0, y1);
    return f;
  }
  POINT t;
  POINT b;
  FaceCorners(dx, dy, width, &t, &b);
  f.upright = false;
  const int64_t px[4] = {x0 + t.x, x1 + t.x, x1 + b.x, x0 + b.x};
  const int64_t py[4] = {y0 + t.y, y1 + t.y, y1 + b.y, y0 + b.y};
  for (int k = 0; k < 4; ++k) {
    f.edges[k] = MakeEdge(px[k], py[k], px[(k + 1) % 4], py[(k + 1) % 4]);
  }
  f.top = *std::min_element(py, py + 4);
  f.bottom = *std::max_element(py, py + 4);
  return f;
}

// The face's columns first .. last in row y; false when it has none there.
// Pixel centres inside count, and those on a left or top edge. Rows must be
// asked for from the top down, each once.
bool FaceSpan(LineFace* f, int64_t y, int64_t* first, int64_t* last) {
  if (y < f->top || y >= f->bottom) {
    return false;
  }
  if (f->upright) {
    *first = f->left;
    *last = f->right;
    return true;
  }
  int64_t lo = INT64_MAX;
  int64_t hi = INT64_MIN;
  for (EdgeWalk& e : f->edges) {
    if (e.den == 0 || y < e.top || y >= e.bottom) {
      continue;
    }
    SkipTo(&e, y);
    int64_t x = NextX(&e);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  *first = lo;
  *last = hi - 1;
  return lo < hi;
}

// The round end's columns first .. last in row y, for an end point at
// (cx, cy); false when it has none there.
bool CapSpan(const PenCap& cap, int64_t cx, int64_t cy, int64_t y, int64_t* first, int64_t* last) {
  int64_t i = y - (cy + cap.first);
  if (i < 0 || i >= cap.rows || cap.left[i] > cap.right[i]) {
    return false;
  }
  *first = cx + cap.left[i];
  *last = cx + cap.right[i];
  return true;
}

// n pixels from p on. The short spans of a wide curve take two overlapping
// stores of two pixels each rather than a loop.
inline void WriteSpan(uint32_t* p, int64_t n, uint32_t pixel) {
  if (n >= 2 && n <= 4 && gdiFastPaths) {
    uint64_t two = uint64_t{pixel} * 0x100000001u;
    std::memcpy(p, &two, sizeof two);
    std::memcpy(p + n - 2, &two, sizeof two);
    return;
  }
  for (int64_t x = 0; x < n; ++x) {
    p[x] = pixel;
  }
}

void FillRowSpan(GdiDc* dc, int64_t y, int64_t first, int64_t last, uint32_t pixel) {
  first = std::max<int64_t>(first, dc->state.clip.left);
  last = std::min<int64_t>(last, dc->state.clip.right - 1);
  if (first <= last) {
    WriteSpan(dc->pixels + y * dc->stride + first, last - first + 1, pixel);
  }
}

// The spans of a wide line from (x0,y0) to (x1,y1) in rows top .. bottom - 1
// (within the line's own rows): the face, and a round end at each end point,
// so that lines drawn one after another join round. Each row is gathered into
// one span where the parts touch; emit(y, first, last) receives it. An end
// standing apart from the rest (only possible where the face is thinner than
// a row) is emitted on its own.
template <typename Emit>
void WideSpans(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width, int64_t top,
               int64_t bottom, Emit&& emit) {
  const PenCap& cap = CapFor(width);
  LineFace face = MakeFace(x0, y0, x1, y1, width);
  top = std::max<int64_t>(top, std::min<int64_t>(std::min(y0, y1) + cap.first, face.top));
  bottom = std::min<int64_t>(
      bottom, std::max<int64_t>(std::max(y0, y1) + cap.first + cap.rows, face.bottom));
  for (int64_t y = top; y < bottom; ++y) {
    int64_t first = 0;
    int64_t last = -1;
    bool any = FaceSpan(&face, y, &first, &last);
    for (int end = 0; end < 2; ++end) {
      int64_t a;
      int64_t b;
      if (!CapSpan(cap, end == 0 ? x0 : x1, end == 0 ? y0 : y1, y, &a, &b)) {
        continue;
      }
      if (any && (a > last + 1 || b < first - 1)) {
        emit(y, a, b);
        continue;
      }
      first = any ? std::min(first, a) : a;
      last = any ? std::max(last, b) : b;
      any = true;
    }
    if (any) {
      emit(y, first, last);
    }
  }
}

// Short wide lines keep their spans: a curve drawn one LineTo per column
// repeats a few shapes over and over. Lines up to SHAPE_MAX_RUN each way and
// pens up to SHAPE_MAX_WIDTH are kept, in a fixed number of slots.
constexpr int SHAPE_MAX_RUN = 64;
constexpr int SHAPE_MAX_WIDTH = 15;
constexpr int SHAPE_MAX_ROWS = SHAPE_MAX_RUN + SHAPE_MAX_WIDTH + 1;
constexpr int SHAPE_SLOTS = 256;

struct WideShape {
  int dx;
  int dy;
  int width;  // 0: slot unused
  int top;    // first row, relative to the start point
  int rows;
  bool single;  // one span per row; otherwise drawn without the shape
  int left;     // the columns of all spans, relative to the start point
  int right;
  int16_t first[SHAPE_MAX_ROWS];
  int16_t last[SHAPE_MAX_ROWS];
};

const WideShape& ShapeFor(int dx, int dy, int width) {
  static WideShape slots[SHAPE_SLOTS];
  unsigned hash = static_cast<unsigned>(dx * 73 + dy * 31 + width * 7);
  WideShape& shape = slots[hash % SHAPE_SLOTS];
  if (shape.width == width && shape.dx == dx && shape.dy == dy) {
    return shape;
  }
  shape.dx = dx;
  shape.dy = dy;
  shape.width = width;
  shape.top = INT32_MAX;
  shape.rows = 0;
  shape.single = true;
  shape.left = INT32_MAX;
  shape.right = INT32_MIN;
  int64_t lastRow = INT64_MIN;
  WideSpans(0, 0, dx, dy, width, INT64_MIN / 4, INT64_MAX / 4,
            [&](int64_t y, int64_t first, int64_t last) {
              if (shape.rows == 0) {
                shape.top = static_cast<int>(y);
              }
              if (y == lastRow || y - shape.top >= SHAPE_MAX_ROWS) {
                shape.single = false;
                return;
              }
              for (int64_t gap = lastRow == INT64_MIN ? y : lastRow + 1; gap < y; ++gap) {
                shape.first[gap - shape.top] = 1;  // an empty row
                shape.last[gap - shape.top] = 0;
              }
              shape.left = std::min(shape.left, static_cast<int>(first));
              shape.right = std::max(shape.right, static_cast<int>(last));
              shape.first[y - shape.top] = static_cast<int16_t>(first);
              shape.last[y - shape.top] = static_cast<int16_t>(last);
              shape.rows = static_cast<int>(y - shape.top) + 1;
              lastRow = y;
            });
  return shape;
}

// A wide solid pen's line, clipped to what the pen paints.
void WideLine(GdiDc* dc, int x0, int y0, int x1, int y1, const GdiPen& pen) {
  const RECT& c = dc->state.clip;
  if (GdiRectEmpty(c)) {
    return;
  }
  // Everything lies within the pen's width of the line's bounding box.
  int64_t reach = pen.width;
  if (int64_t{std::max(x0, x1)} + reach < c.left || int64_t{std::min(x0, x1)} - reach >= c.right ||
      int64_t{std::max(y0, y1)} + reach < c.top || int64_t{std::min(y0, y1)} - reach >= c.bottom) {
    return;
  }
  int64_t dx = int64_t{x1} - x0;
  int64_t dy = int64_t{y1} - y0;
  if (std::llabs(dx) <= SHAPE_MAX_RUN && std::llabs(dy) <= SHAPE_MAX_RUN &&
      pen.width <= SHAPE_MAX_WIDTH && gdiFastPaths) {
    const WideShape& shape = ShapeFor(static_cast<int>(dx), static_cast<int>(dy), pen.width);
    if (shape.single) {
      int64_t top = std::max<int64_t>(int64_t{y0} + shape.top, c.top);
      int64_t bottom = std::min<int64_t>(int64_t{y0} + shape.top + shape.rows, c.bottom);
      if (x0 + shape.left >= c.left && x0 + shape.right < c.right) {
        // Inside the clip's columns, as nearly every segment of a curve is
        // (cut at most by a band of rows): each row's span is written as it
        // is.
        // Everything the loop reads is in locals first: the pixel stores may
        // alias any memory, so the compiler would read fields anew per row.
        const ptrdiff_t stride = dc->stride;
        const uint32_t pixel = pen.pixel;
        uint32_t* row = dc->pixels + static_cast<ptrdiff_t>(top) * stride + x0;
        const int16_t* first = shape.first + (top - y0 - shape.top);
        const int16_t* last = shape.last + (top - y0 - shape.top);
        const int16_t* end = shape.first + (bottom - y0 - shape.top);
        for (; first < end; ++first, ++last, row += stride) {
          int from = *first;
          WriteSpan(row + from, *last - from + 1, pixel);
        }
        return;
      }
      for (int64_t y = top; y < bottom; ++y) {
        int64_t i = y - y0 - shape.top;
        FillRowSpan(dc, y, x0 + shape.first[i], x0 + shape.last[i], pen.pixel);
      }
      return;
    }
  }
  WideSpans(
      x0, y0, x1, y1, pen.width, c.top, c.bottom,
      [&](int64_t y, int64_t first, int64_t last) { FillRowSpan(dc, y, first, last, pen.pixel); });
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
  int ix0 = static_cast<int>(dx0);
  int iy0 = static_cast<int>(dy0);
  int ix1 = static_cast<int>(dx1);
  int iy1 = static_cast<int>(dy1);
  if (GdiBatching(dc)) {
    GdiRecordLine(dc, ix0, iy0, ix1, iy1, pen);
    return;
  }
  GdiFlushBatch();
  GdiDrawDeviceLine(dc, ix0, iy0, ix1, iy1, pen);
}

}  // namespace

void GdiDrawDeviceLine(GdiDc* dc, int x0, int y0, int x1, int y1, const GdiPen& pen) {
  if (pen.width > 1) {
    WideLine(dc, x0, y0, x1, y1, pen);
  } else {
    CosmeticLine(dc, x0, y0, x1, y1, pen);
  }
}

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
    GdiPaintDeviceRect(dc, GdiToDevice(dc, left, top, right - 1, bottom - 1), brush);
    return TRUE;
  }
  GdiPaintDeviceRect(dc, GdiToDevice(dc, left + 1, top + 1, right - 1, bottom - 1), brush);
  int r = right - 1;
  int b = bottom - 1;
  if (pen.width > 1) {
    PenLine(dc, left, top, r, top);
    PenLine(dc, r, top, r, b);
    PenLine(dc, r, b, left, b);
    PenLine(dc, left, b, left, top);
    return TRUE;
  }
  if (r == left && b == top) {
    return TRUE;  // Windows draws nothing for a one-pixel rectangle
  }
  if (r == left || b == top) {
    // A one-pixel-wide or -high rectangle: a single line that includes its end.
    PenLine(dc, left, top, r + (r == left ? 0 : 1), b + (b == top ? 0 : 1));
    return TRUE;
  }
  PenLine(dc, left, top, r, top);
  PenLine(dc, r, top, r, b);
  PenLine(dc, r, b, left, b);
  PenLine(dc, left, b, left, top);
  return TRUE;
}
