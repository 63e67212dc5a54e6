// DefWindowProcA: what a window does with a message its procedure leaves
// alone. Text and font are kept in the window record; close, erase, paint,
// the context menu, F1 and the control colours behave as on Windows.
// Depends on window_private.h.
#include <algorithm>
#include <cstring>

#include "api/gdi.h"
#include "window_private.h"

namespace {

// Sets the DC's text to the window-text colour and its background to the given system colour, then
// returns that colour's system brush as the LRESULT, so a WM_CTLCOLOR* sender gets a brush to fill
// with.
LRESULT DefaultCtlColor(HDC dc, int background) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(background));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

}  // namespace

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Window* w = WindowFromHandle(hWnd);
  // A handle with no window record answers 0 to every message.
  if (w == nullptr) {
    return 0;
  }
  switch (Msg) {
    case WM_NCCREATE: {
      const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // Integer resource names are skipped, and a missing name leaves the text as it was.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
        w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // A null string clears the text rather than failing.
      w->text = text != nullptr ? text : "";
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (buffer == nullptr || wParam == 0) {
        return 0;
      }
      // wParam counts the terminator, so "Hello" with wParam 4 copies "Hel", writes '\0' at index
      // 3 and returns 3.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off before comparing with SC_CLOSE.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageA(hWnd, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_ERASEBKGND: {
      // The standard control classes register no brush, so they fall here and return 0, leaving
      // the background unerased.
      HBRUSH brush = w->windowClass->background;
      if (brush == nullptr) {
        return 0;
      }
      RECT client;
      GetClientRect(hWnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint validates the update region; without this pair WM_PAINT would keep arriving.
      if (BeginPaint(hWnd, &ps) != nullptr) {
        EndPaint(hWnd, &ps);
      }
      return 0;
    }
    case WM_RBUTTONUP: {
      // The mouse position is in client coordinates, but WM_CONTEXTMENU carries screen
      // coordinates.
      POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hWnd, &p);
      return SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                          MAKELPARAM(p.x, p.y));
    }
    case WM_SYSKEYDOWN:
      if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
        // GetKeyState is negative while Shift is held; an lParam of -1 marks a keyboard-invoked
        // menu.
        return SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
      }
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wParam == VK_APPS) {
        return SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
      }
      return 0;
    case WM_CANCELMODE:
      // Capture is released only when this window holds it.
      if (CaptureWindow() == w) {
        ReleaseCapture();
      }
      return 0;
    case WM_CONTEXTMENU:
      // A child that shows no menu lets its parent show one.
      if (w->parent != nullptr) {
        return SendMessageA(w->parent->handle, WM_CONTEXTMENU, wParam, lParam);
      }
      return 0;
    case WM_HELP:
      // F1 travels up: from a child to its parent, from an owned top-level
      // window (a message box) to its owner.
      if (w->parent != nullptr) {
        return SendMessageA(w->parent->handle, WM_HELP, wParam, lParam);
      }
      if (w->owner != nullptr) {
        return SendMessageA(w->owner->handle, WM_HELP, wParam, lParam);
      }
      return 0;
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      // A nonzero LOWORD of lParam asks for a redraw with erase.
      if (LOWORD(lParam) != 0) {
        InvalidateRect(hWnd, nullptr, TRUE);
      }
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_NCHITTEST:
      // Every point counts as client area, with no border or caption hit-testing.
      return HTCLIENT;
    case WM_CTLCOLOREDIT:
      return DefaultCtlColor(reinterpret_cast<HDC>(wParam), COLOR_WINDOW);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return DefaultCtlColor(reinterpret_cast<HDC>(wParam), COLOR_BTNFACE);
    default:
      return 0;
  }
}
