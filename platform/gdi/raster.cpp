// Rectangle and pixel primitives: FillRect, FrameRect, InvertRect, PatBlt,
// Rectangle, SetPixel and GetPixel, and the span fills under them.
//
// Rectangles exclude their right and bottom edges. Hatch brushes repeat every
// GDI_HATCH_PERIOD pixels from the DC's origin; their gaps take the background
// colour in OPAQUE mode and are left alone in TRANSPARENT mode. Rows are
// filled as spans (std::fill_n), never pixel by pixel through a generic call.
// Depends on gdi_internal.h.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "gdi_internal.h"

bool gdiFastPaths = true;

// wmemset writes 32-bit units here, and the C library's is as fast as its
// memset.
static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wchar_t is a 32-bit unit");

#if defined(__x86_64__)
constexpr bool STRING_STORE_AVAILABLE = true;
#else
constexpr bool STRING_STORE_AVAILABLE = false;
#endif

void GdiFillPixels(uint32_t* p, size_t n, uint32_t pixel) {
  // Below this many pixels a plain loop beats a library call.
  constexpr size_t LIBRARY_RUN = 32;
  // From this many pixels on (a background), the processor's string store is
  // used: like memset's, it writes whole cache lines without reading them
  // first, where vector stores of a 32-bit pattern read every line.
  constexpr size_t STRING_STORE_RUN = 4096;
  if (n < LIBRARY_RUN || !gdiFastPaths) {
    std::fill_n(p, n, pixel);
  } else if ((pixel & 0xffu) * 0x01010101u == pixel) {
    std::memset(p, static_cast<int>(pixel & 0xffu), n * sizeof(uint32_t));
  } else if (n >= STRING_STORE_RUN && STRING_STORE_AVAILABLE) {
#if defined(__x86_64__)
    __asm__ volatile("rep stosl" : "+D"(p), "+c"(n) : "a"(pixel) : "memory");
#endif
  } else {
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(pixel), n);
  }
}

namespace {

uint32_t* Row(GdiDc* dc, int y) {
  return dc->pixels + static_cast<ptrdiff_t>(y) * dc->stride;
}

// The row of HS_HORIZONTAL's line and the column of HS_VERTICAL's within the
// 8 x 8 cell, as Windows places them (HS_CROSS has both).
constexpr int HATCH_ROW = 3;
constexpr int HATCH_COLUMN = 4;

// Bit u set when pixel column u (0..7, relative to the brush origin) of row v
// carries a hatch line. BDIAGONAL rises to the right: u + v is constant along
// a line; FDIAGONAL falls to the right: u - v is constant.
unsigned HatchRowMask(int hatch, int v) {
  unsigned mask = 0;
  for (int u = 0; u < GDI_HATCH_PERIOD; ++u) {
    bool on = false;
    switch (hatch) {
      case HS_HORIZONTAL:
        on = v == HATCH_ROW;
        break;
      case HS_VERTICAL:
        on = u == HATCH_COLUMN;
        break;
      case HS_FDIAGONAL:
        on = u == v;
        break;
      case HS_BDIAGONAL:
        on = (u + v) % GDI_HATCH_PERIOD == GDI_HATCH_PERIOD - 1;
        break;
      case HS_CROSS:
        on = u == HATCH_COLUMN || v == HATCH_ROW;
        break;
      case HS_DIAGCROSS:
        on = u == v || (u + v) % GDI_HATCH_PERIOD == GDI_HATCH_PERIOD - 1;
        break;
    }
    if (on) {
      mask |= 1u << u;
    }
  }
  return mask;
}

int Mod8(int64_t v) {
  return static_cast<int>(((v % GDI_HATCH_PERIOD) + GDI_HATCH_PERIOD) % 8);
}

void HatchRect(GdiDc* dc, const RECT& r, const GdiBrush& brush) {
  bool opaque = dc->state.bkMode == OPAQUE;
  uint32_t bk = GdiPixelFromColour(dc->state.bkColour);
  int width = r.right - r.left;
  unsigned masks[GDI_HATCH_PERIOD];
  for (int v = 0; v < GDI_HATCH_PERIOD; ++v) {
    masks[v] = HatchRowMask(brush.hatch, v);
  }
  int u0 = Mod8(int64_t{r.left} - dc->originX);
  if (opaque && gdiFastPaths) {
    // Every pixel is written: each row is its pattern row repeated, one
    // store per pixel.
    for (int y = r.top; y < r.bottom; ++y) {
      unsigned mask = masks[Mod8(int64_t{y} - dc->originY)];
      uint32_t pattern[GDI_HATCH_PERIOD];
      for (int k = 0; k < GDI_HATCH_PERIOD; ++k) {
        pattern[k] = mask & (1u << ((u0 + k) % GDI_HATCH_PERIOD)) ? brush.pixel : bk;
      }
      uint32_t* row = Row(dc, y) + r.left;
      for (int x = 0; x < width; ++x) {
        row[x] = pattern[x % GDI_HATCH_PERIOD];
      }
    }
    return;
  }
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = Row(dc, y);
    unsigned mask = masks[Mod8(int64_t{y} - dc->originY)];
    if (mask == 0xffu) {
      std::fill_n(row + r.left, width, brush.pixel);
      continue;
    }
    if (opaque) {
      std::fill_n(row + r.left, width, bk);
    }
    for (int u = 0; u < GDI_HATCH_PERIOD; ++u) {
      if ((mask & (1u << u)) == 0) {
        continue;
      }
      // First column at or right of r.left whose pattern column is u.
      int x = r.left + ((u - u0 + GDI_HATCH_PERIOD) % GDI_HATCH_PERIOD);
      for (; x < r.right; x += GDI_HATCH_PERIOD) {
        row[x] = brush.pixel;
      }
    }
  }
}

}  // namespace

void GdiSolidDeviceRect(GdiDc* dc, const RECT& deviceRect, uint32_t pixel) {
  GdiFlushBatch();
  RECT r = GdiIntersect(deviceRect, dc->state.clip);
  if (GdiRectEmpty(r)) {
    return;
  }
  size_t width = static_cast<size_t>(r.right - r.left);
  if (width == static_cast<size_t>(dc->stride) && gdiFastPaths) {
    // Whole rows of a surface without padding: one run.
    GdiFillPixels(Row(dc, r.top), width * static_cast<size_t>(r.bottom - r.top), pixel);
    return;
  }
  for (int y = r.top; y < r.bottom; ++y) {
    GdiFillPixels(Row(dc, y) + r.left, width, pixel);
  }
}

void GdiFillDeviceRect(GdiDc* dc, const RECT& deviceRect, const GdiBrush& brush) {
  GdiFlushBatch();
  if (brush.style == GDI_BRUSH_NULL) {
    return;
  }
  if (brush.style == GDI_BRUSH_SOLID) {
    GdiSolidDeviceRect(dc, deviceRect, brush.pixel);
    return;
  }
  RECT r = GdiIntersect(deviceRect, dc->state.clip);
  if (GdiRectEmpty(r)) {
    return;
  }
  HatchRect(dc, r, brush);
}

void GdiInvertDeviceRect(GdiDc* dc, const RECT& deviceRect) {
  GdiFlushBatch();
  RECT r = GdiIntersect(deviceRect, dc->state.clip);
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = Row(dc, y);
    for (int x = r.left; x < r.right; ++x) {
      row[x] ^= 0x00ffffffu;
    }
  }
}

void GdiPaintDeviceRect(GdiDc* dc, const RECT& deviceRect, const GdiBrush& brush) {
  if (GdiBatching(dc)) {
    GdiRecordFill(dc, deviceRect, brush);
  } else {
    GdiFillDeviceRect(dc, deviceRect, brush);
  }
}

// A rectangle given right to left or bottom to top is filled too, as on
// Windows: the edge given as left (top) is still inside and the one given as
// right (bottom) still outside, so it covers right + 1 .. left.
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  GdiDc* dc = GdiDcFromHandle(hDC);
  GdiBrush brush;
  if (dc == nullptr || lprc == nullptr || !GdiResolveBrush(hbr, &brush)) {
    return 0;
  }
  RECT r = GdiToDevice(dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
  if (r.right < r.left) {
    r = RECT{r.right + 1, r.top, r.left + 1, r.bottom};
  }
  if (r.bottom < r.top) {
    r = RECT{r.left, r.bottom + 1, r.right, r.top + 1};
  }
  GdiPaintDeviceRect(dc, r, brush);
  return 1;
}

// A one-pixel border just inside the rectangle, painted with the brush.
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  GdiDc* dc = GdiDcFromHandle(hDC);
  GdiBrush brush;
  if (dc == nullptr || lprc == nullptr || !GdiResolveBrush(hbr, &brush)) {
    return 0;
  }
  RECT r = GdiToDevice(dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
  if (GdiRectEmpty(r)) {
    return 1;
  }
  GdiPaintDeviceRect(dc, RECT{r.left, r.top, r.right, r.top + 1}, brush);
  if (r.bottom - r.top > 1) {
    GdiPaintDeviceRect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush);
  }
  GdiPaintDeviceRect(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush);
  if (r.right - r.left > 1) {
    GdiPaintDeviceRect(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush);
  }
  return 1;
}

BOOL InvertRect(HDC hDC, const RECT* lprc) {
  GdiDc* dc = GdiDcFromHandle(hDC);
  if (dc == nullptr || lprc == nullptr) {
    return FALSE;
  }
  GdiInvertDeviceRect(dc, GdiToDevice(dc, lprc->left, lprc->top, lprc->right, lprc->bottom));
  return TRUE;
}

// A negative width or height extends the rectangle to the left or upwards.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return FALSE;
  }
  int64_t left = x;
  int64_t top = y;
  int64_t right = int64_t{x} + w;
  int64_t bottom = int64_t{y} + h;
  if (right < left) {
    std::swap(left, right);
  }
  if (bottom < top) {
    std::swap(top, bottom);
  }
  auto clampCoord = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -GDI_MAX_COORD, GDI_MAX_COORD));
  };
  RECT r =
      GdiToDevice(dc, clampCoord(left), clampCoord(top), clampCoord(right), clampCoord(bottom));
  switch (rop) {
    case PATCOPY:
      GdiPaintDeviceRect(dc, r, dc->state.brush->brush);
      return TRUE;
    case DSTINVERT:
      GdiInvertDeviceRect(dc, r);
      return TRUE;
    case BLACKNESS:
      GdiPaintDeviceRect(dc, r, GdiBrush{GDI_BRUSH_SOLID, 0, 0});
      return TRUE;
    case WHITENESS:
      GdiPaintDeviceRect(dc, r, GdiBrush{GDI_BRUSH_SOLID, 0, 0x00ffffffu});
      return TRUE;
    default:
      return FALSE;
  }
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return static_cast<COLORREF>(-1);
  }
  GdiFlushBatch();
  RECT r = GdiToDevice(dc, x, y, x, y);
  const RECT& c = dc->state.clip;
  if (r.left < c.left || r.left >= c.right || r.top < c.top || r.top >= c.bottom) {
    return static_cast<COLORREF>(-1);
  }
  Row(dc, r.top)[r.left] = GdiPixelFromColour(color & 0xffffffu);
  return color & 0xffffffu;
}

// CLR_INVALID for a pixel outside the clip, as on Windows.
COLORREF GetPixel(HDC hdc, int x, int y) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return CLR_INVALID;
  }
  GdiFlushBatch();
  RECT r = GdiToDevice(dc, x, y, x, y);
  const RECT& c = dc->state.clip;
  if (r.left < c.left || r.left >= c.right || r.top < c.top || r.top >= c.bottom) {
    return CLR_INVALID;
  }
  return GdiColourFromPixel(Row(dc, r.top)[r.left]);
}
