// Helpers shared by the standard controls; see control_common.h.
#include "control_common.h"

#include <algorithm>
#include <string>

#include "controls.h"

// Returns false for any other message so the control's own switch handles it. WM_NCCREATE and
// WM_NCDESTROY still go on to DefWindowProcA after the dialog bookkeeping.
bool CommonControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* result) {
  switch (message) {
    case WM_NCCREATE:
      NoteDialogChild(GetParent(control), control);
      *result = DefWindowProcA(control, message, wParam, lParam);
      return true;
    case WM_NCDESTROY:
      ForgetDialogChild(control);
      *result = DefWindowProcA(control, message, wParam, lParam);
      return true;
    case WM_ERASEBKGND:
      *result = 1;  // painted whole in WM_PAINT, or see-through
      return true;
    case WM_SETTEXT:
      *result = DefWindowProcA(control, message, wParam, lParam);
      // Invalidates only after DefWindowProcA has stored the new text, so the next WM_PAINT reads
      // it.
      InvalidateRect(control, nullptr, TRUE);
      return true;
    case WM_SETFONT:
      SetWindowLongPtrA(control, CONTROL_FONT_SLOT, static_cast<LONG_PTR>(wParam));
      // LOWORD(lParam) is WM_SETFONT's redraw flag; the font handle is stored whether or not it is
      // set.
      if (LOWORD(lParam)) {
        InvalidateRect(control, nullptr, TRUE);
      }
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = reinterpret_cast<LRESULT>(ControlFontOf(control));
      return true;
    case WM_ENABLE:
      InvalidateRect(control, nullptr, TRUE);
      *result = 0;
      return true;
    default:
      return false;
  }
}

HFONT ControlFontOf(HWND control) {
  return reinterpret_cast<HFONT>(GetWindowLongPtrA(control, CONTROL_FONT_SLOT));
}

namespace {

// Where ControlText copies a text: kept from paint to paint, so painting a
// label allocates nothing once it has been drawn. Grown for an exceptionally
// long text, it is given back at the next shorter one.
constexpr size_t CONTROL_TEXT_KEEP = 4096;

// One buffer for every control: each ControlText call overwrites the view the previous call
// returned.
std::string controlText;

}  // namespace

std::string_view ControlText(HWND control) {
  int length = GetWindowTextLengthA(control);
  if (length <= 0) {
    return std::string_view();
  }
  size_t size = static_cast<size_t>(length) + 1;
  // Example: a 10,000-byte text grows the buffer past the keep size. A later 20-byte text swaps in
  // an empty string, releasing that allocation before the resize.
  if (controlText.capacity() > CONTROL_TEXT_KEEP && size <= CONTROL_TEXT_KEEP) {
    std::string().swap(controlText);
  }
  // The size never shrinks here, so the allocation only gets smaller through the swap above.
  controlText.resize(std::max(size, controlText.size()));
  int copied = GetWindowTextA(control, controlText.data(), length + 1);
  // A copy count of 0, or one above length, gives an empty view instead of exposing bytes that
  // were not copied.
  return std::string_view(controlText.data(),
                          copied > 0 && copied <= length ? static_cast<size_t>(copied) : 0);
}

HBRUSH ControlColours(HWND control, HDC dc, UINT ctlColorMessage) {
  bool edit = ctlColorMessage == WM_CTLCOLOREDIT;
  int background = edit ? COLOR_WINDOW : COLOR_BTNFACE;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(background));
  HWND parent = GetParent(control);
  HBRUSH brush = nullptr;
  // Without a parent no WM_CTLCOLOR* is sent; the DC keeps the defaults set above and the system
  // brush is returned.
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
  // The control id goes in wParam's low word and the code in its high word; the handle goes in
  // lParam.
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
    // The phase is offset by the height minus one, so the bottom row continues the left column's
    // alternation. With top 0 and bottom 5, dots fall at even x, matching the left dot at y 4.
    if ((x - rect.left + rect.bottom - 1 - rect.top) % 2 == 0) {
      SetPixel(dc, x, rect.bottom - 1, colour);
    }
  }
  // Starts and stops one row in, since the horizontal loop already drew the top and bottom rows.
  for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
    if ((y - rect.top) % 2 == 0) {
      SetPixel(dc, rect.left, y, colour);
    }
    if ((rect.right - 1 - rect.left + y - rect.top) % 2 == 0) {
      SetPixel(dc, rect.right - 1, y, colour);
    }
  }
}
