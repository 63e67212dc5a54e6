// The "BUTTON" control: push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON) and
// group boxes (BS_GROUPBOX).
//
// A push button has the classic raised 3-D face, a black outline when it is
// the default or has the focus, a flat pushed look while pressed and a dotted
// focus rectangle. A click (press and release inside), Space (press and
// release) and BM_CLICK send BN_CLICKED to the parent; Enter is the dialog
// manager's. A group box draws an etched frame with its caption on the top
// line, leaves its inside alone and never takes the focus.
//
// Not supported: check boxes, radio buttons, owner drawing, images.
// Depends on the public USER32/GDI32 subset; the window text is kept by
// DefWindowProcA.
#include <string_view>

#include "control_common.h"
#include "controls.h"

namespace {

// Extra-byte slots: the font in CONTROL_FONT_SLOT, then the state flags.
constexpr int BUTTON_FLAGS_SLOT = sizeof(LONG_PTR);

// State flags.
constexpr LONG_PTR BUTTON_PUSHED = 1;    // drawn pressed
constexpr LONG_PTR BUTTON_FOCUSED = 2;   // has the keyboard focus
constexpr LONG_PTR BUTTON_TRACKING = 4;  // the mouse went down on it and is captured
constexpr LONG_PTR BUTTON_SPACE = 8;     // Space went down on it

// Pixels between the edge and the focus rectangle.
constexpr int BUTTON_FOCUS_INSET = 4;
// Where a group box's caption starts, and the gap around it.
constexpr int GROUP_CAPTION_X = 8;
constexpr int GROUP_CAPTION_GAP = 2;

LONG_PTR FlagsOf(HWND window) {
  return GetWindowLongPtrA(window, BUTTON_FLAGS_SLOT);
}

void SetFlags(HWND window, LONG_PTR flags) {
  if (FlagsOf(window) != flags) {
    SetWindowLongPtrA(window, BUTTON_FLAGS_SLOT, flags);
    InvalidateRect(window, nullptr, FALSE);
  }
}

DWORD TypeOf(HWND window) {
  return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsGroupBox(HWND window) {
  return TypeOf(window) == BS_GROUPBOX;
}

void OffsetRectBy(RECT* rect, int dx, int dy) {
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
}

void PaintPushButton(HWND window, HDC dc, const RECT& client) {
  LONG_PTR flags = FlagsOf(window);
  bool pushed = (flags & BUTTON_PUSHED) != 0;
  bool focused = (flags & BUTTON_FOCUSED) != 0;
  bool isDefault = TypeOf(window) == BS_DEFPUSHBUTTON;

  ControlColours(window, dc, WM_CTLCOLORBTN);
  RECT face = client;
  FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
  if (isDefault || focused) {
    FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
    face.left += 1;
    face.top += 1;
    face.right -= 1;
    face.bottom -= 1;
  }
  if (pushed) {
    FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    RECT edge = face;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  }

  std::string_view text = ControlText(window);
  if (!text.empty()) {
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(ControlFontOf(window)));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT area = client;
    if (pushed) {
      OffsetRectBy(&area, 1, 1);
    }
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
  }
  if (focused) {
    RECT dots = {client.left + BUTTON_FOCUS_INSET, client.top + BUTTON_FOCUS_INSET,
                 client.right - BUTTON_FOCUS_INSET, client.bottom - BUTTON_FOCUS_INSET};
    DrawFocusDots(dc, dots, GetSysColor(COLOR_BTNTEXT));
  }
}

void PaintGroupBox(HWND window, HDC dc, const RECT& client) {
  HBRUSH brush = ControlColours(window, dc, WM_CTLCOLORSTATIC);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(ControlFontOf(window)));
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  RECT frame = client;
  frame.top += metrics.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);

  std::string_view text = ControlText(window);
  if (!text.empty()) {
    RECT measure = {0, 0, 0, 0};
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &measure,
              DT_CALCRECT | DT_SINGLELINE);
    // The caption sits on the frame line, with the background behind it.
    RECT behind = {client.left + GROUP_CAPTION_X - GROUP_CAPTION_GAP, client.top,
                   client.left + GROUP_CAPTION_X + measure.right + GROUP_CAPTION_GAP,
                   client.top + metrics.tmHeight};
    if (behind.right > client.right) {
      behind.right = client.right;
    }
    FillRect(dc, &behind, brush);
    if (!IsWindowEnabled(window)) {
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT area = {client.left + GROUP_CAPTION_X, client.top, behind.right, behind.bottom};
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &area, DT_LEFT | DT_SINGLELINE);
    SetBkMode(dc, oldMode);
  }
  SelectObject(dc, oldFont);
}

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (!dc) {
    return;
  }
  RECT client;
  GetClientRect(window, &client);
  if (IsGroupBox(window)) {
    PaintGroupBox(window, dc, client);
  } else {
    PaintPushButton(window, dc, client);
  }
  EndPaint(window, &paint);
}

// Sends BN_CLICKED. The parent may destroy the button while handling it.
void Click(HWND window) {
  if (IsWindowEnabled(window)) {
    NotifyParent(window, BN_CLICKED);
  }
}

bool PointInClient(HWND window, LPARAM position) {
  RECT client;
  GetClientRect(window, &client);
  int x = GET_X_LPARAM(position);
  int y = GET_Y_LPARAM(position);
  return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

void MouseDown(HWND window) {
  if (GetFocus() != window) {
    SetFocus(window);
    if (!IsWindow(window)) {
      return;
    }
  }
  SetCapture(window);
  SetFlags(window, FlagsOf(window) | BUTTON_PUSHED | BUTTON_TRACKING);
}

void MouseMove(HWND window, LPARAM position) {
  LONG_PTR flags = FlagsOf(window);
  if (!(flags & BUTTON_TRACKING)) {
    return;
  }
  SetFlags(window,
           PointInClient(window, position) ? flags | BUTTON_PUSHED : flags & ~BUTTON_PUSHED);
}

void MouseUp(HWND window, LPARAM position) {
  LONG_PTR flags = FlagsOf(window);
  if (!(flags & BUTTON_TRACKING)) {
    return;
  }
  SetFlags(window, flags & ~(BUTTON_TRACKING | BUTTON_PUSHED));
  if (GetCapture() == window) {
    ReleaseCapture();
  }
  if (PointInClient(window, position)) {
    Click(window);
  }
}

void KillFocus(HWND window) {
  LONG_PTR flags = FlagsOf(window);
  if ((flags & BUTTON_TRACKING) && GetCapture() == window) {
    ReleaseCapture();
  }
  SetFlags(window, flags & ~(BUTTON_FOCUSED | BUTTON_PUSHED | BUTTON_TRACKING | BUTTON_SPACE));
}

LRESULT DialogCode(HWND window) {
  switch (TypeOf(window)) {
    case BS_GROUPBOX:
      return DLGC_STATIC;
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    default:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  }
}

void SetStyle(HWND window, WPARAM type, LPARAM redraw) {
  LONG style = GetWindowLongA(window, GWL_STYLE);
  style = (style & ~static_cast<LONG>(BS_TYPEMASK)) | static_cast<LONG>(type & BS_TYPEMASK);
  SetWindowLongA(window, GWL_STYLE, style);
  if (redraw) {
    InvalidateRect(window, nullptr, TRUE);
  }
}

LRESULT PushButtonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      SetFlags(window, FlagsOf(window) | BUTTON_FOCUSED);
      return 0;
    case WM_KILLFOCUS:
      KillFocus(window);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      MouseDown(window);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(window, lParam);
      return 0;
    case WM_LBUTTONUP:
      MouseUp(window, lParam);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !(FlagsOf(window) & BUTTON_SPACE)) {
        SetFlags(window, FlagsOf(window) | BUTTON_SPACE | BUTTON_PUSHED);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && (FlagsOf(window) & BUTTON_SPACE)) {
        SetFlags(window, FlagsOf(window) & ~(BUTTON_SPACE | BUTTON_PUSHED));
        Click(window);
      }
      return 0;
    case BM_CLICK:
      Click(window);
      return 0;
    case BM_GETSTATE: {
      LONG_PTR flags = FlagsOf(window);
      return ((flags & BUTTON_PUSHED) ? BST_PUSHED : 0) |
             ((flags & BUTTON_FOCUSED) ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
      SetFlags(window, wParam ? FlagsOf(window) | BUTTON_PUSHED : FlagsOf(window) & ~BUTTON_PUSHED);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The erase is skipped: push buttons paint all of themselves, group boxes
  // are see-through.
  if (LRESULT result; CommonControlMessage(window, message, wParam, lParam, &result)) {
    return result;
  }
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_GETDLGCODE:
      return DialogCode(window);
    case BM_SETSTYLE:
      SetStyle(window, wParam, lParam);
      return 0;
    default:
      if (IsGroupBox(window)) {
        // A group box is a frame only: no focus, no clicks, no keys.
        if (message == WM_NCHITTEST) {
          return HTTRANSPARENT;  // clicks reach the controls inside the frame
        }
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_LBUTTONUP ||
            message == WM_KEYDOWN || message == WM_KEYUP || message == BM_CLICK) {
          return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
      }
      return PushButtonMessage(window, message, wParam, lParam);
  }
}
