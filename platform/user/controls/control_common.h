// Helpers the standard controls share: colours asked of the parent, the font
// a control draws with, notifications to the parent, and the extra-byte slot
// where a control keeps its state.
//
// Depends on the public USER32/GDI32 subset only.
#pragma once

#include "api/gdi.h"
#include "api/types.h"
#include "api/user.h"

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
