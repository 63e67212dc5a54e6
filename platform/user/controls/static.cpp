// The "STATIC" control: labels, filled rectangles and frames.
//
// Text kinds (SS_LEFT, SS_CENTER, SS_RIGHT, SS_SIMPLE, SS_LEFTNOWORDWRAP) fill
// their client area with the brush the parent gives for WM_CTLCOLORSTATIC and
// draw the window text with DrawTextA; SS_CENTERIMAGE centres one line
// vertically and "&" marks an underlined character unless SS_NOPREFIX. The
// rectangle and frame kinds draw in the classic window-frame, shadow and
// highlight colours; a frame leaves its inside alone, as on Windows. A sunken
// edge (WS_EX_STATICEDGE) is non-client and drawn by the window core.
// SS_NOTIFY sends STN_CLICKED on a click; without it the control is
// transparent to the mouse.
//
// Not supported: icons, bitmaps, owner drawing, ellipsis styles.
// Depends on the public USER32/GDI32 subset; the window text is kept by
// DefWindowProcA.
#include <string_view>

#include "control_common.h"
#include "controls.h"

namespace {

UINT TextFormat(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_SIMPLE:
      format |= DT_LEFT | DT_SINGLELINE;
      break;
    case SS_LEFTNOWORDWRAP:
      format |= DT_LEFT;
      break;
    default:
      format |= DT_LEFT | DT_WORDBREAK;
      break;
  }
  if (style & SS_CENTERIMAGE) {
    format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  }
  if (style & SS_NOPREFIX) {
    format |= DT_NOPREFIX;
  }
  return format;
}

void PaintText(HWND window, HDC dc, const RECT& client, DWORD style) {
  HBRUSH brush = ControlColours(window, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &client, brush);
  std::string_view text = ControlText(window);
  if (text.empty()) {
    return;
  }
  if (!IsWindowEnabled(window)) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(ControlFontOf(window)));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT area = client;
  DrawTextA(dc, text.data(), static_cast<int>(text.size()), &area, TextFormat(style));
  SetBkMode(dc, oldMode);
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
  DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  switch (style & SS_TYPEMASK) {
    case SS_BLACKRECT:
      FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYRECT:
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
      break;
    case SS_WHITERECT:
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
      break;
    case SS_BLACKFRAME:
      FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYFRAME:
      FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
      break;
    case SS_WHITEFRAME:
      FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
      break;
    case SS_ETCHEDFRAME: {
      RECT edge = client;
      DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
      break;
    }
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
      PaintText(window, dc, client, style);
      break;
    default:
      break;
  }
  EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The erase is skipped: text kinds fill in WM_PAINT, frames are
  // see-through.
  if (LRESULT result; CommonControlMessage(window, message, wParam, lParam, &result)) {
    return result;
  }
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // A plain label lets clicks through to what lies beneath, as on Windows.
      return (GetWindowLongA(window, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetWindowLongA(window, GWL_STYLE) & SS_NOTIFY) {
        NotifyParent(window, STN_CLICKED);
      }
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
