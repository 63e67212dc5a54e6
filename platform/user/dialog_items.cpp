// Access to a dialog's controls by id: GetDlgItem, the Get/Set item text and
// number calls, SendDlgItemMessageA and GetNextDlgTabItem.
//
// A dialog's controls are the ones the dialog manager made from its template,
// in template order, which is also the tab order, followed by standard
// controls ("EDIT", "STATIC", "BUTTON") the program creates in it later.
// Limit: windows of the program's own classes created later in a dialog, and
// children of windows that are not dialogs, are not found by GetDlgItem.
// Texts travel with WM_GETTEXT/WM_SETTEXT, so these calls work on any class.
// Depends on the public USER32 subset and dialog_internal.h.
#include <cstdint>
#include <string>
#include <vector>

#include "dialog_internal.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Parses a whole text as GetDlgItemInt does: optional spaces, an optional
// minus sign when signed, decimal digits, optional spaces, nothing else, and a
// value that fits the 32-bit range asked for.
bool ParseDialogInteger(const std::string& text, bool isSigned, UINT* value) {
  size_t i = 0;
  size_t n = text.size();
  while (i < n && IsSpace(text[i])) {
    ++i;
  }
  bool negative = false;
  if (isSigned && i < n && text[i] == '-') {
    negative = true;
    ++i;
  }
  size_t digitsStart = i;
  uint64_t magnitude = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
    if (magnitude > UINT32_MAX) {
      return false;  // too big for any 32-bit reading; stop before 64 bits overflow
    }
    ++i;
  }
  if (i == digitsStart) {
    return false;
  }
  while (i < n && IsSpace(text[i])) {
    ++i;
  }
  if (i != n) {
    return false;
  }
  if (isSigned) {
    if (negative ? magnitude > 2147483648u : magnitude > 2147483647u) {
      return false;
    }
    int64_t signedValue =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    *value = static_cast<UINT>(static_cast<int32_t>(signedValue));
    return true;
  }
  *value = static_cast<UINT>(magnitude);
  return true;
}

bool IsTabCandidate(HWND item) {
  if (!IsWindow(item)) {
    return false;
  }
  // The control's own flags, not whether the dialog is showing yet: the first
  // tab stop is needed before the dialog appears.
  LONG style = GetWindowLongA(item, GWL_STYLE);
  if (!(style & WS_TABSTOP) || !(style & WS_VISIBLE) || (style & WS_DISABLED)) {
    return false;
  }
  // Labels and group boxes never take the focus, whatever their style says.
  return !(DialogCodeOf(item, nullptr) & DLGC_STATIC);
}

}  // namespace

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  DialogState* state = FindDialogState(hDlg);
  if (!state) {
    return nullptr;
  }
  for (HWND item : state->items) {
    if (IsWindow(item) && GetDlgCtrlID(item) == nIDDlgItem) {
      return item;
    }
  }
  return nullptr;
}

BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) {
    return FALSE;
  }
  return SendMessageA(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : ""))
             ? TRUE
             : FALSE;
}

UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  if (!lpString || cchMax <= 0) {
    return 0;
  }
  lpString[0] = '\0';
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) {
    return 0;
  }
  LRESULT copied = SendMessageA(item, WM_GETTEXT, static_cast<WPARAM>(cchMax),
                                reinterpret_cast<LPARAM>(lpString));
  if (copied < 0) {
    copied = 0;
  }
  if (copied > cchMax - 1) {
    copied = cchMax - 1;
  }
  // Whatever the control did, the caller gets a terminated string.
  lpString[copied] = '\0';
  return static_cast<UINT>(copied);
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  char text[16];
  wsprintfA(text, bSigned ? "%d" : "%u", uValue);
  return SetDlgItemTextA(hDlg, nIDDlgItem, text);
}

UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  if (lpTranslated) {
    *lpTranslated = FALSE;
  }
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) {
    return 0;
  }
  LRESULT length = SendMessageA(item, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) {
    return 0;
  }
  std::string text(static_cast<size_t>(length) + 1, '\0');
  LRESULT copied =
      SendMessageA(item, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  if (copied < 0) {
    copied = 0;
  }
  text.resize(static_cast<size_t>(copied) < text.size() ? static_cast<size_t>(copied)
                                                        : text.size() - 1);
  UINT value = 0;
  if (!ParseDialogInteger(text, bSigned != FALSE, &value)) {
    return 0;
  }
  if (lpTranslated) {
    *lpTranslated = TRUE;
  }
  return value;
}

LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? SendMessageA(item, Msg, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  DialogState* state = FindDialogState(hDlg);
  if (!state || state->items.empty()) {
    return nullptr;
  }
  // A copy: asking a control may create or destroy controls.
  const std::vector<HWND> items = state->items;
  int count = static_cast<int>(items.size());
  int start = -1;
  for (int i = 0; i < count; ++i) {
    if (items[i] == hCtl) {
      start = i;
      break;
    }
  }
  int step = bPrevious ? -1 : 1;
  if (start < 0) {
    // No current control: the search starts before the first (or after the last).
    start = bPrevious ? 0 : count - 1;
  }
  for (int k = 1; k <= count; ++k) {
    int i = ((start + step * k) % count + count) % count;
    HWND item = items[i];
    if (IsTabCandidate(item)) {
      return item;
    }
  }
  // Nothing else takes the focus: it stays where it is.
  return hCtl && IsTabCandidate(hCtl) ? hCtl : nullptr;
}
