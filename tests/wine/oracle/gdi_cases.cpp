// The case table: cosmetic pens in every style, wide solid pens, Rectangle,
// FillRect with solid and hatch brushes (also in a child window's DC),
// FrameRect, InvertRect, DrawEdge and the chart picture for a range of
// states. See gdi_cases.h.
#include "gdi_cases.h"

#include <algorithm>

#include "paint_chart.h"
#include "rhythm_model.h"

namespace {

// Three distinct colours: the pen, the background used in the gaps of styled pens and hatches, and
// the brush. Each kind of pixel can then be told apart in the result.
constexpr COLORREF PEN_COLOUR = RGB(0, 0, 255);
constexpr COLORREF GAP_COLOUR = RGB(255, 200, 0);
constexpr COLORREF BRUSH_COLOUR = RGB(200, 0, 0);

// Parallel tables: index s picks a pen style and its case-name part. Both have six entries,
// matching the loop bound in MakeCases.
const int COSMETIC_STYLES[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};
const char* const STYLE_NAMES[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null"};

// Selects a new pen, runs the drawing, and puts the stock pen back before the
// pen is deleted, as a Win32 program must.
template <typename Draw>
void WithPen(HDC dc, int style, int width, COLORREF colour, Draw draw) {
  // A width of 0 asks for a one-pixel cosmetic pen. The wide cases pass their width through here.
  HPEN pen = CreatePen(style, width, colour);
  HGDIOBJ previous = SelectObject(dc, pen);
  draw();
  SelectObject(dc, previous);
  DeleteObject(pen);
}

// Sets the current position and draws to (x1, y1); LineTo leaves out its end point and leaves the
// position there.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, NULL);
  LineTo(dc, x1, y1);
}

// With OPAQUE the gaps of dashed and dotted pens are filled with GAP_COLOUR; with TRANSPARENT they
// keep what lies beneath.
void SetCosmeticMode(HDC dc, int mode) {
  SetBkMode(dc, mode);
  SetBkColor(dc, GAP_COLOUR);
}

// Sixteen directions, 22.5 degrees apart, as end points 30 pixels away.
const POINT STAR[16] = {{30, 0},   {28, 11},  {21, 21},  {11, 28},   {0, 30},    {-11, 28},
                        {-21, 21}, {-28, 11}, {-30, 0},  {-28, -11}, {-21, -21}, {-11, -28},
                        {0, -30},  {11, -28}, {21, -21}, {28, -11}};

// c.a is the pen style and c.b the background mode. Each ray starts a fifth of the way out from
// the centre (36, 36). For example (30, 0) runs from (42, 36) to (66, 36).
void DrawStar(HDC dc, const GdiCase& c) {
  SetCosmeticMode(dc, c.b);
  WithPen(dc, c.a, 0, PEN_COLOUR, [&] {
    for (const POINT& p : STAR) {
      Line(dc, 36 + p.x / 5, 36 + p.y / 5, 36 + p.x, 36 + p.y);
    }
  });
}

// Polylines of several LineTo calls: straight runs cut into pieces of
// different lengths, and turns.
void DrawPolylines(HDC dc, const GdiCase& c) {
  SetCosmeticMode(dc, c.b);
  WithPen(dc, c.a, 0, PEN_COLOUR, [&] {
    MoveToEx(dc, 2, 2, NULL);
    int x = 2;
    // Ten segments of mixed length continue one run, so the dash pattern has to carry over each
    // joint. The lengths sum to 41, ending at x = 43.
    for (int length : {1, 2, 4, 7, 5, 3, 11, 1, 1, 6}) {
      x += length;
      LineTo(dc, x, 2);
    }
    MoveToEx(dc, 2, 6, NULL);
    int y = 6;
    // The vertical run adds up to 28, ending at y = 34.
    for (int length : {3, 5, 1, 9, 2, 8}) {
      y += length;
      LineTo(dc, 2, y);
    }
    MoveToEx(dc, 8, 8, NULL);
    LineTo(dc, 30, 8);
    LineTo(dc, 30, 20);
    LineTo(dc, 12, 38);
    LineTo(dc, 12, 24);
    LineTo(dc, 50, 30);
    LineTo(dc, 60, 10);
    // Repeats the previous point, a zero-length segment in the middle of the polyline.
    LineTo(dc, 60, 10);
    LineTo(dc, 70, 12);
    // The chart's curves: one LineTo per pixel column.
    MoveToEx(dc, 20, 44, NULL);
    // The running sum of DY stays between 0 and 17 and ends at 10, so the curve ends at (38, 54)
    // inside the 80 by 64 case.
    const int DY[] = {0, 1, 1, 0, 1, 2, 4, 8, 0, -1, -1, -6, -2, 0, 0, 1, -1, 3};
    int cy = 44;
    int cx = 20;
    for (int dy : DY) {
      cx += 1;
      cy += dy;
      LineTo(dc, cx, cy);
    }
  });
}

// Lines that start outside the clip rectangle, in every direction.
void DrawClipped(HDC dc, const GdiCase& c) {
  SetCosmeticMode(dc, c.b);
  // The clip is x 10 to 49 and y 10 to 39, as the right and bottom edges are excluded.
  IntersectClipRect(dc, 10, 10, 50, 40);
  WithPen(dc, c.a, 0, PEN_COLOUR, [&] {
    Line(dc, -7, 12, 60, 12);
    Line(dc, 58, 15, 3, 15);
    Line(dc, 14, -5, 14, 50);
    Line(dc, 20, 47, 20, 1);
    Line(dc, -3, -20, 60, 50);
    Line(dc, 55, 0, 0, 35);
    Line(dc, 5, 38, 70, 29);
    // A polyline that enters across the left clip edge, turns, and leaves through the bottom at y
    // 40 and beyond.
    MoveToEx(dc, 0, 25, NULL);
    LineTo(dc, 17, 25);
    LineTo(dc, 30, 25);
    LineTo(dc, 30, 44);
  });
}

// c.a is the pen width, 1 to 7 in MakeCases.
void DrawWideLines(HDC dc, const GdiCase& c) {
  WithPen(dc, PS_SOLID, c.a, PEN_COLOUR, [&] {
    Line(dc, 5, 8, 30, 8);
    Line(dc, 30, 14, 6, 14);
    Line(dc, 40, 5, 40, 25);
    Line(dc, 46, 25, 46, 6);
    Line(dc, 52, 5, 67, 20);
    Line(dc, 90, 5, 75, 20);
    Line(dc, 5, 30, 35, 38);
    Line(dc, 45, 30, 52, 55);
    Line(dc, 88, 52, 60, 36);
    Line(dc, 10, 55, 25, 48);
  });
}

// One LineTo per pixel column, as the chart's curves are drawn: flat runs,
// steps of one row either way, and steep single-column segments.
void DrawWideSteps(HDC dc, const GdiCase& c) {
  WithPen(dc, PS_SOLID, c.a, PEN_COLOUR, [&] {
    // 31 steps whose running sum peaks at 23 and ends at 5. The first curve, 2 pixels per step,
    // goes from (8, 20) to (70, 25). The second, 1 pixel per step and mirrored, goes from (8, 50)
    // to (39, 45) and rises as high as y 27.
    const int DY[] = {0, 0,  1,  0,   1,  1, 1, 0, 0, -1, 0,  -1, -1, 0, 2, 3,
                      5, 12, -3, -12, -4, 0, 1, 0, 0, 1,  -1, 1,  -1, 0, 0};
    int x = 8;
    int y = 20;
    MoveToEx(dc, x, y, NULL);
    for (int dy : DY) {
      x += 2;
      y += dy;
      LineTo(dc, x, y);
    }
    x = 8;
    y = 50;
    MoveToEx(dc, x, y, NULL);
    for (int dy : DY) {
      x += 1;
      y -= dy;
      LineTo(dc, x, y);
    }
  });
}

// Single points: a LineTo of length 0, and of length 1 in each direction.
void DrawWidePoints(HDC dc, const GdiCase& c) {
  WithPen(dc, PS_SOLID, c.a, PEN_COLOUR, [&] {
    // A zero-length line, then one-pixel steps east, south, south-east, north-west, west, north,
    // north-east and south-west.
    Line(dc, 8, 8, 8, 8);
    Line(dc, 20, 8, 21, 8);
    Line(dc, 32, 8, 32, 9);
    Line(dc, 44, 8, 45, 9);
    Line(dc, 57, 9, 56, 8);
    Line(dc, 8, 22, 7, 22);
    Line(dc, 20, 22, 20, 21);
    Line(dc, 32, 22, 33, 21);
    Line(dc, 44, 22, 43, 23);
    Line(dc, 56, 22, 58, 22);
  });
}

// Strokes centred just outside the clip rectangle still paint inside it.
void DrawWideClipped(HDC dc, const GdiCase& c) {
  // The clip covers x 10 to 69 and y 10 to 49. The first four lines lie on the row or column just
  // outside it, so only the part of a wide stroke that spills inward may show.
  IntersectClipRect(dc, 10, 10, 70, 50);
  WithPen(dc, PS_SOLID, c.a, PEN_COLOUR, [&] {
    Line(dc, 0, 9, 80, 9);
    Line(dc, 0, 50, 80, 50);
    Line(dc, 9, 0, 9, 60);
    Line(dc, 70, 60, 70, 0);
    Line(dc, 20, 8, 30, 8);
    Line(dc, 0, 20, 9, 20);
    Line(dc, 75, 30, 71, 30);
    Line(dc, 8, 40, 8, 40);
    Line(dc, 71, 52, 40, 70);
    Line(dc, 30, 51, 45, 51);
    // A curve running along the top edge.
    MoveToEx(dc, 20, 9, NULL);
    for (int x = 21; x < 60; ++x) {
      // The row is 8 + (x / 3) % 3, cycling 9, 10, 8 in blocks of three columns from x 21. The
      // curve touches the first clip row, 10, only some of the time.
      LineTo(dc, x, 8 + (x / 3) % 3);
    }
  });
}

// Lines from far outside the surface: only what reaches in is drawn, and the
// face and the ends stay where they would be unclipped.
void DrawWideFar(HDC dc, const GdiCase& c) {
  WithPen(dc, PS_SOLID, c.a, PEN_COLOUR, [&] {
    // End points millions of pixels outside the 64 by 48 surface.
    Line(dc, -100000, 3, 100000, 9);
    Line(dc, -10000000, 40, 10000000, 20);
    Line(dc, 30, -10000000, 36, 10000000);
    Line(dc, -1000, -900, 60, 40);
    Line(dc, 50, 45, 2000000, 45);
  });
}

void DrawRectangles(HDC dc, const GdiCase& c) {
  // Rectangle fills with the selected brush, so the interiors are hatched and the outline uses the
  // current pen.
  HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, BRUSH_COLOUR);
  HGDIOBJ previousBrush = SelectObject(dc, brush);
  auto draw = [&] {
    // Sizes run from 1 by 1 upward. The rectangle at 66, 18, 54, 4 has its corners given in
    // reverse order, and the last one has zero height.
    Rectangle(dc, 4, 4, 5, 5);
    Rectangle(dc, 9, 4, 11, 6);
    Rectangle(dc, 15, 4, 16, 10);
    Rectangle(dc, 20, 4, 26, 5);
    Rectangle(dc, 30, 4, 33, 7);
    Rectangle(dc, 38, 4, 50, 12);
    Rectangle(dc, 66, 18, 54, 4);
    Rectangle(dc, 4, 20, 30, 36);
    Rectangle(dc, 36, 22, 37, 22);
  };
  // With c.a == 0 the DC's current pen draws the outlines; otherwise a solid pen c.a pixels wide
  // is used.
  if (c.a == 0) {
    draw();
  } else {
    WithPen(dc, PS_SOLID, c.a, PEN_COLOUR, draw);
  }
  // The null brush leaves the last rectangle unfilled: outline only.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  if (c.a == 0) {
    Rectangle(dc, 40, 24, 60, 36);
  } else {
    WithPen(dc, PS_SOLID, c.a, PEN_COLOUR, [&] { Rectangle(dc, 40, 24, 60, 36); });
  }
  SelectObject(dc, previousBrush);
  DeleteObject(brush);
}

void FillAll(HDC dc, HBRUSH brush) {
  // Includes a one-row rectangle, a one-column rectangle and one with its corners given in reverse
  // order.
  const RECT RECTS[] = {{3, 5, 37, 29}, {1, 30, 20, 45}, {23, 31, 24, 44},
                        {41, 1, 60, 2}, {40, 4, 61, 44}, {30, 40, 25, 35}};
  for (const RECT& r : RECTS) {
    FillRect(dc, &r, brush);
  }
}

void DrawFills(HDC dc, const GdiCase& c) {
  SetBkMode(dc, c.b);
  SetBkColor(dc, GAP_COLOUR);
  // A negative c.a picks a solid brush, as fillrect_solid passes -1; otherwise c.a is the HS_
  // hatch style. c.b sets whether the hatch gaps get GAP_COLOUR.
  HBRUSH brush = c.a < 0 ? CreateSolidBrush(BRUSH_COLOUR) : CreateHatchBrush(c.a, BRUSH_COLOUR);
  FillAll(dc, brush);
  DeleteObject(brush);
}

// The frames the layer's controls draw: FrameRect, InvertRect and DrawEdge,
// nested the way BF_ADJUST leaves them.
void DrawFrames(HDC dc, const GdiCase&) {
  HBRUSH brush = CreateSolidBrush(BRUSH_COLOUR);
  // Frames that shrink to a single column, a single pixel and a single row.
  RECT frames[] = {{2, 2, 20, 14}, {24, 2, 25, 9}, {28, 2, 29, 3}, {32, 2, 40, 3}};
  for (const RECT& r : frames) {
    FrameRect(dc, &r, brush);
  }
  DeleteObject(brush);
  RECT inverted = {44, 2, 60, 12};
  InvertRect(dc, &inverted);
}

void DrawEdges(HDC dc, const GdiCase& c) {
  UINT edge = static_cast<UINT>(c.a);
  RECT boxes[] = {{2, 2, 30, 20}, {34, 2, 60, 20}, {2, 24, 30, 40}, {34, 24, 60, 40}};
  UINT flags[] = {BF_RECT, BF_RECT | BF_MIDDLE, BF_LEFT | BF_TOP, BF_RIGHT | BF_BOTTOM};
  for (int i = 0; i < 4; ++i) {
    // The first call works on a copy, which BF_ADJUST shrinks to the inside of the edge. The
    // second call then draws the same edge again inside it, giving nested rings.
    RECT r = boxes[i];
    DrawEdge(dc, &r, edge, flags[i] | BF_ADJUST);
    DrawEdge(dc, &r, edge, flags[i]);
  }
}

void DrawChart(HDC dc, const GdiCase& c) {
  // c.a is the zoom in pixels per day and c.b the days lived. A c.b of 0 or less gives a birth day
  // number of -1, and the calculation day is the same for every chart case.
  RhythmState state = RHYTHM_STATE_START;
  state.pixelsPerDay = c.a;
  state.calcDayNumber = 739000;
  state.birthDayNumber = c.b > 0 ? state.calcDayNumber - c.b : -1;
  state.daysLived = c.b;
  for (int r = 0; r < RHYTHM_COUNT; ++r) {
    state.periods[r] = RHYTHM_TABLE[r].defaultPeriod;
  }
  // AddChart sets c.c when a custom period is wanted, and only then is the Physical period
  // replaced by c.period.
  if (c.c != 0) {
    state.periods[Physical] = c.period;
  }
  RECT rc = {0, 0, c.width, c.height};
  PaintChart(dc, rc, state);
}

// The meaning of a and b depends on the draw function: pen style and background mode, pen width,
// hatch or edge, or zoom and days. Fields not set here, such as origin, c, period and textMask,
// stay value-initialised.
GdiCase Case(std::string name, int width, int height, void (*draw)(HDC, const GdiCase&), int a = 0,
             int b = 0) {
  GdiCase c{};
  c.name = std::move(name);
  c.width = width;
  c.height = height;
  c.draw = draw;
  c.a = a;
  c.b = b;
  return c;
}

// The legend: its text rows, whose rectangles reach over the box's right edge.
constexpr int LEGEND_WIDTH = 180;
constexpr int LEGEND_HEIGHT = 50;

void AddChart(std::vector<GdiCase>* cases, int width, int height, int zoom, int days,
              bool customPeriod = false, double period = 0) {
  std::string name = "chart_" + std::to_string(width) + "x" + std::to_string(height) + "_zoom" +
                     std::to_string(zoom) + "_days" + std::to_string(days);
  if (customPeriod) {
    // 0.5 gets its own name; other periods are cut to an integer, so 1e3 gives "_period1000" and 0
    // gives "_period0".
    name += period == 0.5 ? "_period0.5" : "_period" + std::to_string(static_cast<int>(period));
  }
  GdiCase c = Case(name, width, height, DrawChart, zoom, days);
  c.c = customPeriod ? 1 : 0;
  c.period = period;
  if (days > 0) {
    // Only charts with days lived get a legend mask. It lies inside a one-pixel border. For 657 by
    // 335 it is {1, 286, 180, 334}.
    c.textMask = RECT{1, height - LEGEND_HEIGHT + 1, std::min(LEGEND_WIDTH, width), height - 1};
  }
  cases->push_back(c);
}

std::vector<GdiCase> MakeCases() {
  std::vector<GdiCase> cases;
  // Six styles, two background modes and three drawings make 36 cosmetic pen cases.
  for (int s = 0; s < 6; ++s) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
      std::string suffix =
          std::string(STYLE_NAMES[s]) + (mode == OPAQUE ? "_opaque" : "_transparent");
      cases.push_back(Case("pen_star_" + suffix, 72, 72, DrawStar, COSMETIC_STYLES[s], mode));
      cases.push_back(Case("pen_poly_" + suffix, 80, 64, DrawPolylines, COSMETIC_STYLES[s], mode));
      cases.push_back(Case("pen_clip_" + suffix, 64, 50, DrawClipped, COSMETIC_STYLES[s], mode));
    }
  }
  // Widths 1 to 7 with four drawings each make 28 wide-pen cases.
  for (int w = 1; w <= 7; ++w) {
    std::string width = std::to_string(w);
    cases.push_back(Case("wide" + width + "_lines", 96, 64, DrawWideLines, w));
    cases.push_back(Case("wide" + width + "_steps", 80, 72, DrawWideSteps, w));
    cases.push_back(Case("wide" + width + "_points", 64, 32, DrawWidePoints, w));
    cases.push_back(Case("wide" + width + "_clip", 80, 60, DrawWideClipped, w));
  }
  cases.push_back(Case("wide3_far", 64, 48, DrawWideFar, 3));
  cases.push_back(Case("wide6_far", 64, 48, DrawWideFar, 6));
  cases.push_back(Case("rectangle_default_pen", 70, 40, DrawRectangles, 0));
  cases.push_back(Case("rectangle_width2", 70, 40, DrawRectangles, 2));
  cases.push_back(Case("rectangle_width3", 70, 40, DrawRectangles, 3));
  cases.push_back(Case("fillrect_solid", 64, 48, DrawFills, -1, OPAQUE));
  const char* const HATCH_NAMES[] = {"horizontal", "vertical", "fdiagonal",
                                     "bdiagonal",  "cross",    "diagcross"};
  // Relies on the Win32 hatch styles running from 0 to 5, so h indexes HATCH_NAMES directly. The
  // _child case sets origin to (3, 5) for the child-window DC variant.
  for (int h = HS_HORIZONTAL; h <= HS_DIAGCROSS; ++h) {
    std::string name = std::string("fillrect_") + HATCH_NAMES[h];
    cases.push_back(Case(name + "_opaque", 64, 48, DrawFills, h, OPAQUE));
    cases.push_back(Case(name + "_transparent", 64, 48, DrawFills, h, TRANSPARENT));
    GdiCase child = Case(name + "_child", 64, 48, DrawFills, h, OPAQUE);
    child.origin = POINT{3, 5};
    cases.push_back(child);
  }
  cases.push_back(Case("frames", 64, 16, DrawFrames));
  const struct {
    const char* name;
    UINT edge;
  } EDGES[] = {{"raised", EDGE_RAISED},          {"sunken", EDGE_SUNKEN},
               {"etched", EDGE_ETCHED},          {"bump", EDGE_BUMP},
               {"sunkenouter", BDR_SUNKENOUTER}, {"raisedinner", BDR_RAISEDINNER}};
  for (const auto& e : EDGES) {
    cases.push_back(
        Case(std::string("drawedge_") + e.name, 64, 44, DrawEdges, static_cast<int>(e.edge)));
  }
  // Charts from 3 by 3 up to 1920 by 1080, at zooms 10, 30 and 100, with 0, a few or many days
  // lived.
  AddChart(&cases, 3, 3, 30, 12345);
  AddChart(&cases, 40, 30, 10, 12345);
  AddChart(&cases, 200, 120, 30, 12345);
  AddChart(&cases, 657, 335, 30, 0);
  AddChart(&cases, 657, 335, 10, 12345);
  AddChart(&cases, 657, 335, 30, 12345);
  AddChart(&cases, 657, 335, 100, 12345);
  AddChart(&cases, 657, 335, 30, 3);
  AddChart(&cases, 657, 335, 10, 7);
  AddChart(&cases, 657, 335, 30, 12345, true, 0.5);
  AddChart(&cases, 657, 335, 30, 12345, true, 0);
  AddChart(&cases, 657, 335, 30, 12345, true, 1e3);
  AddChart(&cases, 1000, 700, 30, 9000);
  AddChart(&cases, 1920, 1080, 30, 12345);
  return cases;
}

}  // namespace

// The table is built once, on the first call, and the returned reference stays valid for the rest
// of the program.
const std::vector<GdiCase>& GdiCases() {
  static const std::vector<GdiCase> cases = MakeCases();
  return cases;
}
