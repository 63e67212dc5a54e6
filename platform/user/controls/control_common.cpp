// Helpers shared by the standard controls; see control_common.h.
#include "control_common.h"

HBRUSH ControlColours(HWND control, HDC dc, UINT ctlColorMessage) {
  bool edit = ctlColorMessage == WM_CTLCOLOREDIT;
  int background = edit ? COLOR_WINDOW : COLOR_BTNFACE;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(background));
  HWND parent = GetParent(control);
  HBRUSH brush = nullptr;
  if (parent) {
    brush = reinterpret_cast<HBRUSH>(SendMessageA(
        parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  }
  return brush ? brush : GetSysColorBrush(background);
}

HFONT ControlFont(HFONT font) {
  return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) {
    return;
  }
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
               reinterpret_cast<LPARAM>(control));
}

void DrawFocusDots(HDC dc, const RECT& rect, COLORREF colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    return;
  }
  // A checkerboard phase keeps the dots alternating around the corners.
  for (int x = rect.left; x < rect.right; ++x) {
    if ((x - rect.left) % 2 == 0) {
      SetPixel(dc, x, rect.top, colour);
    }
    if ((x - rect.left + rect.bottom - 1 - rect.top) % 2 == 0) {
      SetPixel(dc, x, rect.bottom - 1, colour);
    }
  }
  for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
    if ((y - rect.top) % 2 == 0) {
      SetPixel(dc, rect.left, y, colour);
    }
    if ((rect.right - 1 - rect.left + y - rect.top) % 2 == 0) {
      SetPixel(dc, rect.right - 1, y, colour);
    }
  }
}
