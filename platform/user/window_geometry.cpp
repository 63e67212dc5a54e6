// Window geometry: rectangles and client areas, coordinates between windows
// and the screen, moves and resizes with their WM_MOVE and WM_SIZE, and the
// tracking limits WM_GETMINMAXINFO sets for top-level windows.
//
// A child's rectangle is in its parent's client coordinates and its client
// area is inset by its border; a top-level window has no non-client area
// here (the host draws caption and frame), so its rectangle is its client
// area on the screen. Depends on window_private.h.
#include <algorithm>

#include "window_private.h"

namespace {

LPARAM PackSize(int width, int height) {
  return MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height));
}

LPARAM PackPoint(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                    static_cast<WORD>(static_cast<SHORT>(y)));
}

POINT ClientOriginOnScreen(const Window* w) {
  if (w->parent == nullptr) {
    return POINT{w->rect.left, w->rect.top};
  }
  POINT p = ClientOriginOnScreen(w->parent);
  RECT client = ClientRectInParent(w);
  return POINT{p.x + client.left, p.y + client.top};
}

// Changes a window's rectangle and tells it, as SetWindowPos does.
void ApplyWindowRect(HWND hwnd, RECT rect, bool redraw) {
  Window* w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return;
  }
  RECT old = w->rect;
  bool moved = rect.left != old.left || rect.top != old.top;
  bool sized = rect.right - rect.left != old.right - old.left ||
               rect.bottom - rect.top != old.bottom - old.top;
  if (!moved && !sized) {
    return;
  }
  if (redraw && w->parent != nullptr && IsReallyVisible(w)) {
    InvalidateParentArea(w->parent, old);
  }
  w->rect = rect;
  if (sized && IsTopLevel(w)) {
    ResizeWindowSurface(w, rect.right - rect.left, rect.bottom - rect.top);
  }
  if (moved) {
    SendMessageA(hwnd, WM_MOVE, 0, MovePosition(w));
  }
  w = WindowFromHandle(hwnd);
  if (w != nullptr && sized) {
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, ClientSizeParam(w));
  }
  w = WindowFromHandle(hwnd);
  if (w != nullptr && redraw) {
    InvalidateWindowRect(w, nullptr, true, true);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the rest of the core.

// Asks the window for its tracking limits and keeps them as client sizes.
void QueryMinMax(HWND hwnd) {
  Window* w = WindowFromHandle(hwnd);
  if (w == nullptr || !IsTopLevel(w)) {
    return;
  }
  MINMAXINFO info = {};
  info.ptMaxSize = POINT{SCREEN_WIDTH + NONCLIENT_WIDTH, SCREEN_HEIGHT + NONCLIENT_HEIGHT};
  info.ptMaxPosition = POINT{-NONCLIENT_WIDTH / 2, -NONCLIENT_WIDTH / 2};
  info.ptMinTrackSize = POINT{DEFAULT_MIN_TRACK_WIDTH, DEFAULT_MIN_TRACK_HEIGHT};
  info.ptMaxTrackSize =
      POINT{MAX_CLIENT_SIZE + NONCLIENT_WIDTH, MAX_CLIENT_SIZE + NONCLIENT_HEIGHT};
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return;
  }
  w->minClientWidth = std::clamp(info.ptMinTrackSize.x - NONCLIENT_WIDTH, 0, MAX_CLIENT_SIZE);
  w->minClientHeight = std::clamp(info.ptMinTrackSize.y - NONCLIENT_HEIGHT, 0, MAX_CLIENT_SIZE);
  w->maxClientWidth =
      std::clamp(info.ptMaxTrackSize.x - NONCLIENT_WIDTH, w->minClientWidth, MAX_CLIENT_SIZE);
  w->maxClientHeight =
      std::clamp(info.ptMaxTrackSize.y - NONCLIENT_HEIGHT, w->minClientHeight, MAX_CLIENT_SIZE);
  if (w->hostWindow != nullptr && (w->style & WS_THICKFRAME) != 0) {
    TheHost()->setMinimumClientSize(w->hostWindow, w->minClientWidth, w->minClientHeight);
  }
}

// The client position WM_MOVE reports: in the parent's client coordinates for
// a child, on the screen for a top-level window.
LPARAM MovePosition(const Window* w) {
  if (w->parent == nullptr) {
    return PackPoint(w->rect.left, w->rect.top);
  }
  RECT client = ClientRectInParent(w);
  return PackPoint(client.left, client.top);
}

LPARAM ClientSizeParam(const Window* w) {
  RECT client = ClientRectInParent(w);
  return PackSize(client.right - client.left, client.bottom - client.top);
}

int BorderWidth(const Window* w) {
  if (IsTopLevel(w)) {
    return 0;
  }
  int width = 0;
  if ((w->style & WS_BORDER) != 0) {
    width += 1;
  }
  if ((w->exStyle & WS_EX_STATICEDGE) != 0) {
    width += 1;
  }
  if ((w->exStyle & WS_EX_CLIENTEDGE) != 0) {
    width += 2;
  }
  return width;
}

RECT ClientRectInParent(const Window* w) {
  int b = BorderWidth(w);
  RECT r = w->rect;
  if (IsTopLevel(w)) {
    return RECT{0, 0, r.right - r.left, r.bottom - r.top};
  }
  RECT client{r.left + b, r.top + b, r.right - b, r.bottom - b};
  if (client.right < client.left) {
    client.right = client.left;
  }
  if (client.bottom < client.top) {
    client.bottom = client.top;
  }
  return client;
}

POINT ClientOriginOnSurface(const Window* w) {
  if (w->parent == nullptr) {
    return POINT{0, 0};
  }
  POINT p = ClientOriginOnSurface(w->parent);
  RECT client = ClientRectInParent(w);
  return POINT{p.x + client.left, p.y + client.top};
}

RECT VisibleClientOnSurface(const Window* w) {
  POINT origin = ClientOriginOnSurface(w);
  RECT client = ClientRectInParent(w);
  RECT r{origin.x, origin.y, origin.x + (client.right - client.left),
         origin.y + (client.bottom - client.top)};
  if (w->parent != nullptr) {
    RECT outer = VisibleClientOnSurface(w->parent);
    r.left = std::max(r.left, outer.left);
    r.top = std::max(r.top, outer.top);
    r.right = std::min(r.right, outer.right);
    r.bottom = std::min(r.bottom, outer.bottom);
    if (r.right <= r.left || r.bottom <= r.top) {
      r = RECT{0, 0, 0, 0};
    }
  }
  return r;
}

void ResizeTopLevelFromHost(Window* w, int width, int height) {
  HWND hwnd = w->handle;
  QueryMinMax(hwnd);
  w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return;
  }
  width = std::clamp(width, w->minClientWidth, w->maxClientWidth);
  height = std::clamp(height, w->minClientHeight, w->maxClientHeight);
  RECT r{w->rect.left, w->rect.top, w->rect.left + width, w->rect.top + height};
  ApplyWindowRect(hwnd, r, true);
  w = WindowFromHandle(hwnd);
  if (w != nullptr) {
    // Even when the size did not change (the host asked for less than the
    // minimum), the host must see the size the window really has.
    MarkSurfaceDirty(w);
  }
}

// ---------------------------------------------------------------------------
// USER32: geometry.

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr || lpRect == nullptr) {
    return FALSE;
  }
  RECT client = ClientRectInParent(w);
  *lpRect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr || lpRect == nullptr) {
    return FALSE;
  }
  if (w->parent == nullptr) {
    *lpRect = w->rect;
    return TRUE;
  }
  POINT origin = ClientOriginOnScreen(w->parent);
  *lpRect = RECT{w->rect.left + origin.x, w->rect.top + origin.y, w->rect.right + origin.x,
                 w->rect.bottom + origin.y};
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hWnd, HWND, int X, int Y, int cx, int cy, UINT uFlags) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr || w->destroying) {
    return FALSE;
  }
  RECT r = w->rect;
  int limit = IsTopLevel(w) ? MAX_CLIENT_SIZE : WINDOW_COORD_LIMIT;
  if ((uFlags & SWP_NOMOVE) == 0) {
    X = std::clamp(X, -WINDOW_COORD_LIMIT, WINDOW_COORD_LIMIT);
    Y = std::clamp(Y, -WINDOW_COORD_LIMIT, WINDOW_COORD_LIMIT);
    r = RECT{X, Y, X + (r.right - r.left), Y + (r.bottom - r.top)};
  }
  if ((uFlags & SWP_NOSIZE) == 0) {
    r.right = r.left + std::clamp(cx, 0, limit);
    r.bottom = r.top + std::clamp(cy, 0, limit);
  }
  ApplyWindowRect(hWnd, r, (uFlags & SWP_NOREDRAW) == 0);
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr || lpPoint == nullptr) {
    return FALSE;
  }
  POINT origin = ClientOriginOnScreen(w);
  lpPoint->x += origin.x;
  lpPoint->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr || lpPoint == nullptr) {
    return FALSE;
  }
  POINT origin = ClientOriginOnScreen(w);
  lpPoint->x -= origin.x;
  lpPoint->y -= origin.y;
  return TRUE;
}
