// Painting: merged paints, parents before children, erase, DC origin and
// clip inside the top-level buffer, non-client frames, presenting, and no
// GDI object made per paint.
#include "core_test_support.h"
#include "gdi/surface.h"

namespace {

uint32_t Pixel(COLORREF c) {
  return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PaintTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    top = CreateRecorder(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    Pump();
    painted.clear();
    recorded.clear();
  }
  int TopId() { return HeadlessActiveWindow(); }
  HWND top = nullptr;
};

TEST_F(PaintTest, InvalidationsMergeIntoOnePaintOfTheirUnion) {
  RECT a{10, 10, 20, 20};
  RECT b{50, 30, 60, 45};
  InvalidateRect(top, &a, FALSE);
  InvalidateRect(top, &b, TRUE);
  InvalidateRect(top, &a, FALSE);
  Pump();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_TRUE(SameRect(painted[0].rcPaint, RECT{10, 10, 60, 45}));
  // One of the invalidations asked for erasing, and the class brush did it.
  EXPECT_EQ(MessagesOf(WM_ERASEBKGND, top).size(), 1u);
  EXPECT_FALSE(painted[0].fErase);
  EXPECT_EQ(Pump(), 0);  // nothing left to paint
}

// The host gets the bounding rectangle of what every DC given back since the
// last present could draw, not just the last DC's.
TEST_F(PaintTest, APresentSendsWhatEveryDcDrewSinceTheLastOne) {
  HWND left = CreateRecorder(top, WS_CHILD | WS_VISIBLE, 10, 10, 20, 20);
  HWND right = CreateRecorder(top, WS_CHILD | WS_VISIBLE, 150, 60, 30, 30);
  Pump();
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (HWND w : {left, right}) {
    HDC dc = GetDC(w);
    RECT r{0, 0, 5, 5};
    FillRect(dc, &r, black);
    ReleaseDC(w, dc);
  }
  Pump();
  EXPECT_TRUE(SameRect(HeadlessLastPresentedRect(TopId()), RECT{10, 10, 180, 90}));
  EXPECT_EQ(HeadlessPixel(TopId(), 10, 10), 0u);
  EXPECT_EQ(HeadlessPixel(TopId(), 150, 60), 0u);
}

TEST_F(PaintTest, ParentsPaintBeforeTheirChildrenInCreationOrder) {
  HWND a = CreateRecorder(top, WS_CHILD | WS_VISIBLE, 10, 10, 30, 30);
  HWND b = CreateRecorder(top, WS_CHILD | WS_VISIBLE, 20, 20, 30, 30);
  HWND a1 = CreateRecorder(a, WS_CHILD | WS_VISIBLE, 0, 0, 5, 5);
  HWND outside = CreateRecorder(top, WS_CHILD | WS_VISIBLE, 150, 50, 10, 10);
  Pump();
  painted.clear();

  // Invalidating the parent repaints the children beneath the area too.
  RECT area{0, 0, 100, 100};
  InvalidateRect(top, &area, TRUE);
  Pump();
  std::vector<HWND> order;
  for (const Painted& p : painted) {
    order.push_back(p.hwnd);
  }
  EXPECT_EQ(order, (std::vector<HWND>{top, a, a1, b}));
  (void)outside;

  // A child alone repaints alone.
  painted.clear();
  InvalidateRect(b, nullptr, FALSE);
  Pump();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].hwnd, b);
}

LRESULT CALLBACK RedPainter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Far beyond the client area: the clip keeps it inside.
    RECT everything{-1000, -1000, 1000, 1000};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &everything, red);
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(PaintTest, ChildrenDrawAtTheirOriginAndWithinTheirClientAndFrame) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RedPainter;
  wc.lpszClassName = "RedPainter";
  RegisterClassA(&wc);
  HWND frame = CreateRecorder(top, WS_CHILD | WS_VISIBLE, 100, 20, 60, 50, WS_EX_CLIENTEDGE);
  HWND red = CreateWindowExA(WS_EX_STATICEDGE, "RedPainter", "", WS_CHILD | WS_VISIBLE, 10, 10, 20,
                             10, frame, nullptr, nullptr, nullptr);
  ASSERT_NE(red, nullptr);
  Pump();
  const uint32_t RED = 0xFF0000;
  const uint32_t WHITE = 0xFFFFFF;
  int id = TopId();
  // The red window's client starts inside both frames: 100 + 2 + 10 + 1.
  EXPECT_EQ(HeadlessPixel(id, 113, 33), RED);
  EXPECT_EQ(HeadlessPixel(id, 113 + 17, 33 + 7), RED);
  EXPECT_NE(HeadlessPixel(id, 113 + 18, 33 + 8), RED);  // its own static edge
  EXPECT_EQ(HeadlessPixel(id, 112, 32), Pixel(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(HeadlessPixel(id, 99, 19), WHITE);
  EXPECT_EQ(HeadlessPixel(id, 140, 60), WHITE);
  // The sunken client edge: shadow then dark shadow at top-left, highlight
  // then light at bottom-right.
  EXPECT_EQ(HeadlessPixel(id, 100, 20), Pixel(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(HeadlessPixel(id, 101, 21), Pixel(GetSysColor(COLOR_3DDKSHADOW)));
  EXPECT_EQ(HeadlessPixel(id, 159, 69), Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(HeadlessPixel(id, 158, 68), Pixel(GetSysColor(COLOR_3DLIGHT)));
  EXPECT_EQ(HeadlessPixel(id, 100, 69), Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)));
}

TEST_F(PaintTest, DrawEdgeDrawsTheClassicRingsAndAdjusts) {
  struct Case {
    UINT edge;
    UINT flags;
    int topLeft[2];      // outer, inner ring colour at the top-left
    int bottomRight[2];  // outer, inner ring colour at the bottom-right
    RECT adjusted;
  };
  const Case cases[] = {
      {EDGE_SUNKEN,
       BF_RECT | BF_ADJUST,
       {COLOR_BTNSHADOW, COLOR_3DDKSHADOW},
       {COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT},
       {12, 12, 28, 18}},
      {EDGE_RAISED,
       BF_RECT | BF_ADJUST | BF_MIDDLE,
       {COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT},
       {COLOR_3DDKSHADOW, COLOR_BTNSHADOW},
       {12, 12, 28, 18}},
      {BDR_SUNKENOUTER,
       BF_RECT,
       {COLOR_BTNSHADOW, COLOR_WINDOW},
       {COLOR_BTNHIGHLIGHT, COLOR_WINDOW},
       {10, 10, 30, 20}},
  };
  int id = TopId();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    InvalidateRect(top, nullptr, TRUE);
    Pump();
    HDC dc = GetDC(top);
    RECT r{10, 10, 30, 20};
    EXPECT_TRUE(DrawEdge(dc, &r, c.edge, c.flags));
    ReleaseDC(top, dc);
    Pump();
    EXPECT_TRUE(SameRect(r, c.adjusted));
    EXPECT_EQ(HeadlessPixel(id, 10, 10), Pixel(GetSysColor(c.topLeft[0])));
    EXPECT_EQ(HeadlessPixel(id, 11, 11), Pixel(GetSysColor(c.topLeft[1])));
    EXPECT_EQ(HeadlessPixel(id, 29, 19), Pixel(GetSysColor(c.bottomRight[0])));
    EXPECT_EQ(HeadlessPixel(id, 28, 18), Pixel(GetSysColor(c.bottomRight[1])));
    // The bottom line owns the bottom-left corner, the right line the top-right.
    EXPECT_EQ(HeadlessPixel(id, 10, 19), Pixel(GetSysColor(c.bottomRight[0])));
    EXPECT_EQ(HeadlessPixel(id, 29, 10), Pixel(GetSysColor(c.bottomRight[0])));
    uint32_t middle = (c.flags & BF_MIDDLE) != 0 ? Pixel(GetSysColor(COLOR_BTNFACE))
                                                 : Pixel(GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(HeadlessPixel(id, 20, 15), middle);
  }
}

TEST_F(PaintTest, AProcedureThatIgnoresPaintDoesNotLoop) {
  recorderPaints = false;
  InvalidateRect(top, nullptr, TRUE);
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(Pump(), 0);
}

TEST_F(PaintTest, ValidateAndUpdateWindow) {
  RECT r{0, 0, 10, 10};
  InvalidateRect(top, &r, TRUE);
  ValidateRect(top, nullptr);
  EXPECT_EQ(Pump(), 0);
  EXPECT_TRUE(painted.empty());

  InvalidateRect(top, &r, TRUE);
  UpdateWindow(top);  // paints now, not at the next GetMessageA
  EXPECT_EQ(painted.size(), 1u);
  EXPECT_EQ(Pump(), 0);
}

TEST_F(PaintTest, EachRoundOfPaintsIsPresentedOnce) {
  int id = TopId();
  int before = HeadlessPresentCount(id);
  CreateRecorder(top, WS_CHILD | WS_VISIBLE, 0, 0, 30, 30);
  CreateRecorder(top, WS_CHILD | WS_VISIBLE, 40, 0, 30, 30);
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  EXPECT_EQ(HeadlessPresentCount(id), before + 1);
  EXPECT_EQ(Pump(), 0);
  EXPECT_EQ(HeadlessPresentCount(id), before + 1);  // nothing changed: nothing shown again
  HeadlessExpose(id);
  Pump();
  EXPECT_EQ(HeadlessPresentCount(id), before + 2);
}

TEST_F(PaintTest, GdiObjectCountStaysFlatOverManyPaints) {
  HWND child = CreateRecorder(top, WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, WS_EX_CLIENTEDGE);
  Pump();
  painted.clear();
  int objects = GdiLiveObjectCount();
  for (int i = 0; i < 500; ++i) {
    InvalidateRect(top, nullptr, TRUE);
    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ReleaseDC(child, dc), 1);
    Pump();
  }
  EXPECT_EQ(GdiLiveObjectCount(), objects);
  EXPECT_EQ(painted.size(), 1000u);
}

TEST_F(PaintTest, DcsRunOutWithoutCrashingAndComeBack) {
  HDC held[DC_CACHE_SIZE];
  for (HDC& dc : held) {
    dc = GetDC(top);
    ASSERT_NE(dc, nullptr);
  }
  EXPECT_EQ(GetDC(top), nullptr);
  for (HDC dc : held) {
    EXPECT_EQ(ReleaseDC(top, dc), 1);
  }
  EXPECT_EQ(ReleaseDC(top, held[0]), 0);  // not lent any more
  HDC again = GetDC(top);
  EXPECT_NE(again, nullptr);
  ReleaseDC(top, again);
}

TEST_F(PaintTest, ResizingInsideAPaintWaitsForTheDcToComeBack) {
  HDC dc = GetDC(top);
  ASSERT_NE(dc, nullptr);
  MoveWindow(top, 0, 0, 50, 40, TRUE);
  RECT r{0, 0, 200, 100};
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  EXPECT_TRUE(FillRect(dc, &r, brush));  // still the old buffer: no fault
  DeleteObject(brush);
  ReleaseDC(top, dc);
  Pump();
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(HeadlessPixels(TopId(), &pixels, &width, &height));
  EXPECT_EQ(width, 50);
  EXPECT_EQ(height, 40);
  EXPECT_EQ(pixels.size(), 50u * 40u);
}

}  // namespace
