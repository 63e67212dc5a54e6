// GDI objects and DC state: selection, deletion, stale handles, counting.
#include <gtest/gtest.h>

#include "test_surface.h"

namespace {

// Each created pen, brush, hatch brush and font adds one to the live count, and constructing a
// TestSurface adds one more. Fetching a stock object adds nothing. Leaving the inner block
// destroys the surface, so after the four deletes the count is back to before.
TEST(GdiObjects, CountsLiveObjectsButNotStockOnes) {
  int before = GdiLiveObjectCount();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(1, 2, 3));
  HFONT font =
      CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  EXPECT_EQ(GdiLiveObjectCount(), before + 4);
  {
    TestSurface s(2, 2);
    EXPECT_EQ(GdiLiveObjectCount(), before + 5);
    GetStockObject(WHITE_BRUSH);
    EXPECT_EQ(GdiLiveObjectCount(), before + 5);
  }
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(hatch));
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_EQ(GdiLiveObjectCount(), before);
}

// A fresh DC starts with BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT selected. Each SelectObject
// returns the displaced object of the same kind, so selecting the stock pen and brush back returns
// the test's own objects.
TEST(GdiObjects, SelectReturnsThePreviousObjectOfTheSameKind) {
  TestSurface s(2, 2);
  HPEN pen = CreatePen(PS_DOT, 0, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_EQ(SelectObject(s.dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(s.dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(s.dc, GetStockObject(DEFAULT_GUI_FONT)), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(SelectObject(s.dc, GetStockObject(BLACK_PEN)), static_cast<HGDIOBJ>(pen));
  EXPECT_EQ(SelectObject(s.dc, GetStockObject(WHITE_BRUSH)), static_cast<HGDIOBJ>(brush));
  // These deletes can succeed only because the stock objects were selected back first, as the next
  // test shows.
  DeleteObject(pen);
  DeleteObject(brush);
}

// Deleting an object a DC still uses would leave the DC with a dangling
// pointer: it is refused, and the object keeps working until deselected.
TEST(GdiObjects, DeletingASelectedObjectIsRefused) {
  TestSurface s(4, 1);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(s.dc, pen);
  EXPECT_FALSE(DeleteObject(pen));
  MoveToEx(s.dc, 0, 0, nullptr);
  // LineTo stops before x=4, so x=3 is the last pixel, and it is red because the refused pen is
  // still selected.
  LineTo(s.dc, 4, 0);
  EXPECT_EQ(s.At(3, 0), PX_RED);
  // A saved state holds it too.
  int level = SaveDC(s.dc);
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  // The current DC no longer holds the pen, but the state saved by SaveDC still does.
  EXPECT_FALSE(DeleteObject(pen));
  RestoreDC(s.dc, level);
  // RestoreDC brought the pen back, so it must be deselected again before deletion succeeds.
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiObjects, StaleAndMadeUpHandlesFailCleanly) {
  TestSurface s(2, 2);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  ASSERT_TRUE(DeleteObject(pen));
  // Once deleted, the handle fails everywhere: a second delete, select, and FillRect, which
  // returns 0 and leaves all 4 pixels untouched.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(s.dc, pen), nullptr);
  RECT r = {0, 0, 2, 2};
  EXPECT_EQ(FillRect(s.dc, &r, reinterpret_cast<HBRUSH>(pen)), 0);
  EXPECT_EQ(s.Count(PX_PAPER), 4);
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  // Deleting a stock object reports success yet leaves it usable, as the following select shows.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock: a no-op
  EXPECT_NE(SelectObject(s.dc, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(CreatePen(7, 1, 0), nullptr);
  EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
}

TEST(SurfaceDc, RejectsBadBuffersAndDeletedDcs) {
  uint32_t pixel = 0;
  // Rejected: a negative width, a row wider than its stride, and a null buffer with a nonzero
  // size. A null buffer with zero size gives a DC whose drawing calls succeed and touch nothing.
  EXPECT_EQ(CreateSurfaceDC(&pixel, -1, 1, 1), nullptr);
  EXPECT_EQ(CreateSurfaceDC(&pixel, 2, 1, 1), nullptr);
  EXPECT_EQ(CreateSurfaceDC(nullptr, 1, 1, 1), nullptr);
  HDC empty = CreateSurfaceDC(nullptr, 0, 0, 0);
  ASSERT_NE(empty, nullptr);
  RECT r = {0, 0, 10, 10};
  EXPECT_EQ(FillRect(empty, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  EXPECT_TRUE(LineTo(empty, 5, 5));
  EXPECT_TRUE(DeleteDC(empty));
  // After DeleteDC the handle is stale: each later call fails, through FALSE, CLR_INVALID or a
  // zero text height.
  EXPECT_FALSE(DeleteDC(empty));
  EXPECT_FALSE(LineTo(empty, 1, 1));
  EXPECT_EQ(SetTextColor(empty, 0), CLR_INVALID);
  EXPECT_EQ(DrawTextA(empty, "x", 1, &r, 0), 0);
}

TEST(SurfaceDc, DefaultStateAndReset) {
  TestSurface s(2, 2);
  EXPECT_EQ(GetTextColor(s.dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(s.dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(s.dc), OPAQUE);
  SetTextColor(s.dc, RGB(1, 2, 3));
  SetBkColor(s.dc, RGB(4, 5, 6));
  EXPECT_EQ(SetBkMode(s.dc, TRANSPARENT), OPAQUE);
  // SetBkMode returns the previous mode, and an unknown mode returns 0.
  EXPECT_EQ(SetBkMode(s.dc, 7), 0);
  SelectObject(s.dc, GetStockObject(NULL_PEN));
  MoveToEx(s.dc, 1, 1, nullptr);
  SaveDC(s.dc);
  // The reset restores default colours and mode, the stock pen, and the current point (0,0). It
  // also drops saved states.
  ResetSurfaceState(s.dc);
  EXPECT_EQ(GetTextColor(s.dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(s.dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(s.dc), OPAQUE);
  EXPECT_EQ(SelectObject(s.dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
  POINT p{};
  MoveToEx(s.dc, 0, 0, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_FALSE(RestoreDC(s.dc, -1));  // saved states are dropped too
}

// Colours 1 and 2 are saved, 3 is current. RestoreDC(-1) pops back to 2. Restoring `first` gives 1
// and discards every later save, so the same level then fails, and level 0 never succeeds.
TEST(SurfaceDc, RestoreDcLevels) {
  TestSurface s(2, 2);
  SetTextColor(s.dc, RGB(1, 0, 0));
  int first = SaveDC(s.dc);
  SetTextColor(s.dc, RGB(2, 0, 0));
  SaveDC(s.dc);
  SetTextColor(s.dc, RGB(3, 0, 0));
  ASSERT_TRUE(RestoreDC(s.dc, -1));
  EXPECT_EQ(GetTextColor(s.dc), RGB(2, 0, 0));
  SaveDC(s.dc);
  ASSERT_TRUE(RestoreDC(s.dc, first));
  EXPECT_EQ(GetTextColor(s.dc), RGB(1, 0, 0));
  EXPECT_FALSE(RestoreDC(s.dc, first));
  EXPECT_FALSE(RestoreDC(s.dc, 0));
}

TEST(Pixels, SetPixelAndGetPixelSpeakColorref) {
  TestSurface s(3, 3);
  EXPECT_EQ(SetPixel(s.dc, 1, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
  // The surface stores 0x00RRGGBB, so RGB(10,20,30) reads as 0x0A141E; GetPixel converts it back.
  EXPECT_EQ(s.At(1, 2), 0x0A141Eu);
  EXPECT_EQ(GetPixel(s.dc, 1, 2), RGB(10, 20, 30));
  EXPECT_EQ(GetRValue(RGB(10, 20, 30)), 10);
  EXPECT_EQ(GetGValue(RGB(10, 20, 30)), 20);
  EXPECT_EQ(GetBValue(RGB(10, 20, 30)), 30);
  // x=3 is off the 3-wide surface, so SetPixel returns -1.
  EXPECT_EQ(SetPixel(s.dc, 3, 0, 0), static_cast<COLORREF>(-1));
}

}  // namespace
