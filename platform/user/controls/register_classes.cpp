// Registration of the standard classes with the window core.
//
// Depends on RegisterClassA only. The classes have no background brush: each
// control paints its own background (asking its parent through WM_CTLCOLOR*),
// and the dialog class erases with the dialog colour in DefDlgProcA.
#include "controls.h"

void RegisterStandardClasses() {
  static bool registered = false;
  if (registered) {
    return;
  }
  registered = true;

  struct ClassEntry {
    const char* name;
    WNDPROC proc;
    int extra;
  };
  static const ClassEntry CLASSES[] = {
      {"EDIT", EditWindowProc, EDIT_WINDOW_EXTRA},
      {"STATIC", StaticWindowProc, STATIC_WINDOW_EXTRA},
      {"BUTTON", ButtonWindowProc, BUTTON_WINDOW_EXTRA},
      {"#32770", DefDlgProcA, DIALOG_WINDOW_EXTRA},
  };
  for (const ClassEntry& entry : CLASSES) {
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = entry.proc;
    wc.cbWndExtra = entry.extra;
    wc.lpszClassName = entry.name;
    RegisterClassA(&wc);
  }
}
