// Shared inside the dialog manager (dialog*.cpp, message_box.cpp): the record
// each dialog window keeps, and the steps DialogBoxParamA and MessageBoxA have
// in common (create the "#32770" window, add items, run the modal loop).
//
// A dialog's record lives in the stack frame of the call that runs it
// (DialogBoxParamA or MessageBoxA), which outlives the window: a modal dialog
// is a nested loop that returns only after the window is gone. Live records are
// kept in a short list so that any HWND can be asked whether it is a dialog.
// Depends on the public USER32/GDI32 subset only.
#pragma once

#include <vector>

#include "api/gdi.h"
#include "api/types.h"
#include "api/user.h"
#include "window_core.h"

// Dialog base units of the template font, fixed for the layer: a horizontal
// dialog unit is a quarter of 6 pixels, a vertical one an eighth of 13.
constexpr int DIALOG_BASE_UNIT_X = 6;
constexpr int DIALOG_BASE_UNIT_Y = 13;

// Screen resolution the template font's point size is converted with.
constexpr int DIALOG_LOGICAL_DPI = 96;

struct DialogState {
  HWND window;
  DLGPROC proc;
  HWND owner;               // the top-level window the dialog belongs to, or NULL
  bool ownerDisabled;       // the owner is disabled now, by us
  HFONT font;               // the template font, owned by the dialog; NULL for none
  HFONT currentFont;        // what WM_SETFONT last gave the dialog (WM_GETFONT)
  bool sizeSeen;            // a WM_SIZE reached the dialog
  bool ended;               // EndDialog was called
  INT_PTR result;           // EndDialog's result
  int defaultId;            // DM_SETDEFID; 0 when not set
  HWND savedFocus;          // the control that last had the focus in the dialog
  HWND focusBefore;         // the focus when the dialog started, given back at its end
  int loopDepth;            // how many modal loops run, counting this one's; 0 before it
  std::vector<HWND> items;  // child controls in template (tab) order
  DialogState* next;
};

// The record of a live dialog window, or nullptr.
DialogState* FindDialogState(HWND window);

// Dialog units to pixels by the fixed base units, rounded to the nearest pixel
// (half away from zero), as MulDiv rounds.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

// True when child is window or one of its descendants.
bool IsWindowOrDescendant(HWND window, HWND child);

// Creates the hidden "#32770" window for a prepared state (proc, owner and
// font set by the caller) and makes sure the dialog has had
// its first WM_SIZE, then gives it the font with WM_SETFONT. The rectangle is
// the window's position and client size in pixels. Returns NULL on failure;
// the caller still owns the font then.
HWND CreateDialogWindow(DialogState* state, DWORD style, DWORD exStyle, const char* caption, int x,
                        int y, int width, int height, HINSTANCE instance);

// Creates one child control of the dialog, in pixels, appends it to the tab
// order and gives it the dialog font. An edit's WS_BORDER becomes
// WS_EX_CLIENTEDGE, as in a 3-D dialog. Returns NULL on failure.
HWND CreateDialogItem(DialogState* state, const char* className, const char* text, int id,
                      DWORD style, DWORD exStyle, int x, int y, int width, int height,
                      HINSTANCE instance);

// Undoes a dialog that could not be completed: destroys its window, if any,
// drops its record and deletes its font.
void AbandonDialog(DialogState* state);

// Sends WM_INITDIALOG, sets the focus, disables the owner, shows the window,
// runs the modal loop until EndDialog, then enables the owner, destroys the
// window and the font and gives the focus back. Returns EndDialog's result.
INT_PTR RunDialog(DialogState* state, LPARAM initParam);

// Moves the focus to a control as the dialog manager does: an edit (a control
// answering DLGC_HASSETSEL) gets all of its text selected when selectAll is set.
void SetDialogFocus(HWND control, bool selectAll);

// What a control says to WM_GETDLGCODE for a message (or NULL).
UINT DialogCodeOf(HWND control, MSG* message);
