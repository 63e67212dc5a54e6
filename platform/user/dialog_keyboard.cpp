// The dialog keyboard: IsDialogMessageA.
//
// Tab and Shift+Tab move through the tab stops (wrapping; an edit entered this
// way gets all its text selected), the arrow keys move within a group of
// controls that do not want them, Esc is Cancel, Enter clicks the focused push
// button or else the default one (IDOK when there is none, which a dialog
// without buttons simply ignores), and F1 sends WM_HELP to the dialog. A
// control keeps any key it claims through WM_GETDLGCODE. Everything the
// dialog does not take is translated and dispatched here, as on Windows.
// Depends on the public USER32 subset and dialog_internal.h.
#include <vector>

#include "dialog_internal.h"

namespace {

bool KeyIsDown(int virtualKey) {
  return GetKeyState(virtualKey) < 0;
}

HWND FocusInDialog(HWND dialog) {
  HWND focus = GetFocus();
  return focus && IsWindowOrDescendant(dialog, focus) ? focus : nullptr;
}

// The control of the dialog that holds the focus, or is the parent of it.
HWND DialogChildOf(HWND dialog, HWND window) {
  while (window && GetParent(window) != dialog && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) {
    window = GetParent(window);
  }
  return window && GetParent(window) == dialog ? window : nullptr;
}

void SendCommand(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PressEscape(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return;
  }
  SendCommand(dialog, IDCANCEL);
}

void PressEnter(HWND dialog, HWND focus) {
  HWND control = focus ? DialogChildOf(dialog, focus) : nullptr;
  if (control && (DialogCodeOf(control, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    SendCommand(dialog, GetDlgCtrlID(control));
    return;
  }
  LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  int id = HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK;
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendCommand(dialog, id);
}

void SendHelp(HWND dialog, HWND focus, const MSG* message) {
  HWND about = focus ? focus : dialog;
  HELPINFO help = {};
  help.cbSize = sizeof(help);
  help.iContextType = HELPINFO_WINDOW;
  help.iCtrlId = about == dialog ? 0 : GetDlgCtrlID(about);
  help.hItemHandle = about;
  help.dwContextId = 0;
  help.MousePos = message->pt;
  SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
}

// The next control in the focus's group that can take the focus, for the
// arrow keys. Groups start at a control with WS_GROUP.
HWND NextInGroup(HWND dialog, HWND control, bool previous) {
  DialogState* state = FindDialogState(dialog);
  if (!state || !control) {
    return nullptr;
  }
  // A copy: asking a control may create or destroy controls.
  const std::vector<HWND> items = state->items;
  int count = static_cast<int>(items.size());
  int at = -1;
  for (int i = 0; i < count; ++i) {
    if (items[i] == control) {
      at = i;
    }
  }
  if (at < 0) {
    return nullptr;
  }
  int first = at;
  while (first > 0 && !(GetWindowLongA(items[first], GWL_STYLE) & WS_GROUP)) {
    --first;
  }
  int last = at;
  while (last + 1 < count && !(GetWindowLongA(items[last + 1], GWL_STYLE) & WS_GROUP)) {
    ++last;
  }
  int size = last - first + 1;
  for (int k = 1; k < size; ++k) {
    int offset = ((at - first) + (previous ? -k : k)) % size;
    HWND item = items[first + (offset + size) % size];
    LONG style = GetWindowLongA(item, GWL_STYLE);
    if ((style & WS_VISIBLE) && !(style & WS_DISABLED) &&
        !(DialogCodeOf(item, nullptr) & DLGC_STATIC)) {
      return item;
    }
  }
  return nullptr;
}

// Handles a key press for the dialog; false when the control should have it.
bool HandleKeyDown(HWND dialog, MSG* message) {
  HWND focus = FocusInDialog(dialog);
  UINT code = focus ? DialogCodeOf(focus, message) : 0;
  if (code & DLGC_WANTALLKEYS) {
    return false;
  }
  bool shift = KeyIsDown(VK_SHIFT);
  bool control = KeyIsDown(VK_CONTROL);
  switch (message->wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) {
        return false;
      }
      HWND next = GetNextDlgTabItem(dialog, focus ? DialogChildOf(dialog, focus) : nullptr, shift);
      if (next) {
        SetDialogFocus(next, true);
      }
      return true;
    }
    case VK_ESCAPE:
      PressEscape(dialog);
      return true;
    case VK_RETURN:
      PressEnter(dialog, focus);
      return true;
    case VK_F1:
      if (control || KeyIsDown(VK_MENU)) {
        return false;
      }
      SendHelp(dialog, focus, message);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) {
        return false;
      }
      bool previous = message->wParam == VK_LEFT || message->wParam == VK_UP;
      HWND next = NextInGroup(dialog, focus ? DialogChildOf(dialog, focus) : nullptr, previous);
      if (next) {
        SetDialogFocus(next, true);
      }
      return true;
    }
    default:
      return false;
  }
}

// The characters that match the keys the dialog took (Tab, Enter, Esc) never
// reach the control, so that an edit neither beeps nor types them.
bool HandleChar(HWND dialog, MSG* message) {
  HWND focus = FocusInDialog(dialog);
  UINT code = focus ? DialogCodeOf(focus, message) : 0;
  if (code & DLGC_WANTALLKEYS) {
    return false;
  }
  switch (message->wParam) {
    case '\t':
      return !(code & DLGC_WANTTAB);
    case '\r':
    case 0x1B:
      return true;
    default:
      return false;
  }
}

}  // namespace

BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
  if (!hDlg || !lpMsg || !IsWindow(hDlg) || !lpMsg->hwnd ||
      !IsWindowOrDescendant(hDlg, lpMsg->hwnd)) {
    return FALSE;
  }
  // Remembered so that the focus can come back to it when something that
  // took it (a message box) goes away.
  DialogState* state = FindDialogState(hDlg);
  HWND focus = FocusInDialog(hDlg);
  if (state && focus && focus != hDlg) {
    state->savedFocus = focus;
  }
  bool taken = false;
  if (lpMsg->message == WM_KEYDOWN) {
    taken = HandleKeyDown(hDlg, lpMsg);
  } else if (lpMsg->message == WM_CHAR) {
    taken = HandleChar(hDlg, lpMsg);
  }
  if (!taken) {
    TranslateMessage(lpMsg);
    DispatchMessageA(lpMsg);
  }
  return TRUE;
}
