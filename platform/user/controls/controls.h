// The standard window classes of the layer: "EDIT", "STATIC", "BUTTON" and the
// dialog class "#32770", and the window procedures behind them.
//
// The window core calls RegisterStandardClasses() once, lazily, before the
// first CreateWindowExA; everything else reaches the controls only through
// messages. The controls are written against the public USER32/GDI32 subset
// (platform/api/*.h) and keep their per-window state behind the window's
// extra bytes (cbWndExtra), allocated at WM_NCCREATE and freed at WM_NCDESTROY.
#pragma once

#include "api/types.h"
#include "api/user.h"

// Registers "EDIT", "STATIC", "BUTTON" and "#32770" (DefDlgProcA) with
// RegisterClassA. Calling it again does nothing.
void RegisterStandardClasses();

// The class window procedures, for the registration and for tests.
LRESULT CALLBACK EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The standard controls tell the dialog manager of their birth and death, so
// that a dialog knows (for GetDlgItem and the tab order) the controls the
// program makes after the template's as well. Both ignore windows whose
// parent is not a dialog. Defined in dialog.cpp.
void NoteDialogChild(HWND parent, HWND child);
void ForgetDialogChild(HWND child);

// Extra bytes each class asks for. The dialog class keeps DWLP_MSGRESULT at
// offset 0 and room for DWLP_DLGPROC (8) and DWLP_USER (16), as 64-bit
// Windows lays them out; the dialog manager keeps its own record apart, in
// its list of live dialogs.
constexpr int EDIT_WINDOW_EXTRA = sizeof(LONG_PTR);
constexpr int STATIC_WINDOW_EXTRA = sizeof(LONG_PTR);
constexpr int BUTTON_WINDOW_EXTRA = 2 * sizeof(LONG_PTR);
constexpr int DIALOG_WINDOW_EXTRA = 4 * sizeof(LONG_PTR);
