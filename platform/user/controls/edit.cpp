// The "EDIT" control: a single-line edit field.
//
// Text is ANSI (code page 1251), one byte per character. The control keeps a
// selection (anchor and caret), a horizontal scroll position (the first
// visible character) and the width of each byte value in its font, measured
// when first needed, so that layout, hit testing and drawing agree exactly:
// text is drawn with those advances (ExtTextOutA with lpDx), and only the
// visible part.
// Typing, selection by mouse and keyboard, the clipboard (CF_TEXT; what code
// page 1251 lacks reads as "?"), X11's selection, one level of
// undo, the standard context menu, a text limit (30,000 by default),
// ES_NUMBER, ES_AUTOHSCROLL and ES_READONLY are supported. The caret blinks
// on a timer of the control's own while it has the focus.
//
// Not supported: multi-line edits, ES_PASSWORD, ES_UPPERCASE, ES_LOWERCASE,
// ES_CENTER and ES_RIGHT (text is left aligned).
// Depends on the public USER32/GDI32/KERNEL32 subset and the
// window core's call for X11's selection (window_core.h).
#include <cstring>
#include <string>

#include "api/shell.h"
#include "control_common.h"
#include "controls.h"
#include "user/window_core.h"

namespace {

// What a single-line edit takes from the user before EM_LIMITTEXT.
constexpr int EDIT_DEFAULT_LIMIT = 30000;
// EM_LIMITTEXT 0 means the largest limit.
constexpr int EDIT_MAX_LIMIT = 0x7FFFFFFE;
// Pixels between the client edge and the text on either side.
constexpr int EDIT_MARGIN = 2;
// Characters drawn by one ExtTextOutA call.
constexpr int EDIT_DRAW_CHUNK = 128;
// The caret's blink timer; a control's own timer ids are its business.
constexpr UINT_PTR EDIT_CARET_TIMER = 0xCA7E;

// What changed the text, for undo.
enum EditKind {
  EDIT_CHANGE,   // typing, deleting, cutting, pasting: an undo step
  EDIT_UNDO,     // the undo itself: keeps its reverse, so a second undo redoes
  EDIT_NO_UNDO,  // EM_REPLACESEL without undo: empties the undo buffer
};

// Context menu commands: the messages the items send, as Windows' own menu.
constexpr UINT MENU_UNDO = EM_UNDO;
constexpr UINT MENU_CUT = WM_CUT;
constexpr UINT MENU_COPY = WM_COPY;
constexpr UINT MENU_PASTE = WM_PASTE;
constexpr UINT MENU_DELETE = WM_CLEAR;
constexpr UINT MENU_SELECT_ALL = EM_SETSEL;

struct EditState {
  std::string text;  // CP1251
  int anchor;        // the selection runs from anchor to caret
  int caret;
  int firstVisible;  // index of the first character shown at the left margin
  int limit;
  HFONT font;
  bool focused;
  bool dragging;      // the mouse is selecting
  bool metricsKnown;  // lineHeight and charWidth are for the current font
  bool caretOn;       // the blink phase: the caret is drawn
  // Measured the first time each is needed, since the font is rarely final
  // when the control is made and most characters are never shown: 0 and -1
  // stand for not measured yet.
  mutable int lineHeight;
  mutable int charWidth[256];
  // Undo: putting undoText back over [undoPosition, undoPosition +
  // undoInserted) reverses the last step.
  bool canUndo;
  int undoPosition;
  int undoInserted;
  std::string undoText;
};

EditState* StateOf(HWND window) {
  return reinterpret_cast<EditState*>(GetWindowLongPtrA(window, 0));
}

int Length(const EditState* state) {
  return static_cast<int>(state->text.size());
}

int SelectionStart(const EditState* state) {
  return state->anchor < state->caret ? state->anchor : state->caret;
}

int SelectionEnd(const EditState* state) {
  return state->anchor < state->caret ? state->caret : state->anchor;
}

DWORD StyleOf(HWND window) {
  return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

int ClampIndex(const EditState* state, int index) {
  if (index < 0) {
    return 0;
  }
  return index > Length(state) ? Length(state) : index;
}

// Forgets the measurements of an earlier font.
void EnsureMetrics(EditState* state) {
  if (state->metricsKnown) {
    return;
  }
  state->lineHeight = 0;
  for (int& width : state->charWidth) {
    width = -1;
  }
  state->metricsKnown = true;
}

// Measures with the control's font on a memory DC, which needs no window:
// the width of the character c, or the line height when c is -1.
int Measure(const EditState* state, int c) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(state->font));
  int result = 0;
  if (c >= 0) {
    char ch = static_cast<char>(c);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, &ch, 1, &size);
    result = size.cx > 0 ? size.cx : 0;
  } else {
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    result = metrics.tmHeight > 0 ? metrics.tmHeight : 1;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return result;
}

int LineHeight(const EditState* state) {
  if (state->lineHeight == 0) {
    state->lineHeight = Measure(state, -1);
  }
  return state->lineHeight;
}

int WidthOf(const EditState* state, char c) {
  int& width = state->charWidth[static_cast<unsigned char>(c)];
  if (width < 0) {
    width = Measure(state, static_cast<unsigned char>(c));
  }
  return width;
}

// Width of text[from, to), or of as much of it as it takes to pass cap.
int TextWidth(const EditState* state, int from, int to, int cap) {
  int width = 0;
  for (int i = from; i < to && width <= cap; ++i) {
    width += WidthOf(state, state->text[static_cast<size_t>(i)]);
  }
  return width;
}

int VisibleWidth(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  int width = client.right - client.left - 2 * EDIT_MARGIN;
  return width > 0 ? width : 0;
}

// Scrolls so that the caret is in view, and so that no empty space is left
// at the right while text is scrolled out at the left.
void ScrollToCaret(HWND window, EditState* state) {
  EnsureMetrics(state);
  state->firstVisible = ClampIndex(state, state->firstVisible);
  if (!(StyleOf(window) & ES_AUTOHSCROLL)) {
    state->firstVisible = 0;
    return;
  }
  int visible = VisibleWidth(window);
  if (state->caret < state->firstVisible) {
    state->firstVisible = state->caret;
  } else if (TextWidth(state, state->firstVisible, state->caret, visible) > visible) {
    int first = state->caret;
    int width = 0;
    while (first > 0 &&
           width + WidthOf(state, state->text[static_cast<size_t>(first - 1)]) <= visible) {
      width += WidthOf(state, state->text[static_cast<size_t>(first - 1)]);
      --first;
    }
    state->firstVisible = first;
  }
  int shown = TextWidth(state, state->firstVisible, Length(state), visible);
  while (state->firstVisible > 0 &&
         shown + WidthOf(state, state->text[static_cast<size_t>(state->firstVisible - 1)]) <=
             visible) {
    --state->firstVisible;
    shown += WidthOf(state, state->text[static_cast<size_t>(state->firstVisible)]);
  }
}

// The character boundary nearest to a client x coordinate.
int HitTest(HWND window, EditState* state, int x) {
  EnsureMetrics(state);
  int position = EDIT_MARGIN;
  int i = state->firstVisible;
  if (x < position) {
    return i;
  }
  int right = EDIT_MARGIN + VisibleWidth(window);
  while (i < Length(state)) {
    int width = WidthOf(state, state->text[static_cast<size_t>(i)]);
    if (x < position + width / 2 + (width % 2)) {
      break;
    }
    position += width;
    ++i;
    if (position > right && x <= right) {
      break;
    }
  }
  return i;
}

int TextTop(HWND window, const EditState* state) {
  RECT client;
  GetClientRect(window, &client);
  int top = (client.bottom - client.top - LineHeight(state)) / 2;
  return top > 0 ? top : 0;
}

void Redraw(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
}

// Replaces the selection with text, as typing and pasting do. Keeps to the
// text limit (and, without ES_AUTOHSCROLL, to the width of the field), and
// sends EN_MAXTEXT when text had to be cut. Notifications come last: the
// parent may destroy the control while handling them.
void ReplaceSelection(HWND window, EditState* state, std::string insert,
                      EditKind kind = EDIT_CHANGE);

void EmptyUndo(EditState* state) {
  state->canUndo = false;
  state->undoPosition = 0;
  state->undoInserted = 0;
  state->undoText.clear();
}

// Keeps what undoes replacing text[start, end) by inserted characters. As in
// Windows' edit, a step grows while the edits join up: an insertion that
// continues the inserted text (typing on, or typing after a paste), a
// deletion just before or after what the step deleted (a run of Backspace or
// of Delete). Anything else starts a new step.
void RecordUndo(EditState* state, int start, int end, int inserted, EditKind kind) {
  if (kind == EDIT_NO_UNDO) {
    EmptyUndo(state);
    return;
  }
  std::string removed =
      state->text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  bool deletionRun = state->canUndo && kind != EDIT_UNDO && inserted == 0 &&
                     state->undoInserted == 0 && !state->undoText.empty();
  if (state->canUndo && kind != EDIT_UNDO && removed.empty() &&
      start == state->undoPosition + state->undoInserted) {
    state->undoInserted += inserted;
  } else if (deletionRun && end == state->undoPosition) {
    state->undoText.insert(0, removed);  // Backspace
    state->undoPosition = start;
  } else if (deletionRun && start == state->undoPosition) {
    state->undoText += removed;  // Delete
  } else {
    state->undoText = std::move(removed);
    state->undoPosition = start;
    state->undoInserted = inserted;
  }
  state->canUndo = true;
}

// The caret shows at once after each key, click or edit, and the blink starts over.
void RestartBlink(HWND window, EditState* state) {
  state->caretOn = true;
  if (state->focused) {
    SetTimer(window, EDIT_CARET_TIMER, GetCaretBlinkTime(), nullptr);
  }
}

// Cuts what is to be inserted over text[start, end) to the text limit and,
// without ES_AUTOHSCROLL, to the width of the field; true when it had to.
bool FitInsert(HWND window, EditState* state, int start, int end, std::string* insert) {
  bool cut = false;
  long long kept = static_cast<long long>(Length(state)) - (end - start);
  long long room = static_cast<long long>(state->limit) - kept;
  if (room < 0) {
    room = 0;
  }
  if (static_cast<long long>(insert->size()) > room) {
    insert->resize(static_cast<size_t>(room));
    cut = true;
  }
  if (!(StyleOf(window) & ES_AUTOHSCROLL)) {
    // Without horizontal scrolling the field takes only what fits in it.
    int visible = VisibleWidth(window);
    int width = TextWidth(state, 0, start, visible) + TextWidth(state, end, Length(state), visible);
    size_t fits = 0;
    while (fits < insert->size() && width + WidthOf(state, (*insert)[fits]) <= visible) {
      width += WidthOf(state, (*insert)[fits]);
      ++fits;
    }
    if (fits < insert->size()) {
      insert->resize(fits);
      cut = true;
    }
  }
  return cut;
}

void ReplaceSelection(HWND window, EditState* state, std::string insert, EditKind kind) {
  EnsureMetrics(state);
  int start = SelectionStart(state);
  int end = SelectionEnd(state);
  // Undo puts back what was there, whatever the limit and the width.
  bool cut = kind != EDIT_UNDO && FitInsert(window, state, start, end, &insert);
  if (insert.empty() && start == end) {
    if (cut) {
      MessageBeep(0);
      NotifyParent(window, EN_MAXTEXT);
    }
    return;
  }
  RecordUndo(state, start, end, static_cast<int>(insert.size()), kind);
  state->text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
  state->caret = start + static_cast<int>(insert.size());
  // Undo selects what it put back.
  state->anchor = kind == EDIT_UNDO ? start : state->caret;
  RestartBlink(window, state);
  ScrollToCaret(window, state);
  NotifyParent(window, EN_UPDATE);
  if (!IsWindow(window)) {
    return;
  }
  Redraw(window);
  NotifyParent(window, EN_CHANGE);
  if (cut && IsWindow(window)) {
    NotifyParent(window, EN_MAXTEXT);
  }
}

bool IsReadOnly(HWND window) {
  return (StyleOf(window) & ES_READONLY) != 0;
}

void DeleteSelection(HWND window, EditState* state) {
  if (SelectionStart(state) != SelectionEnd(state)) {
    ReplaceSelection(window, state, std::string());
  }
}

// One level of undo; undoing again redoes. Windows' edit tells the parent of
// a change even when there was nothing to undo, and always answers TRUE. A
// read-only field is not changed by undo either.
void Undo(HWND window, EditState* state) {
  if (IsReadOnly(window)) {
    return;
  }
  if (state->canUndo) {
    state->anchor = ClampIndex(state, state->undoPosition);
    state->caret = ClampIndex(state, state->undoPosition + state->undoInserted);
    ReplaceSelection(window, state, state->undoText, EDIT_UNDO);
    if (!IsWindow(window)) {
      return;
    }
  }
  NotifyParent(window, EN_CHANGE);
}

// Ctrl+Z and Alt+Backspace: nothing to undo in a read-only field.
void UndoFromKeyboard(HWND window, EditState* state) {
  if (IsReadOnly(window)) {
    MessageBeep(0);
    return;
  }
  Undo(window, state);
}

// The selection goes to the clipboard as CF_TEXT, the field its owner.
void CopySelection(HWND window, EditState* state) {
  int start = SelectionStart(state);
  int end = SelectionEnd(state);
  if (start == end || !OpenClipboard(window)) {
    return;
  }
  size_t size = static_cast<size_t>(end - start);
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, size + 1);
  char* bytes = static_cast<char*>(GlobalLock(data));
  if (bytes != nullptr) {
    std::memcpy(bytes, state->text.data() + start, size);
    bytes[size] = '\0';
    GlobalUnlock(data);
    EmptyClipboard();
    if (SetClipboardData(CF_TEXT, data) == nullptr) {
      GlobalFree(data);
    }
  } else {
    GlobalFree(data);
  }
  CloseClipboard();
}

void InsertPasted(HWND window, EditState* state, std::string text) {
  // A single-line field takes the first line of what is pasted.
  size_t lineEnd = text.find_first_of(std::string_view("\r\n\0", 3));
  if (lineEnd != std::string::npos) {
    text.resize(lineEnd);
  }
  ReplaceSelection(window, state, std::move(text));
}

void Paste(HWND window, EditState* state) {
  if (IsReadOnly(window) || !OpenClipboard(window)) {
    return;
  }
  std::string text;
  bool found = false;
  HANDLE data = GetClipboardData(CF_TEXT);
  const char* bytes = static_cast<const char*>(GlobalLock(data));
  if (bytes != nullptr) {
    text.assign(bytes, strnlen(bytes, GlobalSize(data)));
    found = true;
    GlobalUnlock(data);
  }
  CloseClipboard();
  if (found) {
    InsertPasted(window, state, std::move(text));
  }
}

// X11's middle click: the desktop's selection goes in at the click point.
// It is read before the caret moves, so a field can paste its own selection.
void PastePrimaryAt(HWND window, EditState* state, LPARAM position) {
  if (GetFocus() != window) {
    SetFocus(window);
    state = StateOf(window);
    if (!state) {
      return;
    }
  }
  std::string text;
  if (IsReadOnly(window) || !GetPrimarySelection(&text)) {
    return;
  }
  state->caret = HitTest(window, state, GET_X_LPARAM(position));
  state->anchor = state->caret;
  InsertPasted(window, state, std::move(text));
}

// The field whose selection the desktop's selection (X11's PRIMARY) holds,
// and that text, as last offered.
struct PrimaryOffer {
  HWND owner;
  std::string text;  // CP1251
};

PrimaryOffer primary;

// Offers a field's selection to the desktop when it changed, as X11 text
// fields do; a field that loses its selection withdraws its own offer.
void UpdatePrimary(HWND window, int oldStart, int oldEnd) {
  EditState* state = StateOf(window);
  if (!state) {
    return;
  }
  const int start = SelectionStart(state);
  const int end = SelectionEnd(state);
  const std::string_view selected =
      std::string_view(state->text)
          .substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  bool changed = start != oldStart || end != oldEnd;
  if (!changed && primary.owner == window && start != end) {
    changed = selected != primary.text;  // the text under the same range changed
  }
  if (!changed) {
    return;
  }
  if (start != end) {
    primary.owner = window;
    primary.text.assign(selected);
    SetPrimarySelection(primary.text);
  } else if (primary.owner == window) {
    primary = PrimaryOffer{};
    SetPrimarySelection(std::string_view());
  }
}

bool IsWordChar(char c) {
  return c != ' ' && c != '\t';
}

int WordLeft(const EditState* state, int from) {
  int i = from;
  while (i > 0 && !IsWordChar(state->text[static_cast<size_t>(i - 1)])) {
    --i;
  }
  while (i > 0 && IsWordChar(state->text[static_cast<size_t>(i - 1)])) {
    --i;
  }
  return i;
}

int WordRight(const EditState* state, int from) {
  int i = from;
  int n = Length(state);
  while (i < n && IsWordChar(state->text[static_cast<size_t>(i)])) {
    ++i;
  }
  while (i < n && !IsWordChar(state->text[static_cast<size_t>(i)])) {
    ++i;
  }
  return i;
}

void MoveCaret(HWND window, EditState* state, int caret, bool extend) {
  state->caret = ClampIndex(state, caret);
  RestartBlink(window, state);
  if (!extend) {
    state->anchor = state->caret;
  }
  ScrollToCaret(window, state);
  Redraw(window);
}

void OnKeyDown(HWND window, EditState* state, WPARAM key) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  bool selection = SelectionStart(state) != SelectionEnd(state);
  switch (key) {
    case VK_LEFT:
      if (control) {
        MoveCaret(window, state, WordLeft(state, state->caret), shift);
      } else if (selection && !shift) {
        MoveCaret(window, state, SelectionStart(state), false);
      } else {
        MoveCaret(window, state, state->caret - 1, shift);
      }
      break;
    case VK_RIGHT:
      if (control) {
        MoveCaret(window, state, WordRight(state, state->caret), shift);
      } else if (selection && !shift) {
        MoveCaret(window, state, SelectionEnd(state), false);
      } else {
        MoveCaret(window, state, state->caret + 1, shift);
      }
      break;
    case VK_HOME:
      MoveCaret(window, state, 0, shift);
      break;
    case VK_END:
      MoveCaret(window, state, Length(state), shift);
      break;
    case VK_DELETE:
      if (IsReadOnly(window)) {
        MessageBeep(0);
      } else if (shift) {
        CopySelection(window, state);
        DeleteSelection(window, state);
      } else if (selection) {
        DeleteSelection(window, state);
      } else if (state->caret < Length(state)) {
        state->anchor = state->caret + 1;
        DeleteSelection(window, state);
      }
      break;
    case VK_INSERT:
      if (control) {
        CopySelection(window, state);
      } else if (shift) {
        Paste(window, state);
      }
      break;
    default:
      break;
  }
}

void OnChar(HWND window, EditState* state, WPARAM code) {
  unsigned char c = static_cast<unsigned char>(code);
  if (code > 0xFF) {
    return;
  }
  switch (c) {
    case 0x01:  // Ctrl+A
      state->anchor = 0;
      MoveCaret(window, state, Length(state), true);
      return;
    case 0x03:  // Ctrl+C
      CopySelection(window, state);
      return;
    case 0x16:  // Ctrl+V
      Paste(window, state);
      return;
    case 0x18:  // Ctrl+X
      if (IsReadOnly(window)) {
        MessageBeep(0);
        return;
      }
      CopySelection(window, state);
      DeleteSelection(window, state);
      return;
    case 0x08:  // Backspace
      if (IsReadOnly(window)) {
        MessageBeep(0);
      } else if (SelectionStart(state) != SelectionEnd(state)) {
        DeleteSelection(window, state);
      } else if (state->caret > 0) {
        state->anchor = state->caret - 1;
        DeleteSelection(window, state);
      }
      return;
    case 0x1A:  // Ctrl+Z
      UndoFromKeyboard(window, state);
      return;
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) {
    return;  // other control characters (Enter, Esc, Tab, Ctrl+Backspace) type nothing
  }
  if (IsReadOnly(window) || ((StyleOf(window) & ES_NUMBER) && (c < '0' || c > '9'))) {
    MessageBeep(0);
    return;
  }
  ReplaceSelection(window, state, std::string(1, static_cast<char>(c)));
}

void OnMouseDown(HWND window, EditState* state, LPARAM position, WPARAM keys) {
  if (GetFocus() != window) {
    SetFocus(window);
    state = StateOf(window);
    if (!state) {
      return;
    }
  }
  int at = HitTest(window, state, GET_X_LPARAM(position));
  state->caret = at;
  if (!(keys & MK_SHIFT)) {
    state->anchor = at;
  }
  RestartBlink(window, state);
  state->dragging = true;
  SetCapture(window);
  ScrollToCaret(window, state);
  Redraw(window);
}

void OnMouseMove(HWND window, EditState* state, LPARAM position) {
  if (!state->dragging) {
    return;
  }
  int x = GET_X_LPARAM(position);
  int at = HitTest(window, state, x);
  // Dragging past either edge scrolls one character per move.
  if (x < 0 && at > 0) {
    at = state->firstVisible > 0 ? state->firstVisible - 1 : 0;
  } else if (x >= EDIT_MARGIN + VisibleWidth(window) && at < Length(state)) {
    ++at;
  }
  if (at != state->caret) {
    MoveCaret(window, state, at, true);
  }
}

void EndDrag(HWND window, EditState* state) {
  if (state->dragging) {
    state->dragging = false;
    if (GetCapture() == window) {
      ReleaseCapture();
    }
  }
}

void SelectWordAt(HWND window, EditState* state, LPARAM position) {
  int at = HitTest(window, state, GET_X_LPARAM(position));
  int start = at;
  int end = at;
  while (start > 0 && IsWordChar(state->text[static_cast<size_t>(start - 1)])) {
    --start;
  }
  while (end < Length(state) && IsWordChar(state->text[static_cast<size_t>(end)])) {
    ++end;
  }
  state->anchor = start;
  MoveCaret(window, state, end, true);
}

// Draws text[from, to) from x with the control's advances; returns the x
// after it. Stops at the right edge of the clip.
int DrawRun(HDC dc, const EditState* state, int x, int y, int from, int to, const RECT& clip) {
  INT advances[EDIT_DRAW_CHUNK];
  int i = from;
  while (i < to && x < clip.right) {
    int count = to - i < EDIT_DRAW_CHUNK ? to - i : EDIT_DRAW_CHUNK;
    int width = 0;
    for (int k = 0; k < count; ++k) {
      advances[k] = WidthOf(state, state->text[static_cast<size_t>(i + k)]);
      width += advances[k];
    }
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &clip, state->text.data() + i, static_cast<UINT>(count),
                advances);
    x += width;
    i += count;
  }
  // The rest of the run is out of sight; its width still counts for the caret.
  return x + (i < to ? TextWidth(state, i, to, clip.right) : 0);
}

void Paint(HWND window, EditState* state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (!dc) {
    return;
  }
  EnsureMetrics(state);
  RECT client;
  GetClientRect(window, &client);
  bool enabled = IsWindowEnabled(window) != FALSE;
  HBRUSH brush = ControlColours(
      window, dc, enabled && !IsReadOnly(window) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  FillRect(dc, &client, brush);
  COLORREF textColour = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(state->font));
  int oldMode = SetBkMode(dc, TRANSPARENT);

  int top = TextTop(window, state);
  RECT clip = {client.left, client.top, client.right - EDIT_MARGIN + 1, client.bottom};
  if (clip.right < clip.left) {
    clip.right = clip.left;
  }
  int start = SelectionStart(state);
  int end = SelectionEnd(state);
  bool showSelection = start != end && (state->focused || (StyleOf(window) & ES_NOHIDESEL));
  int from = state->firstVisible;
  int length = Length(state);
  int x = EDIT_MARGIN;

  // Three runs: before the selection, the selection, after it.
  int selectedFrom = length;
  int selectedTo = length;
  if (showSelection) {
    selectedFrom = start > from ? start : from;
    selectedTo = end > from ? end : from;
  }

  SetTextColor(dc, textColour);
  x = DrawRun(dc, state, x, top, from, selectedFrom, clip);
  if (selectedTo > selectedFrom && x < clip.right) {
    int selectionWidth = TextWidth(state, selectedFrom, selectedTo, clip.right - x);
    RECT band = {x, top, x + selectionWidth, top + LineHeight(state)};
    if (band.right > clip.right) {
      band.right = clip.right;
    }
    FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    x = DrawRun(dc, state, x, top, selectedFrom, selectedTo, clip);
    SetTextColor(dc, textColour);
  }
  if (x < clip.right) {
    DrawRun(dc, state, x, top, selectedTo, length, clip);
  }

  if (state->focused && state->caretOn && state->caret >= from) {
    int caretX = EDIT_MARGIN + TextWidth(state, from, state->caret, client.right);
    if (caretX < client.right) {
      RECT caret = {caretX, top, caretX + 1, top + LineHeight(state)};
      InvertRect(dc, &caret);
    }
  }
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  EndPaint(window, &paint);
}

LRESULT OnGetSel(const EditState* state, WPARAM startOut, LPARAM endOut) {
  DWORD start = static_cast<DWORD>(SelectionStart(state));
  DWORD end = static_cast<DWORD>(SelectionEnd(state));
  if (startOut) {
    *reinterpret_cast<DWORD*>(startOut) = start;
  }
  if (endOut) {
    *reinterpret_cast<DWORD*>(endOut) = end;
  }
  if (start > 0xFFFF || end > 0xFFFF) {
    return -1;
  }
  return MAKELRESULT(start, end);
}

void OnSetSel(HWND window, EditState* state, WPARAM startArg, LPARAM endArg) {
  int start = static_cast<int>(static_cast<INT_PTR>(startArg));
  int end = static_cast<int>(endArg);
  if (start == -1) {
    state->anchor = state->caret;  // deselects, the caret stays
  } else {
    if (end < 0) {
      end = Length(state);
    }
    state->anchor = ClampIndex(state, start);
    state->caret = ClampIndex(state, end);
  }
  ScrollToCaret(window, state);
  Redraw(window);
}

LRESULT OnGetText(const EditState* state, WPARAM size, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) {
    return 0;
  }
  size_t count = state->text.size() < size - 1 ? state->text.size() : size - 1;
  state->text.copy(out, count);
  out[count] = '\0';
  return static_cast<LRESULT>(count);
}

void OnSetText(HWND window, EditState* state, LPARAM text) {
  const char* value = reinterpret_cast<const char*>(text);
  // The limit binds only what the user types or pastes, as on Windows.
  state->text.assign(value ? value : "");
  state->anchor = 0;
  state->caret = 0;
  state->firstVisible = 0;
  EmptyUndo(state);
  NotifyParent(window, EN_UPDATE);
  if (!IsWindow(window)) {
    return;
  }
  Redraw(window);
  NotifyParent(window, EN_CHANGE);
}

// The caret's blink: only its column is drawn again.
void OnBlink(HWND window, EditState* state) {
  if (!state->focused) {
    KillTimer(window, EDIT_CARET_TIMER);
    return;
  }
  state->caretOn = !state->caretOn;
  EnsureMetrics(state);
  if (state->caret < state->firstVisible) {
    return;
  }
  RECT client;
  GetClientRect(window, &client);
  int x = EDIT_MARGIN + TextWidth(state, state->firstVisible, state->caret, client.right);
  int top = TextTop(window, state);
  RECT caret = {x, top, x + 1, top + LineHeight(state)};
  InvalidateRect(window, &caret, FALSE);
}

bool HasClipboardText() {
  return IsClipboardFormatAvailable(CF_TEXT) != FALSE;
}

// The standard menu of an edit field, its items enabled as Windows enables
// them. At (x, y) on the screen; (-1, -1), from the keyboard, opens it at the
// middle of the field.
void ShowContextMenu(HWND window, EditState* state, LPARAM position) {
  if (GetFocus() != window) {
    SetFocus(window);
    state = StateOf(window);
    if (!state) {
      return;
    }
  }
  POINT at = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  if (at.x == -1 && at.y == -1) {
    RECT rect;
    GetWindowRect(window, &rect);
    at = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  bool readOnly = IsReadOnly(window);
  int start = SelectionStart(state);
  int end = SelectionEnd(state);
  bool selection = start != end;
  bool everything = start == 0 && end == Length(state);
  auto enabled = [](bool on) { return on ? MF_ENABLED : MF_GRAYED; };
  HMENU menu = CreatePopupMenu();
  if (!menu) {
    return;
  }
  AppendMenuA(menu, MF_STRING | enabled(state->canUndo && !readOnly), MENU_UNDO, "&Отменить");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | enabled(selection && !readOnly), MENU_CUT, "Вы&резать");
  AppendMenuA(menu, MF_STRING | enabled(selection), MENU_COPY, "&Копировать");
  AppendMenuA(menu, MF_STRING | enabled(!readOnly && HasClipboardText()), MENU_PASTE, "Вст&авить");
  AppendMenuA(menu, MF_STRING | enabled(selection && !readOnly), MENU_DELETE, "&Удалить");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | enabled(!everything), MENU_SELECT_ALL, "Выделить &все");
  UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                     at.y, 0, window, nullptr));
  DestroyMenu(menu);
  // The items are the messages themselves, sent as a program would send them.
  switch (command) {
    case MENU_UNDO:
      SendMessageA(window, WM_UNDO, 0, 0);
      break;
    case MENU_SELECT_ALL:
      SendMessageA(window, EM_SETSEL, 0, -1);
      break;
    case MENU_CUT:
    case MENU_COPY:
    case MENU_PASTE:
    case MENU_DELETE:
      SendMessageA(window, command, 0, 0);
      break;
    default:
      break;
  }
}

void OnFocus(HWND window, EditState* state, bool focused) {
  state->focused = focused;
  if (focused) {
    RestartBlink(window, state);
  } else {
    // No focus, no caret, no timer: an idle program does not wake.
    KillTimer(window, EDIT_CARET_TIMER);
    EndDrag(window, state);
  }
  Redraw(window);
  NotifyParent(window, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT CreateState(HWND window, LPARAM createParams) {
  EditState* state = new EditState();
  state->limit = EDIT_DEFAULT_LIMIT;
  const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(createParams);
  if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
    state->text.assign(create->lpszName);
  }
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
  return TRUE;
}

LRESULT EditMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    CreateState(window, lParam);
    NoteDialogChild(GetParent(window), window);
    return DefWindowProcA(window, message, wParam, lParam);
  }
  EditState* state = StateOf(window);
  if (!state) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_NCDESTROY:
      if (primary.owner == window) {
        primary.owner = nullptr;  // the text stays offered
      }
      ForgetDialogChild(window);
      SetWindowLongPtrA(window, 0, 0);
      delete state;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_DESTROY:
      KillTimer(window, EDIT_CARET_TIMER);
      EndDrag(window, state);
      return 0;
    case WM_PAINT:
      Paint(window, state);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole client area
    case WM_SIZE:
      ScrollToCaret(window, state);
      Redraw(window);
      return 0;
    case WM_ENABLE:
      Redraw(window);
      return 0;
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      state->metricsKnown = false;
      ScrollToCaret(window, state);
      if (LOWORD(lParam)) {
        Redraw(window);
      }
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
      OnFocus(window, state, true);
      return 0;
    case WM_KILLFOCUS:
      OnFocus(window, state, false);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(window, state, wParam);
      return 0;
    case WM_CHAR:
      OnChar(window, state, wParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_BACK && GetKeyState(VK_MENU) < 0) {
        UndoFromKeyboard(window, state);  // Alt+Backspace
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_TIMER:
      if (wParam == EDIT_CARET_TIMER) {
        OnBlink(window, state);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CONTEXTMENU:
      ShowContextMenu(window, state, lParam);
      return 0;
    case WM_LBUTTONDOWN:
      OnMouseDown(window, state, lParam, wParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      SelectWordAt(window, state, lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(window, state, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      EndDrag(window, state);
      return 0;
    case WM_MBUTTONDOWN:
      PastePrimaryAt(window, state, lParam);
      return 0;
    case WM_SETTEXT:
      OnSetText(window, state, lParam);
      return TRUE;
    case WM_GETTEXT:
      return OnGetText(state, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return Length(state);
    case EM_GETSEL:
      return OnGetSel(state, wParam, lParam);
    case EM_SETSEL:
      OnSetSel(window, state, wParam, lParam);
      return 0;
    case EM_REPLACESEL:
      ReplaceSelection(window, state,
                       std::string(lParam ? reinterpret_cast<const char*>(lParam) : ""),
                       wParam ? EDIT_CHANGE : EDIT_NO_UNDO);
      return 0;
    case EM_UNDO:
    case WM_UNDO:
      Undo(window, state);
      return TRUE;
    case EM_CANUNDO:
      return state->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      EmptyUndo(state);
      return 0;
    case EM_SETREADONLY: {
      LONG style = GetWindowLongA(window, GWL_STYLE);
      SetWindowLongA(window, GWL_STYLE, wParam ? style | ES_READONLY : style & ~ES_READONLY);
      Redraw(window);
      return TRUE;
    }
    case EM_LIMITTEXT: {
      INT_PTR limit = static_cast<INT_PTR>(wParam);
      state->limit =
          limit <= 0 || limit > EDIT_MAX_LIMIT ? EDIT_MAX_LIMIT : static_cast<int>(limit);
      return 0;
    }
    case EM_GETLIMITTEXT:
      return state->limit;
    case WM_COPY:
      CopySelection(window, state);
      return 0;
    case WM_CUT:
      if (!IsReadOnly(window)) {
        CopySelection(window, state);
        DeleteSelection(window, state);
      }
      return 0;
    case WM_PASTE:
      Paste(window, state);
      return 0;
    case WM_CLEAR:
      if (!IsReadOnly(window)) {
        DeleteSelection(window, state);
      }
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const EditState* before = StateOf(window);
  const int oldStart = before ? SelectionStart(before) : 0;
  const int oldEnd = before ? SelectionEnd(before) : 0;
  LRESULT result = EditMessage(window, message, wParam, lParam);
  if (before && message != WM_NCDESTROY) {
    UpdatePrimary(window, oldStart, oldEnd);
  }
  return result;
}
