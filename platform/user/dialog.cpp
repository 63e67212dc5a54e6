// The dialog manager: DialogBoxParamA from the program's templates, the modal
// loop, EndDialog, DefDlgProcA and MapDialogRect.
//
// A modal dialog is a nested message loop that EndDialog leaves. The dialog's
// window is of class "#32770", whose window procedure is DefDlgProcA: it hands
// every message to the DLGPROC first and applies the defaults only when the
// DLGPROC returns FALSE. Dialog units convert to pixels with fixed base units
// (6 x 13), whatever font the template names.
//
// Limits: modal dialogs only (no CreateDialog), templates by resource id only,
// no dialog-box mnemonics. Depends on the public USER32/GDI32 subset and on
// FindDialogTemplate (generated from the program's .rc file).
#include <cstdint>

#include "api/shell.h"
#include "controls/controls.h"
#include "dialog_internal.h"
#include "dialog_template.h"

namespace {

// Every live dialog window's record; few at a time (a dialog and its boxes).
DialogState* liveDialogs = nullptr;

// Modal loops running now, nested one in another.
int modalLoops = 0;

void AddLiveDialog(DialogState* state) {
  state->next = liveDialogs;
  liveDialogs = state;
}

void RemoveLiveDialog(DialogState* state) {
  for (DialogState** link = &liveDialogs; *link; link = &(*link)->next) {
    if (*link == state) {
      *link = state->next;
      state->next = nullptr;
      return;
    }
  }
}

// MulDiv's rounding: the exact quotient rounded half away from zero.
int MulDivRounded(int value, int numerator, int denominator) {
  int64_t product = static_cast<int64_t>(value) * numerator;
  int64_t half = denominator / 2;
  int64_t result = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
  if (result > INT32_MAX) {
    return INT32_MAX;
  }
  if (result < INT32_MIN) {
    return INT32_MIN;
  }
  return static_cast<int>(result);
}

// Messages whose DLGPROC result is the message result itself, not a
// TRUE/FALSE "handled" flag with the result in DWLP_MSGRESULT.
bool ReturnsProcResultDirectly(UINT message) {
  return message == WM_INITDIALOG || (message >= WM_CTLCOLOREDIT && message <= WM_CTLCOLORSTATIC);
}

LRESULT DefaultControlColour(HDC dc, UINT message) {
  bool edit = message == WM_CTLCOLOREDIT;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE));
}

LRESULT EraseDialogBackground(HWND dialog, HDC dc) {
  HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(
      dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
  if (!brush) {
    brush = GetSysColorBrush(COLOR_BTNFACE);
  }
  RECT client;
  GetClientRect(dialog, &client);
  FillRect(dc, &client, brush);
  return 1;
}

LRESULT DefaultIdOf(DialogState* state) {
  if (state->defaultId != 0) {
    return MAKELRESULT(state->defaultId, DC_HASDEFID);
  }
  // A copy: asking a control may create or destroy controls.
  const std::vector<HWND> items = state->items;
  for (HWND item : items) {
    if (IsWindow(item) && (DialogCodeOf(item, nullptr) & DLGC_DEFPUSHBUTTON)) {
      return MAKELRESULT(GetDlgCtrlID(item), DC_HASDEFID);
    }
  }
  return 0;
}

void SetDefaultId(DialogState* state, int id) {
  LRESULT old = DefaultIdOf(state);
  if (HIWORD(old) == DC_HASDEFID) {
    HWND oldButton = GetDlgItem(state->window, LOWORD(old));
    if (oldButton && (DialogCodeOf(oldButton, nullptr) & DLGC_DEFPUSHBUTTON)) {
      SendMessageA(oldButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
  }
  state->defaultId = id;
  HWND button = GetDlgItem(state->window, id);
  if (button && (DialogCodeOf(button, nullptr) & DLGC_UNDEFPUSHBUTTON)) {
    SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

// The first enabled, visible tab stop.
HWND FirstFocusable(DialogState* state) {
  return GetNextDlgTabItem(state->window, nullptr, FALSE);
}

bool IsEditClass(const char* name) {
  static const char EDIT[] = "edit";
  if (!name) {
    return false;
  }
  for (int i = 0; i < 5; ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if (c != EDIT[i]) {
      return false;
    }
  }
  return true;
}

void RestoreDialogFocus(DialogState* state) {
  HWND target = state->savedFocus;
  if (!target || !IsWindow(target) || !IsWindowOrDescendant(state->window, target)) {
    target = FirstFocusable(state);
  }
  if (target) {
    SetDialogFocus(target, false);
  }
}

// The default processing of a dialog message the DLGPROC left alone.
LRESULT DialogDefault(DialogState* state, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: {
      // As the close box of a dialog means Cancel, unless Cancel is disabled.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseDialogBackground(dialog, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return DefaultControlColour(reinterpret_cast<HDC>(wParam), message);
    case DM_GETDEFID:
      return state ? DefaultIdOf(state) : 0;
    case DM_SETDEFID:
      if (state) {
        SetDefaultId(state, static_cast<int>(wParam));
      }
      return TRUE;
    case WM_GETFONT:
      return state ? reinterpret_cast<LRESULT>(state->currentFont) : 0;
    case WM_SETFOCUS:
      if (state) {
        RestoreDialogFocus(state);
      }
      return 0;
    case WM_ACTIVATE:
      if (state) {
        if (LOWORD(wParam) == WA_INACTIVE) {
          HWND focus = GetFocus();
          if (focus && focus != dialog && IsWindowOrDescendant(dialog, focus)) {
            state->savedFocus = focus;
          }
        } else {
          RestoreDialogFocus(state);
        }
      }
      return 0;
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

}  // namespace

DialogState* FindDialogState(HWND window) {
  if (!window) {
    return nullptr;
  }
  for (DialogState* state = liveDialogs; state; state = state->next) {
    if (state->window == window) {
      return state;
    }
  }
  return nullptr;
}

int DialogUnitsToPixelsX(int units) {
  return MulDivRounded(units, DIALOG_BASE_UNIT_X, 4);
}

int DialogUnitsToPixelsY(int units) {
  return MulDivRounded(units, DIALOG_BASE_UNIT_Y, 8);
}

bool IsWindowOrDescendant(HWND window, HWND child) {
  for (HWND w = child; w; w = (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr) {
    if (w == window) {
      return true;
    }
  }
  return false;
}

void NoteDialogChild(HWND parent, HWND child) {
  DialogState* state = FindDialogState(parent);
  if (!state || !child || !(GetWindowLongA(child, GWL_STYLE) & WS_CHILD)) {
    return;  // an owned pop-up is not one of the dialog's controls
  }
  for (HWND item : state->items) {
    if (item == child) {
      return;
    }
  }
  state->items.push_back(child);
}

void ForgetDialogChild(HWND child) {
  for (DialogState* state = liveDialogs; state; state = state->next) {
    for (size_t i = 0; i < state->items.size(); ++i) {
      if (state->items[i] == child) {
        state->items.erase(state->items.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
}

UINT DialogCodeOf(HWND control, MSG* message) {
  WPARAM key = message ? message->wParam : 0;
  return static_cast<UINT>(
      SendMessageA(control, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(message)));
}

void SetDialogFocus(HWND control, bool selectAll) {
  SetFocus(control);
  if (selectAll && (DialogCodeOf(control, nullptr) & DLGC_HASSETSEL)) {
    SendMessageA(control, EM_SETSEL, 0, -1);
  }
}

LRESULT DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  DialogState* state = FindDialogState(hDlg);
  if (Msg == WM_NCCREATE && !state) {
    // DialogBoxParamA and MessageBoxA pass the record as the creation parameter.
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    state = create ? static_cast<DialogState*>(create->lpCreateParams) : nullptr;
    if (state) {
      state->window = hDlg;
      AddLiveDialog(state);
    }
    return DefWindowProcA(hDlg, Msg, wParam, lParam);
  }
  if (!state) {
    return DialogDefault(nullptr, hDlg, Msg, wParam, lParam);
  }
  if (Msg == WM_SIZE) {
    state->sizeSeen = true;
  } else if (Msg == WM_SETFONT) {
    state->currentFont = reinterpret_cast<HFONT>(wParam);
  }

  if (Msg == WM_NCDESTROY) {
    if (state->proc) {
      state->proc(hDlg, Msg, wParam, lParam);
    }
    RemoveLiveDialog(state);
    return DefWindowProcA(hDlg, Msg, wParam, lParam);
  }
  if (state->proc) {
    SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
    INT_PTR handled = state->proc(hDlg, Msg, wParam, lParam);
    if (ReturnsProcResultDirectly(Msg) && handled) {
      return handled;
    }
    if (handled) {
      // The DLGPROC may have destroyed its own window meanwhile.
      return IsWindow(hDlg) ? GetWindowLongPtrA(hDlg, DWLP_MSGRESULT) : 0;
    }
  }
  if (Msg == WM_INITDIALOG) {
    return FALSE;
  }
  return DialogDefault(state, hDlg, Msg, wParam, lParam);
}

HWND CreateDialogWindow(DialogState* state, DWORD style, DWORD exStyle, const char* caption, int x,
                        int y, int width, int height, HINSTANCE instance) {
  RegisterStandardClasses();
  state->focusBefore = GetFocus();
  HWND window = CreateWindowExA(exStyle, "#32770", caption ? caption : "", style & ~WS_VISIBLE, x,
                                y, width, height, state->owner, nullptr, instance, state);
  if (!window) {
    return nullptr;
  }
  if (!FindDialogState(window)) {
    state->window = window;
    AddLiveDialog(state);
  }
  if (!state->sizeSeen) {
    // Windows gives a dialog its first WM_SIZE while creating it, before the
    // controls exist and before WM_INITDIALOG; the program relies on that order.
    RECT client;
    GetClientRect(window, &client);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(client.right - client.left, client.bottom - client.top));
  }
  if (state->font) {
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
  }
  return window;
}

HWND CreateDialogItem(DialogState* state, const char* className, const char* text, int id,
                      DWORD style, DWORD exStyle, int x, int y, int width, int height,
                      HINSTANCE instance) {
  if (IsEditClass(className) && (style & WS_BORDER)) {
    style &= ~WS_BORDER;
    exStyle |= WS_EX_CLIENTEDGE;
  }
  HWND item = CreateWindowExA(exStyle, className, text ? text : "", style | WS_CHILD, x, y, width,
                              height, state->window,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (!item) {
    return nullptr;
  }
  // The standard controls have noted themselves already; other classes not.
  NoteDialogChild(state->window, item);
  if (state->font) {
    SendMessageA(item, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
  }
  return item;
}

namespace {

// Hands a message to the keyboard handling of the dialog it is for, if any,
// or else translates and dispatches it.
void DispatchModalMessage(MSG* message) {
  HWND top = message->hwnd ? GetTopLevelWindow(message->hwnd) : nullptr;
  if (top && FindDialogState(top) && IsDialogMessageA(top, message)) {
    return;
  }
  TranslateMessage(message);
  DispatchMessageA(message);
}

void EnableOwnerAgain(DialogState* state) {
  if (state->ownerDisabled) {
    state->ownerDisabled = false;
    if (IsWindow(state->owner)) {
      EnableWindow(state->owner, TRUE);
    }
  }
}

}  // namespace

void AbandonDialog(DialogState* state) {
  if (state->window && IsWindow(state->window)) {
    DestroyWindow(state->window);
  }
  RemoveLiveDialog(state);
  if (state->font) {
    DeleteObject(state->font);
    state->font = nullptr;
  }
}

INT_PTR RunDialog(DialogState* state, LPARAM initParam) {
  HWND dialog = state->window;
  HWND first = FirstFocusable(state);
  LRESULT setFocus =
      SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  if (IsWindow(dialog) && !state->ended) {
    if (setFocus) {
      first = FirstFocusable(state);
      if (first) {
        SetDialogFocus(first, true);
      }
    }
    if (state->owner && IsWindowEnabled(state->owner)) {
      EnableWindow(state->owner, FALSE);
      state->ownerDisabled = true;
    }
    ShowWindow(dialog, SW_SHOWNORMAL);
  }

  state->loopDepth = ++modalLoops;
  while (!state->ended && IsWindow(dialog)) {
    MSG message;
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT ends every modal loop on the way out; post it again for the next.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got < 0) {
      break;
    }
    DispatchModalMessage(&message);
  }
  --modalLoops;
  state->loopDepth = 0;

  INT_PTR result = state->ended ? state->result : 0;
  EnableOwnerAgain(state);
  if (IsWindow(dialog)) {
    DestroyWindow(dialog);
  }
  // A window that is gone has left the list already; this covers a failed one.
  RemoveLiveDialog(state);
  if (state->font) {
    DeleteObject(state->font);
    state->font = nullptr;
  }
  if (state->focusBefore && IsWindow(state->focusBefore)) {
    SetFocus(state->focusBefore);
  } else if (state->owner && IsWindow(state->owner) && !GetFocus()) {
    // What had the focus went away meanwhile (a box closed under this one).
    SetFocus(state->owner);
  }
  return result;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  DialogState* state = FindDialogState(hDlg);
  if (!state) {
    return FALSE;
  }
  state->ended = true;
  state->result = nResult;
  EnableOwnerAgain(state);
  if (state->loopDepth > 0 && state->loopDepth < modalLoops) {
    // Another modal loop runs inside this dialog's (a box opened from it, or
    // from a window behind it); this one returns only after that one ends.
    // The user closed this dialog, so it goes now rather than then.
    DestroyWindow(hDlg);
    return TRUE;
  }
  ShowWindow(hDlg, SW_HIDE);
  // Wakes the modal loop should it be waiting inside GetMessageA.
  PostMessageA(hDlg, WM_NULL, 0, 0);
  return TRUE;
}

INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  if (!IS_INTRESOURCE(lpTemplateName)) {
    return -1;
  }
  const DialogTemplate* dialogTemplate =
      FindDialogTemplate(static_cast<int>(reinterpret_cast<ULONG_PTR>(lpTemplateName)));
  if (!dialogTemplate) {
    return -1;
  }

  DialogState state = {};
  state.proc = lpDialogFunc;
  state.owner = GetTopLevelWindow(hWndParent);
  if ((dialogTemplate->style & DS_SETFONT) && dialogTemplate->fontName) {
    state.font = CreateFontA(
        -MulDivRounded(dialogTemplate->fontPointSize, DIALOG_LOGICAL_DPI, 72), 0, 0, 0,
        dialogTemplate->fontWeight, dialogTemplate->fontItalic ? TRUE : FALSE, FALSE, FALSE,
        static_cast<DWORD>(dialogTemplate->fontCharset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, dialogTemplate->fontName);
  }

  int width = DialogUnitsToPixelsX(dialogTemplate->cx);
  int height = DialogUnitsToPixelsY(dialogTemplate->cy);
  int x = DialogUnitsToPixelsX(dialogTemplate->x);
  int y = DialogUnitsToPixelsY(dialogTemplate->y);
  if (dialogTemplate->style & DS_CENTER) {
    x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  } else if (state.owner) {
    POINT origin = {x, y};
    ClientToScreen(state.owner, &origin);
    x = origin.x;
    y = origin.y;
  }

  HWND dialog = CreateDialogWindow(&state, dialogTemplate->style, dialogTemplate->exStyle,
                                   dialogTemplate->caption, x, y, width, height, hInstance);
  if (!dialog) {
    AbandonDialog(&state);
    return -1;
  }
  for (int i = 0; i < dialogTemplate->itemCount; ++i) {
    const DialogItemTemplate& item = dialogTemplate->items[i];
    HWND control =
        CreateDialogItem(&state, item.className, item.text, item.id, item.style, item.exStyle,
                         DialogUnitsToPixelsX(item.x), DialogUnitsToPixelsY(item.y),
                         DialogUnitsToPixelsX(item.cx), DialogUnitsToPixelsY(item.cy), hInstance);
    if (!control) {
      // As Windows does when a control cannot be made: the dialog fails.
      AbandonDialog(&state);
      return -1;
    }
  }
  return RunDialog(&state, dwInitParam);
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect) {
  if (!lpRect || !FindDialogState(hDlg)) {
    return FALSE;
  }
  lpRect->left = DialogUnitsToPixelsX(lpRect->left);
  lpRect->right = DialogUnitsToPixelsX(lpRect->right);
  lpRect->top = DialogUnitsToPixelsY(lpRect->top);
  lpRect->bottom = DialogUnitsToPixelsY(lpRect->bottom);
  return TRUE;
}
