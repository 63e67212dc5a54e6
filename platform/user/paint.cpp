// Painting: each top-level window's pixel buffer and the device contexts over
// it, invalid rectangles, BeginPaint/EndPaint, GetDC/ReleaseDC, the order of
// paints and presenting finished frames to the host.
//
// One buffer per top-level window, 0x00RRGGBB pixels of its client size;
// child windows draw into it through a DC whose origin is their client origin
// and whose clip is their client rectangle cut by every ancestor's. Each
// top-level window makes DC_CACHE_SIZE DCs with its buffer and reuses them,
// so painting creates no GDI object. Clipping is one rectangle: a window
// cannot clip out its children, so invalidating a window also invalidates
// whatever of its descendants lies beneath (WS_CLIPCHILDREN or not), and a
// window's invalid area is the bounding rectangle of what was invalidated.
// A present hands the host only the bounding rectangle of what the DCs given
// back since the last one could have drawn (each DC's clip), unless the host
// must get the whole picture: first show, resize, lost pixels.
// Depends on window_private.h, gdi/rect.h and gdi/surface.h.
#include <algorithm>
#include <cstring>

#include "gdi/rect.h"
#include "gdi/surface.h"
#include "window_private.h"

namespace {

RECT Union(const RECT& a, const RECT& b) {
  if (GdiRectEmpty(a)) {
    return b;
  }
  if (GdiRectEmpty(b)) {
    return a;
  }
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT Offset(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool AnyBusy(const WindowSurface* s) {
  for (bool b : s->busy) {
    if (b) {
      return true;
    }
  }
  return false;
}

void DeleteSurfaceDcs(WindowSurface* s) {
  for (HDC& dc : s->dcs) {
    if (dc != nullptr) {
      DeleteDC(dc);
      dc = nullptr;
    }
  }
}

bool MakeSurfaceDcs(WindowSurface* s) {
  for (int i = 0; i < DC_CACHE_SIZE; ++i) {
    s->dcs[i] = CreateSurfaceDC(s->pixels.data(), s->width, s->height, s->width);
    s->busy[i] = false;
    if (s->dcs[i] == nullptr) {
      DeleteSurfaceDcs(s);
      return false;
    }
    SetSurfaceBatching(s->dcs[i], true);
  }
  return true;
}

// Gives the buffer the window's client size, keeping what overlaps and
// filling the rest with the dialog face until the next paint covers it.
void ApplySurfaceSize(Window* w) {
  WindowSurface* s = w->surface;
  RECT client = ClientRectInParent(w);
  int width = client.right - client.left;
  int height = client.bottom - client.top;
  s->resizePending = false;
  if (width == s->width && height == s->height) {
    return;
  }
  uint32_t face = 0;
  COLORREF c = GetSysColor(COLOR_BTNFACE);
  face = (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), face);
  int keepWidth = std::min(width, s->width);
  int keepHeight = std::min(height, s->height);
  for (int y = 0; y < keepHeight; ++y) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * width,
                s->pixels.data() + static_cast<size_t>(y) * s->width,
                static_cast<size_t>(keepWidth) * sizeof(uint32_t));
  }
  DeleteSurfaceDcs(s);
  s->pixels.swap(pixels);
  s->width = width;
  s->height = height;
  MakeSurfaceDcs(s);
  s->presentAll = true;
}

HDC AcquireDc(Window* top, POINT origin, const RECT& clip) {
  WindowSurface* s = top->surface;
  if (s == nullptr) {
    return nullptr;
  }
  if (s->resizePending && !AnyBusy(s)) {
    ApplySurfaceSize(top);
  }
  for (int i = 0; i < DC_CACHE_SIZE; ++i) {
    if (!s->busy[i] && s->dcs[i] != nullptr) {
      s->busy[i] = true;
      ResetSurfaceState(s->dcs[i]);
      SetSurfaceOrigin(s->dcs[i], origin.x, origin.y);
      // The clip must stay inside the buffer even while a resize waits.
      RECT inside = GdiIntersect(clip, RECT{0, 0, s->width, s->height});
      SetSurfaceClip(s->dcs[i], &inside);
      s->lentClip[i] = inside;
      return s->dcs[i];
    }
  }
  return nullptr;
}

// Gives a DC back to whichever top-level window lent it. False when no
// window has lent it (or the window is gone, and the DC with it).
bool ReleaseAnyDc(HDC dc) {
  if (dc == nullptr) {
    return false;
  }
  for (Window* top : TopLevelWindows()) {
    WindowSurface* s = top->surface;
    if (s == nullptr) {
      continue;
    }
    for (int i = 0; i < DC_CACHE_SIZE; ++i) {
      if (s->dcs[i] == dc && s->busy[i]) {
        // Objects the painter selected must not stay selected: it may delete
        // them next, and GDI refuses to delete what a DC still holds.
        ResetSurfaceState(dc);
        GdiFlush();
        s->busy[i] = false;
        s->changed = Union(s->changed, s->lentClip[i]);
        if (s->resizePending && !AnyBusy(s)) {
          ApplySurfaceSize(top);
        }
        return true;
      }
    }
  }
  return false;
}

// GetDC(NULL) asks for the screen; the layer has none to draw on, so it
// hands out DCs over an empty surface, good for measuring text.
struct ScreenDcs {
  HDC dcs[DC_CACHE_SIZE] = {};
  bool busy[DC_CACHE_SIZE] = {};
};

ScreenDcs screen;

HDC AcquireScreenDc() {
  for (int i = 0; i < DC_CACHE_SIZE; ++i) {
    if (screen.dcs[i] == nullptr) {
      screen.dcs[i] = CreateSurfaceDC(nullptr, 0, 0, 0);
    }
    if (screen.dcs[i] != nullptr && !screen.busy[i]) {
      screen.busy[i] = true;
      ResetSurfaceState(screen.dcs[i]);
      return screen.dcs[i];
    }
  }
  return nullptr;
}

bool ReleaseScreenDc(HDC dc) {
  for (int i = 0; i < DC_CACHE_SIZE; ++i) {
    if (screen.dcs[i] == dc && dc != nullptr && screen.busy[i]) {
      ResetSurfaceState(dc);
      screen.busy[i] = false;
      return true;
    }
  }
  return false;
}

bool PaintMatches(HWND filter, const Window* w) {
  if (filter == nullptr) {
    return true;
  }
  Window* f = WindowFromHandle(filter);
  return f != nullptr && IsSelfOrAncestor(f, w);
}

// Pre-order: a window before its children, earlier siblings before later.
// A window waiting for its own paint holds back its descendants, whose frames
// and paints would otherwise be drawn over when it paints.
Window* FindPaint(Window* w, HWND filter, bool drawFrames) {
  if ((w->style & WS_VISIBLE) == 0 || w->destroying) {
    return nullptr;
  }
  if (!GdiRectEmpty(w->invalid)) {
    return PaintMatches(filter, w) ? w : nullptr;
  }
  if (w->frameDirty) {
    if (!drawFrames) {
      return w;
    }
    PaintFrame(w);
    w->frameDirty = false;
  }
  for (Window* child : w->children) {
    Window* found = FindPaint(child, filter, drawFrames);
    if (found != nullptr) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the rest of the core.

bool CreateWindowSurface(Window* w, int width, int height) {
  WindowSurface* s = new WindowSurface{};
  s->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0x00FFFFFFu);
  s->width = width;
  s->height = height;
  if (!MakeSurfaceDcs(s)) {
    delete s;
    return false;
  }
  w->surface = s;
  return true;
}

void DestroyWindowSurface(Window* w) {
  if (w->surface == nullptr) {
    return;
  }
  DeleteSurfaceDcs(w->surface);
  delete w->surface;
  w->surface = nullptr;
}

void ResizeWindowSurface(Window* w, int, int) {
  if (w->surface == nullptr) {
    return;
  }
  // A DC still out (a resize from inside a paint) keeps drawing into the old
  // buffer; the new one comes when the last DC is back.
  if (AnyBusy(w->surface)) {
    w->surface->resizePending = true;
  } else {
    ApplySurfaceSize(w);
  }
}

void InvalidateWindowRect(Window* w, const RECT* clientRect, bool erase, bool frame) {
  if (w->destroying || !IsReallyVisible(w)) {
    return;
  }
  RECT own = ClientRectInParent(w);
  RECT client{0, 0, own.right - own.left, own.bottom - own.top};
  RECT r = clientRect != nullptr ? GdiIntersect(*clientRect, client) : client;
  if (frame && BorderWidth(w) > 0) {
    w->frameDirty = true;
  }
  if (GdiRectEmpty(r)) {
    return;
  }
  w->invalid = Union(w->invalid, r);
  w->erase = w->erase || erase;
  for (Window* child : w->children) {
    if ((child->style & WS_VISIBLE) == 0 || child->destroying) {
      continue;
    }
    RECT area = GdiIntersect(r, child->rect);
    if (GdiRectEmpty(area)) {
      continue;
    }
    RECT childClient = ClientRectInParent(child);
    bool touchesFrame = area.left < childClient.left || area.top < childClient.top ||
                        area.right > childClient.right || area.bottom > childClient.bottom;
    RECT inside = Offset(GdiIntersect(area, childClient), -childClient.left, -childClient.top);
    if (GdiRectEmpty(inside)) {
      inside = RECT{0, 0, 0, 0};
    }
    InvalidateWindowRect(child, &inside, erase, touchesFrame);
  }
}

void InvalidateParentArea(Window* parent, const RECT& rectInParent) {
  if (parent != nullptr) {
    InvalidateWindowRect(parent, &rectInParent, true, false);
  }
}

Window* NextWindowToPaint(HWND filter) {
  for (Window* top : TopLevelWindows()) {
    Window* found = FindPaint(top, filter, true);
    if (found != nullptr) {
      return found;
    }
  }
  return nullptr;
}

bool AnyPaintPending() {
  for (Window* top : TopLevelWindows()) {
    if (FindPaint(top, nullptr, false) != nullptr) {
      return true;
    }
  }
  return false;
}

void PresentDirtyWindows() {
  GdiFlush();
  const Host* host = TheHost();
  for (Window* top : TopLevelWindows()) {
    WindowSurface* s = top->surface;
    if (s == nullptr || (top->style & WS_VISIBLE) == 0 || top->destroying ||
        top->hostWindow == nullptr) {
      continue;
    }
    if (s->resizePending && !AnyBusy(s)) {
      ApplySurfaceSize(top);
    }
    RECT changed = GdiIntersect(s->changed, RECT{0, 0, s->width, s->height});
    if (!s->presentAll && GdiRectEmpty(changed)) {
      continue;
    }
    bool all = s->presentAll || !top->shownOnHost;
    host->present(top->hostWindow, s->pixels.data(), s->width, s->height, s->width,
                  all ? nullptr : &changed);
    s->changed = RECT{0, 0, 0, 0};
    s->presentAll = false;
    top->shownOnHost = true;
  }
}

void MarkSurfaceDirty(Window* w) {
  Window* top = TopLevelOf(w);
  if (top->surface != nullptr) {
    top->surface->presentAll = true;
  }
}

// Draws the non-client frame of a child window through a DC of its own.
void PaintFrame(Window* w) {
  int border = BorderWidth(w);
  if (border == 0 || w->parent == nullptr) {
    return;
  }
  Window* top = TopLevelOf(w);
  POINT parentOrigin = ClientOriginOnSurface(w->parent);
  RECT onSurface = Offset(w->rect, parentOrigin.x, parentOrigin.y);
  RECT clip = GdiIntersect(onSurface, VisibleClientOnSurface(w->parent));
  HDC dc = AcquireDc(top, POINT{onSurface.left, onSurface.top}, clip);
  if (dc == nullptr) {
    return;
  }
  RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if ((w->style & WS_BORDER) != 0) {
    RECT line = r;
    FrameRect(dc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if ((w->exStyle & WS_EX_STATICEDGE) != 0) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  if ((w->exStyle & WS_EX_CLIENTEDGE) != 0) {
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  ReleaseAnyDc(dc);
}

void ResetPaintState() {
  for (int i = 0; i < DC_CACHE_SIZE; ++i) {
    if (screen.dcs[i] != nullptr) {
      DeleteDC(screen.dcs[i]);
      screen.dcs[i] = nullptr;
    }
    screen.busy[i] = false;
  }
}

// ---------------------------------------------------------------------------
// USER32: painting.

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  if (hWnd == nullptr) {
    // NULL means every window, as on Windows.
    for (Window* top : TopLevelWindows()) {
      InvalidateWindowRect(top, nullptr, bErase != FALSE, true);
    }
    return TRUE;
  }
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return FALSE;
  }
  InvalidateWindowRect(w, lpRect, bErase != FALSE, false);
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return FALSE;
  }
  // The invalid area is one rectangle: it can only be dropped whole, when the
  // validated rectangle covers it.
  const RECT& inv = w->invalid;
  if (lpRect == nullptr || (lpRect->left <= inv.left && lpRect->top <= inv.top &&
                            lpRect->right >= inv.right && lpRect->bottom >= inv.bottom)) {
    w->invalid = RECT{0, 0, 0, 0};
    w->erase = false;
  }
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return FALSE;
  }
  // Paints the window and its descendants now, in the queue's order.
  for (;;) {
    w = WindowFromHandle(hWnd);
    if (w == nullptr) {
      return TRUE;
    }
    Window* next = FindPaint(w, hWnd, true);
    if (next == nullptr) {
      return TRUE;
    }
    MSG m = {};
    m.hwnd = next->handle;
    m.message = WM_PAINT;
    DispatchMessageA(&m);
  }
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr || lpPaint == nullptr) {
    return nullptr;
  }
  std::memset(lpPaint, 0, sizeof *lpPaint);
  RECT invalid = w->invalid;
  bool erase = w->erase;
  w->invalid = RECT{0, 0, 0, 0};
  w->erase = false;
  ++w->beginPaintCount;
  if (w->frameDirty) {
    PaintFrame(w);
    w->frameDirty = false;
  }
  POINT origin = ClientOriginOnSurface(w);
  RECT clip = IsReallyVisible(w)
                  ? GdiIntersect(Offset(invalid, origin.x, origin.y), VisibleClientOnSurface(w))
                  : RECT{0, 0, 0, 0};
  HDC dc = AcquireDc(TopLevelOf(w), origin, clip);
  if (dc == nullptr) {
    // No DC left (painting nested too deep): keep the area for later.
    w->invalid = invalid;
    w->erase = erase;
    return nullptr;
  }
  lpPaint->hdc = dc;
  lpPaint->rcPaint = GdiRectEmpty(clip) ? RECT{0, 0, 0, 0} : Offset(clip, -origin.x, -origin.y);
  if (erase && !GdiRectEmpty(clip)) {
    lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  }
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* lpPaint) {
  if (lpPaint == nullptr) {
    return FALSE;
  }
  ReleaseAnyDc(lpPaint->hdc);
  return TRUE;
}

HDC GetDC(HWND hWnd) {
  if (hWnd == nullptr) {
    return AcquireScreenDc();
  }
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return nullptr;
  }
  RECT clip = IsReallyVisible(w) ? VisibleClientOnSurface(w) : RECT{0, 0, 0, 0};
  return AcquireDc(TopLevelOf(w), ClientOriginOnSurface(w), clip);
}

int ReleaseDC(HWND, HDC hDC) {
  if (ReleaseScreenDc(hDC)) {
    return 1;
  }
  return ReleaseAnyDc(hDC) ? 1 : 0;
}
