// Helpers the standard controls share: the messages static controls and
// buttons answer alike, colours asked of the parent, the font a control draws
// with, its text, notifications to the parent, and the focus rectangle.
//
// Depends on the public USER32/GDI32 subset only.
#pragma once

#include <string_view>

#include "api/gdi.h"
#include "api/types.h"
#include "api/user.h"

// The extra-byte slot where static controls and buttons keep their font.
constexpr int CONTROL_FONT_SLOT = 0;

// The messages static controls and buttons answer alike: their birth and
// death in a dialog, an erase left to WM_PAINT, WM_SETTEXT, WM_SETFONT and
// WM_GETFONT (the font kept in CONTROL_FONT_SLOT), and a repaint on WM_ENABLE.
// True, with *result set, when message is one of them.
bool CommonControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* result);

// The font WM_SETFONT gave a static control or button (NULL: none).
HFONT ControlFontOf(HWND control);

// The control's window text, in storage shared by all controls: valid until
// the next call.
std::string_view ControlText(HWND control);

// Asks the parent for the control's colours with a WM_CTLCOLOR* message
// (which first gets the dialog defaults set in the DC) and returns the brush
// to fill with: the parent's, or the default when it gives none.
HBRUSH ControlColours(HWND control, HDC dc, UINT ctlColorMessage);

// The font a control draws with: the one WM_SETFONT gave, else the system font.
HFONT ControlFont(HFONT font);

// Sends WM_COMMAND (id, code) from a control to its parent. The parent may
// destroy the control meanwhile: callers touch no state of theirs afterwards.
void NotifyParent(HWND control, WORD code);

// Draws the dotted rectangle that marks the focus, one pixel on, one off.
void DrawFocusDots(HDC dc, const RECT& rect, COLORREF colour);
