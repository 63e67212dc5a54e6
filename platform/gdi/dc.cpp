// Device contexts over pixel buffers: creation, origin and clip, the text and
// background state, SaveDC/RestoreDC and DeleteDC.
//
// The DC state is one record (GdiDcState) so that SaveDC is a copy and
// RestoreDC a copy back. The clip is kept in device coordinates and always
// inside the surface, so primitives need only one intersection.
// Depends on gdi_internal.h.
#include <algorithm>
#include <vector>

#include "gdi_internal.h"
#include "surface.h"

namespace {

std::vector<GdiDc*>& LiveDcs() {
  static std::vector<GdiDc*> live;
  return live;
}

RECT SurfaceRect(const GdiDc* dc) {
  return RECT{0, 0, dc->width, dc->height};
}

int Saturate(int64_t v) {
  if (v > GDI_MAX_COORD * int64_t{4}) {
    return GDI_MAX_COORD * 4;
  }
  if (v < -GDI_MAX_COORD * int64_t{4}) {
    return -GDI_MAX_COORD * 4;
  }
  return static_cast<int>(v);
}

bool StateUses(const GdiDcState& s, const GdiObject* o) {
  return s.pen == o || s.brush == o || s.font == o;
}

}  // namespace

GdiDc* GdiDcFromHandle(HDC hdc) {
  GdiDc* dc = reinterpret_cast<GdiDc*>(hdc);
  if (dc == nullptr) {
    return nullptr;
  }
  // Few DCs live at once (one per paint or host window), and the most
  // recently made is the one being drawn on: search from the back.
  std::vector<GdiDc*>& live = LiveDcs();
  for (auto it = live.rbegin(); it != live.rend(); ++it) {
    if (*it == dc) {
      return dc;
    }
  }
  return nullptr;
}

int GdiLiveDcCount() {
  return static_cast<int>(LiveDcs().size());
}

bool GdiObjectInUse(const GdiObject* object) {
  for (const GdiDc* dc : LiveDcs()) {
    if (StateUses(dc->state, object)) {
      return true;
    }
    for (int i = 0; i < dc->savedCount; ++i) {
      if (StateUses(dc->saved[i], object)) {
        return true;
      }
    }
  }
  return false;
}

RECT GdiToDevice(const GdiDc* dc, int left, int top, int right, int bottom) {
  return RECT{Saturate(int64_t{left} + dc->originX), Saturate(int64_t{top} + dc->originY),
              Saturate(int64_t{right} + dc->originX), Saturate(int64_t{bottom} + dc->originY)};
}

HDC CreateSurfaceDC(uint32_t* pixels, int width, int height, int stridePixels) {
  if (width < 0 || height < 0 || stridePixels < width) {
    return nullptr;
  }
  if (pixels == nullptr && width > 0 && height > 0) {
    return nullptr;
  }
  GdiDc* dc = new GdiDc{};
  dc->pixels = pixels;
  dc->width = width;
  dc->height = height;
  dc->stride = stridePixels;
  dc->state = GdiDefaultState(SurfaceRect(dc));
  LiveDcs().push_back(dc);
  return reinterpret_cast<HDC>(dc);
}

HDC CreateCompatibleDC(HDC hdc) {
  if (hdc != nullptr && GdiDcFromHandle(hdc) == nullptr) {
    return nullptr;
  }
  return CreateSurfaceDC(nullptr, 0, 0, 0);
}

BOOL DeleteDC(HDC hdc) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return FALSE;
  }
  GdiFlushBatch();
  std::vector<GdiDc*>& live = LiveDcs();
  live.erase(std::find(live.begin(), live.end(), dc));
  delete dc;
  return TRUE;
}

void SetSurfaceOrigin(HDC hdc, int deviceX, int deviceY) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return;
  }
  dc->originX = std::clamp(deviceX, -GDI_MAX_COORD, GDI_MAX_COORD);
  dc->originY = std::clamp(deviceY, -GDI_MAX_COORD, GDI_MAX_COORD);
}

void SetSurfaceBatching(HDC hdc, bool batched) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc != nullptr) {
    dc->batched = batched;
  }
}

void SetSurfaceClip(HDC hdc, const RECT* deviceClip) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return;
  }
  dc->state.clip =
      deviceClip == nullptr ? SurfaceRect(dc) : GdiIntersect(*deviceClip, SurfaceRect(dc));
}

void ResetSurfaceState(HDC hdc) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return;
  }
  dc->state = GdiDefaultState(dc->state.clip);
  dc->savedCount = 0;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return ERROR;
  }
  RECT r = GdiToDevice(dc, left, top, right, bottom);
  dc->state.clip = GdiIntersect(dc->state.clip, r);
  return GdiRectEmpty(dc->state.clip) ? NULLREGION : SIMPLEREGION;
}

int SaveDC(HDC hdc) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr || dc->savedCount >= GDI_MAX_SAVED_STATES) {
    return 0;
  }
  dc->saved[dc->savedCount++] = dc->state;
  return dc->savedCount;
}

// A positive level restores the state SaveDC returned that number for; a
// negative one counts back from the latest save (-1 is the latest).
BOOL RestoreDC(HDC hdc, int nSavedDC) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return FALSE;
  }
  int level = nSavedDC < 0 ? dc->savedCount + 1 + nSavedDC : nSavedDC;
  if (nSavedDC == 0 || level < 1 || level > dc->savedCount) {
    return FALSE;
  }
  dc->state = dc->saved[level - 1];
  dc->savedCount = level - 1;
  return TRUE;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return CLR_INVALID;
  }
  COLORREF previous = dc->state.textColour;
  dc->state.textColour = color & 0xffffffu;
  return previous;
}

COLORREF GetTextColor(HDC hdc) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  return dc == nullptr ? CLR_INVALID : dc->state.textColour;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr) {
    return CLR_INVALID;
  }
  COLORREF previous = dc->state.bkColour;
  dc->state.bkColour = color & 0xffffffu;
  return previous;
}

COLORREF GetBkColor(HDC hdc) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  return dc == nullptr ? CLR_INVALID : dc->state.bkColour;
}

int SetBkMode(HDC hdc, int mode) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
    return 0;
  }
  int previous = dc->state.bkMode;
  dc->state.bkMode = mode;
  return previous;
}

int GetBkMode(HDC hdc) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  return dc == nullptr ? 0 : dc->state.bkMode;
}
