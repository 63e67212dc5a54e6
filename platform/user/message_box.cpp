// MessageBoxA: a small dialog with the caption, the text and an OK button.
//
// The box is a "#32770" dialog built in pixels rather than from a template,
// sized to its text (a line feed starts a new line; very wide text wraps),
// owned by the top-level window of the window given and centred on it. It
// runs the dialog manager's modal loop, which goes on dispatching timers,
// paints, hot keys and every other window's messages, so the windows behind
// stay live; boxes nest. As on Windows the box is modal to its owner: the
// owner's top-level window is disabled while the box is open (its hot keys
// and timers go on, but it takes no clicks or typing) and enabled and
// activated again when the box closes. The box is wide enough for its caption
// as the desktop draws it, not only for its text. Enter, Esc, Space on the
// button, a click on it and the close box all close the box; F1 reaches the
// owner as WM_HELP.
//
// Limits: every type is shown as MB_OK (one OK button, result IDOK); no icons.
// Depends on the dialog manager (dialog_internal.h), the window core's screen
// size and a memory DC (CreateCompatibleDC) to measure the text with.
#include <algorithm>
#include <string>

#include "dialog_internal.h"

namespace {

// Pixel layout of the box, after the classic Windows one.
constexpr int BOX_MARGIN = 12;         // around the text
constexpr int BOX_BUTTON_GAP = 12;     // between the text and the button
constexpr int BOX_BOTTOM_MARGIN = 10;  // below the button
constexpr int BOX_BUTTON_WIDTH = 75;   // 50 x 14 dialog units
constexpr int BOX_BUTTON_HEIGHT = 23;
constexpr int BOX_MIN_CLIENT_WIDTH = 120;
// The title bar: the caption in the desktop's caption font (Windows uses a
// bold 9-point face, X11 window managers' themes bold 8 to 9 points), with
// room for the window icon on its left and the caption buttons on its right:
// Windows draws only the close box on a message box, but window managers
// often add minimise and maximise boxes to every window.
constexpr int CAPTION_FONT_HEIGHT = -13;  // 8 to 9 points at 100 to 120 DPI
constexpr int CAPTION_ICON_ROOM = 32;     // the icon and the margins
constexpr int CAPTION_BUTTONS_ROOM = 3 * 22;
// Text wider than this wraps, and the box grows no taller than the screen.
constexpr int BOX_MAX_TEXT_WIDTH = SCREEN_WIDTH * 3 / 4;
constexpr int BOX_MAX_TEXT_HEIGHT = SCREEN_HEIGHT - 120;

// The point size of the message font, as the template font of the dialogs.
constexpr int BOX_FONT_POINTS = 8;

INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;  // the OK button, the one tab stop, takes the focus
    case WM_COMMAND:
      // With one OK button, Esc and the close box answer IDOK too, as on Windows.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, IDOK);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

struct TextSize {
  int width;
  int height;
  bool wraps;
};

// How wide the title bar must be to show the caption in full.
int CaptionWidth(HDC dc, const char* caption) {
  HFONT font = CreateFontA(CAPTION_FONT_HEIGHT, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Segoe UI");
  HGDIOBJ old = SelectObject(dc, font);
  RECT title = {0, 0, 0, 0};
  DrawTextA(dc, caption, -1, &title, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteObject(font);
  return CAPTION_ICON_ROOM + title.right + CAPTION_BUTTONS_ROOM;
}

TextSize MeasureText(HFONT font, const char* text, const char* caption) {
  TextSize size = {0, 0, false};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT area = {0, 0, 0, 0};
  DrawTextA(dc, text, -1, &area, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  if (area.right > BOX_MAX_TEXT_WIDTH) {
    area = RECT{0, 0, BOX_MAX_TEXT_WIDTH, 0};
    DrawTextA(dc, text, -1, &area, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
    size.wraps = true;
  }
  size.width = area.right;
  size.height = area.bottom < BOX_MAX_TEXT_HEIGHT ? area.bottom : BOX_MAX_TEXT_HEIGHT;
  SelectObject(dc, old);
  if (caption[0] != '\0') {
    int wanted = std::min(CaptionWidth(dc, caption) - 2 * BOX_MARGIN, BOX_MAX_TEXT_WIDTH);
    size.width = std::max(size.width, wanted);
  }
  DeleteDC(dc);
  return size;
}

}  // namespace

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT) {
  const char* text = lpText ? lpText : "";
  // Windows titles a box without a caption "Error".
  const char* caption = lpCaption ? lpCaption : "Error";

  DialogState state = {};
  state.proc = MessageBoxProc;
  state.owner = hWnd ? GetTopLevelWindow(hWnd) : nullptr;
  state.font =
      CreateFontA(-((BOX_FONT_POINTS * DIALOG_LOGICAL_DPI + 36) / 72), 0, 0, 0, FW_NORMAL, FALSE,
                  FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");

  TextSize size = MeasureText(state.font, text, caption);
  int width = size.width + 2 * BOX_MARGIN;
  if (width < BOX_BUTTON_WIDTH + 2 * BOX_MARGIN) {
    width = BOX_BUTTON_WIDTH + 2 * BOX_MARGIN;
  }
  if (width < BOX_MIN_CLIENT_WIDTH) {
    width = BOX_MIN_CLIENT_WIDTH;
  }
  int height = BOX_MARGIN + size.height + BOX_BUTTON_GAP + BOX_BUTTON_HEIGHT + BOX_BOTTOM_MARGIN;

  RECT around = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
  if (state.owner) {
    GetWindowRect(state.owner, &around);
  }
  int x = around.left + (around.right - around.left - width) / 2;
  int y = around.top + (around.bottom - around.top - height) / 2;

  HWND box = CreateDialogWindow(&state, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                WS_EX_DLGMODALFRAME, caption, x, y, width, height, nullptr);
  if (!box) {
    AbandonDialog(&state);
    return 0;
  }
  DWORD textStyle = WS_VISIBLE | SS_NOPREFIX | (size.wraps ? SS_LEFT : SS_LEFTNOWORDWRAP);
  HWND label = CreateDialogItem(&state, "STATIC", text, -1, textStyle, 0, BOX_MARGIN, BOX_MARGIN,
                                width - 2 * BOX_MARGIN, size.height, nullptr);
  HWND button = CreateDialogItem(
      &state, "BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0,
      (width - BOX_BUTTON_WIDTH) / 2, height - BOX_BOTTOM_MARGIN - BOX_BUTTON_HEIGHT,
      BOX_BUTTON_WIDTH, BOX_BUTTON_HEIGHT, nullptr);
  if (!label || !button) {
    AbandonDialog(&state);
    return 0;
  }
  return static_cast<int>(RunDialog(&state, 0));
}
